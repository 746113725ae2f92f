// Entry point of the Voxlume program.
#include "app/MyApp.h"

wxIMPLEMENT_APP(MyApp);
