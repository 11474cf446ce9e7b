# find_package(uikit) for UI programs built with a mingw-w64 toolchain: the
# release holds the kit for i686 and x86_64; the toolchain's pointer size
# picks the one to import as uikit::uikit.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(_uikit_arch x86_64)
elseif(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(_uikit_arch i686)
endif()
set(_uikit_targets "${CMAKE_CURRENT_LIST_DIR}/uikitTargets-${_uikit_arch}.cmake")
if(NOT WIN32 OR NOT EXISTS "${_uikit_targets}")
  set(uikit_FOUND FALSE)
  set(uikit_NOT_FOUND_MESSAGE
      "the kit is built for Windows on i686 and x86_64 only: use one of the release's toolchains/ files")
  return()
endif()
include("${_uikit_targets}")
unset(_uikit_targets)
unset(_uikit_arch)
