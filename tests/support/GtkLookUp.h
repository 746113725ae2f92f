#pragma once
// GTK and GDK functions looked up at run time: wx already loads them, and
// the test kits need only a few calls, so they take no headers of their own.
#include <dlfcn.h>

namespace vxtest {

// The function of that name, or null when GTK is not loaded.
template <typename Function>
Function LookUpGtk(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

} // namespace vxtest
