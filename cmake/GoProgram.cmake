# Windows programs written in Go, built by the machine's Go toolchain for the
# tree's bitness (GOARCH 386 in the i686 tree, amd64 in the x86_64 tree) with
# no C toolchain (CGO_ENABLED=0). The modules use the standard library only,
# so the build never needs the network: GOPROXY=off makes sure of it, and the
# build cache and module folder live in the build tree.
find_program(GO_EXECUTABLE go)
if(NOT GO_EXECUTABLE)
  message(STATUS "Go not found: the Go programs and their tests are left out (scripts/setup.sh installs golang-go)")
endif()
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(GO_ARCH amd64)
else()
  set(GO_ARCH 386)
endif()
set(GO_ENVIRONMENT GOOS=windows GOARCH=${GO_ARCH} CGO_ENABLED=0 GOPROXY=off GOFLAGS=-mod=readonly GOWORK=off
    GOENV=off GOCACHE=${CMAKE_BINARY_DIR}/go/cache GOPATH=${CMAKE_BINARY_DIR}/go/path)

# proxy_add_go_program(NAME DIRECTORY [GUI]): bin/NAME.exe from the Go module
# in DIRECTORY, rebuilt when one of its files changes; no target without Go.
# GUI: a Windows program with no console window, as a UI program must be.
function(proxy_add_go_program name directory)
  if(NOT GO_EXECUTABLE)
    return()
  endif()
  cmake_parse_arguments(ARG "GUI" "" "" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${directory}/*.go ${directory}/go.mod)
  set(output ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${name}.exe)
  set(flags -s -w)
  if(ARG_GUI)
    list(APPEND flags -H=windowsgui)
  endif()
  list(JOIN flags " " flags)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E env ${GO_ENVIRONMENT} ${GO_EXECUTABLE} build -trimpath "-ldflags=${flags}" -o ${output} .
    WORKING_DIRECTORY ${directory}
    DEPENDS ${sources}
    COMMENT "Building the Go program ${name}.exe for windows/${GO_ARCH}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${output})
endfunction()
