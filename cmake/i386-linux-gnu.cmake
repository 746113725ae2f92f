# Builds the 32-bit x86 program on a 64-bit Debian through multiarch: the
# host's g++ with -m32 and the i386 packages beside the amd64 ones.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

# SSE2 (every x86 since the Pentium 4): the filters' vector paths need it, and
# with SSE arithmetic instead of the x87's 80-bit registers a float rounds as
# on x86-64, so both programs compute the same bytes.
set(CMAKE_C_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")

# Only the i386 libraries may be found; the amd64 ones of the same name sit
# in the neighbouring folder and would link but never load.
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu /usr/lib64 /lib64)
set(FIND_LIBRARY_USE_LIB64_PATHS OFF)
set(CMAKE_FIND_LIBRARY_CUSTOM_LIB_SUFFIX "")

set(wxWidgets_CONFIG_EXECUTABLE /usr/lib/i386-linux-gnu/wx/config/gtk3-unicode-3.2
    CACHE FILEPATH "The i386 wx-config")

# pkg-config reads the i386 packages' descriptions, not the amd64 ones.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig")
