// Entry point of the Voxlume program.
#include "app/MyApp.h"
#include "platform/SanitizerDefaults.h"

wxIMPLEMENT_APP(MyApp);
