# Each mistake against the request contract must fail to compile, for the
# reason the contract gives; the right use must compile. Run with -DCXX, -DSOURCE
# and -DINCLUDES (a ;-list).
set(expected
  "(compiles)"
  "the service's parameters differ from its request's arguments"
  "the service's result differs from its request's reply"
  "no request has this name"
  "this argument is not of the kind the request takes"
  "this argument is not of the kind the request takes"
  "the request takes another number of arguments")
set(flags -std=c++20 -fsyntax-only)
foreach(include ${INCLUDES})
  list(APPEND flags -I${include})
endforeach()
list(LENGTH expected count)
math(EXPR last "${count} - 1")
set(failures "")
foreach(case RANGE ${last})
  list(GET expected ${case} reason)
  execute_process(COMMAND ${CXX} ${flags} -DCASE=${case} ${SOURCE}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(case EQUAL 0)
    if(NOT result EQUAL 0)
      string(APPEND failures "case 0 (the right use) does not compile:\n${output}\n")
    endif()
  elseif(result EQUAL 0)
    string(APPEND failures "case ${case} compiles, but should fail with: ${reason}\n")
  else()
    string(FIND "${output}" "${reason}" at)
    if(at EQUAL -1)
      string(APPEND failures "case ${case} fails, but not with: ${reason}\n${output}\n")
    endif()
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
