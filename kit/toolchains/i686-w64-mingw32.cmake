# UI programs on the kit for 32-bit Windows (g++-mingw-w64-i686-posix).
set(UIKIT_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
