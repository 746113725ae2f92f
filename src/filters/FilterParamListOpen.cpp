// Opening the settings of the selected entry.
#include "filters/FilterParamList.h"

// Each kind whose settings open from the filter panel brings its dialog and
// its case here; until one does, there is nothing to open.
void FilterParamList_cls::OpenSelected() {}
