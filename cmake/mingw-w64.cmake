# What both Windows toolchains share: the release's own toolchain files
# (kit/toolchains, the ones authors build with), plus the emulator the tests use.
set(UIKIT_MINGW_ARCH ${PROXY_MINGW_ARCH})
include(${CMAKE_CURRENT_LIST_DIR}/../kit/toolchains/mingw-w64.cmake)
# Everything the build makes runs under Wine through this wrapper, in the
# tree's own prefix. This line decides it: scripts/build.sh reads it from the
# cache, and tests that need a prefix of their own name theirs after it.
set(PROXY_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE INTERNAL "the Wine prefix of this tree's programs")
# A test handed a slot of the prefix pool runs in that slot's prefix instead
# (scripts/wine-prefix.sh), made from the pristine one named here.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env WINEPREFIX=${PROXY_WINEPREFIX}
    PROXY_WINE_PRISTINE=${PROXY_WINEPREFIX}-pristine ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
