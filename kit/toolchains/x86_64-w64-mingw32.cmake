# UI programs on the kit for 64-bit Windows (g++-mingw-w64-x86-64-posix).
set(UIKIT_MINGW_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
