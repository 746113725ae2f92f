#pragma once
// Precompiled header of the test binaries (with gtest, see tests/CMakeLists.txt):
// the standard library and wxWidgets' base and GUI headers that most
// translation units pull in anyway. The library itself is a unity build
// without one.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/wxprec.h>
#ifndef WX_PRECOMP
#include <wx/wx.h>
#endif
