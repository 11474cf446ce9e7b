# Writes the .def of uikit.dll from the declarations of uikit/uikit_c.h, so
# that what is exported is what is declared. On i686 each name carries its
# stdcall decoration (@ and the arguments' bytes), which the linker's
# --kill-at drops from the exported name while the import library keeps it
# for callers, whose declarations are decorated the same way.
# Usage: cmake -DHEADER=<uikit_c.h> -DPOINTER_SIZE=<4|8> -DOUTPUT=<.def> -P ExportsDef.cmake
file(READ ${HEADER} text)
string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" text "${text}")
string(REPLACE "\n" " " text "${text}")
string(REGEX MATCHALL "UIKIT_API [A-Za-z_ *]+ UIKIT_CALL uikit_[a-z0-9_]+\\([^)]*\\)" declarations "${text}")
set(lines "; Written from uikit/uikit_c.h by ExportsDef.cmake.\nLIBRARY uikit.dll\nEXPORTS\n")
foreach(declaration IN LISTS declarations)
  string(REGEX REPLACE ".* UIKIT_CALL (uikit_[a-z0-9_]+)\\(.*" "\\1" name "${declaration}")
  string(REGEX REPLACE ".*\\(([^)]*)\\)" "\\1" parameters "${declaration}")
  string(STRIP "${parameters}" parameters)
  # Every argument is pointer-sized or smaller, which is 4 bytes on i686.
  if(parameters MATCHES "uikit_int64 [a-z]")
    message(FATAL_ERROR "${name} takes a 64-bit integer by value: callers of every language could not pass it alike")
  endif()
  if(parameters STREQUAL "void")
    set(count 0)
  else()
    string(REGEX REPLACE "[^,]" "" commas "${parameters}")
    string(LENGTH "${commas}" count)
    math(EXPR count "${count} + 1")
  endif()
  if(POINTER_SIZE EQUAL 4)
    math(EXPR bytes "${count} * 4")
    string(APPEND lines "    ${name}@${bytes}\n")
  else()
    string(APPEND lines "    ${name}\n")
  endif()
endforeach()
if(NOT declarations)
  message(FATAL_ERROR "no declarations found in ${HEADER}")
endif()
file(WRITE ${OUTPUT}.new "${lines}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
