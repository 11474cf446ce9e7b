# What both Windows toolchains share: the release's own toolchain files
# (kit/toolchains, the ones authors build with), plus the emulator the tests use.
set(UIKIT_MINGW_ARCH ${PROXY_MINGW_ARCH})
include(${CMAKE_CURRENT_LIST_DIR}/../kit/toolchains/mingw-w64.cmake)
# Everything the build makes runs under Wine through this wrapper.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
