# Cross-compiles for 32-bit Windows: the DLL, the tests and everything else.
set(PROXY_MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
