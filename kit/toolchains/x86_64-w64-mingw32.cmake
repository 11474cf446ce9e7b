# UI programs on the kit for 64-bit Windows, with the x86_64-w64-mingw32- compilers.
set(UIKIT_MINGW_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
