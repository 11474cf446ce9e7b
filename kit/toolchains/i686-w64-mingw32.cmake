# UI programs on the kit for 32-bit Windows, with the i686-w64-mingw32- compilers.
set(UIKIT_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
