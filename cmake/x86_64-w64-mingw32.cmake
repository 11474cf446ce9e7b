# Cross-compiles for 64-bit Windows: the UI program kit and the programs on
# it (the DLL stays 32-bit).
set(PROXY_MINGW_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
