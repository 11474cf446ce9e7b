# What both toolchain files share; UIKIT_MINGW_ARCH (i686 or x86_64) names
# the target, and its prefix (i686-w64-mingw32-) finds the tools, so any
# Linux distribution's mingw-w64 and MSYS2's serve alike:
# - the compilers: CMAKE_C_COMPILER and CMAKE_CXX_COMPILER when given (a path
#   or a name), else <prefix>gcc-posix and <prefix>g++-posix, else <prefix>gcc
#   and <prefix>g++ (MSYS2 has only those; its thread model is posix). The
#   posix names come first: GCC's win32 thread model (before GCC 13) has no
#   std::thread or std::mutex, which the kit uses;
# - the binutils (ar, windres, strip, ...): each when given, else <prefix>tool
#   or tool, in the compiler's folder first;
# - the Windows libraries and headers: CMAKE_SYSROOT when given, else the
#   folder the compiler itself takes kernel32's import library from (added to
#   any CMAKE_FIND_ROOT_PATH given).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${UIKIT_MINGW_ARCH})
set(_uikit_prefix ${UIKIT_MINGW_ARCH}-w64-mingw32-)
# A check's try_compile project gets the compilers and tools found here from CMake.
get_property(_uikit_in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(_uikit_in_try_compile)
  return()
endif()

# _uikit_find(VARIABLE NAME...): keeps the value the author gave, else finds
# the first of the names, in the compilers' folders first.
macro(_uikit_find variable)
  if(NOT ${variable})
    find_program(${variable} NAMES ${ARGN} HINTS ${_uikit_beside})
  endif()
endmacro()
macro(_uikit_compiler_folders)
  set(_uikit_beside)
  foreach(_uikit_compiler IN ITEMS "${CMAKE_CXX_COMPILER}" "${CMAKE_C_COMPILER}")
    get_filename_component(_uikit_folder "${_uikit_compiler}" DIRECTORY)
    list(APPEND _uikit_beside ${_uikit_folder})
  endforeach()
endmacro()

_uikit_compiler_folders()
_uikit_find(CMAKE_CXX_COMPILER ${_uikit_prefix}g++-posix ${_uikit_prefix}g++)
_uikit_find(CMAKE_C_COMPILER ${_uikit_prefix}gcc-posix ${_uikit_prefix}gcc)
if(NOT CMAKE_CXX_COMPILER OR NOT CMAKE_C_COMPILER)
  message(FATAL_ERROR "No mingw-w64 compilers for ${UIKIT_MINGW_ARCH} (${_uikit_prefix}g++-posix or ${_uikit_prefix}g++, "
                      "and gcc) on the PATH: install them, or pass -DCMAKE_CXX_COMPILER=<path> -DCMAKE_C_COMPILER=<path>")
endif()
_uikit_compiler_folders()
foreach(_uikit_tool ar ranlib strip objcopy objdump nm)
  string(TOUPPER ${_uikit_tool} _uikit_variable)
  _uikit_find(CMAKE_${_uikit_variable} ${_uikit_prefix}${_uikit_tool} ${_uikit_tool})
endforeach()
_uikit_find(CMAKE_RC_COMPILER ${_uikit_prefix}windres windres)
# windres would preprocess with whichever gcc its own name suggests: give it this C compiler.
if(CMAKE_RC_COMPILER MATCHES "windres[^/]*$")
  string(CONCAT CMAKE_RC_FLAGS_INIT "\"--preprocessor=${CMAKE_C_COMPILER}\""
         " --preprocessor-arg=-E --preprocessor-arg=-xc --preprocessor-arg=-DRC_INVOKED")
endif()

if(NOT CMAKE_SYSROOT)
  execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=libkernel32.a
                  OUTPUT_VARIABLE _uikit_library OUTPUT_STRIP_TRAILING_WHITESPACE)
  file(TO_CMAKE_PATH "${_uikit_library}" _uikit_library)
  if(IS_ABSOLUTE "${_uikit_library}")
    get_filename_component(_uikit_library "${_uikit_library}" REALPATH)
    get_filename_component(_uikit_folder "${_uikit_library}" DIRECTORY)
    get_filename_component(_uikit_root "${_uikit_folder}" DIRECTORY)
    list(APPEND CMAKE_FIND_ROOT_PATH ${_uikit_root})
    list(REMOVE_DUPLICATES CMAKE_FIND_ROOT_PATH)
  endif()
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# The release is found through CMAKE_PREFIX_PATH or uikit_DIR, outside the mingw root.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
