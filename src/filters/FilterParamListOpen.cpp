// Opening the settings of the selected entry.
#include "filters/FilterParamList.h"

void FilterParamList_cls::OpenSelected()
{
    if (FilterBase_cls* selected = GetSelected()) selected->OpenSettings();
}
