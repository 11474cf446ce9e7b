# The release archive, made by CPack from the 32-bit tree: it installs the
# 64-bit tree (the kit and the sample wizard for x86_64) and then this one
# into one staging folder and zips it as EmbeddedUIProxy-<version>.zip.
# scripts/release.sh builds both trees first, so nothing stale is archived.
install(DIRECTORY examples/sample-package DESTINATION examples COMPONENT programs)
# The sample wizard's source with its CMake project, which also builds on its
# own against the released kit: the model an author copies.
install(DIRECTORY examples/sample-ui DESTINATION examples COMPONENT programs)
# The minimal program in C, on the kit's C interface (uikit.dll).
install(DIRECTORY examples/c-ui DESTINATION examples COMPONENT programs)
# The template an author starts a UI program from.
install(DIRECTORY examples/template-ui DESTINATION examples COMPONENT programs)
# A package that asks the installer's question, for trying a UI program's answers.
install(DIRECTORY examples/question-package DESTINATION examples COMPONENT programs)
# A UI program in Go on the kit's C interface, with the script that builds it.
install(DIRECTORY examples/go-ui DESTINATION examples COMPONENT programs PATTERN build-* EXCLUDE)
# The archive's README is the authors' (docs/release/README.md); the tree's
# README.md is the developer's and stays here.
install(DIRECTORY docs/ DESTINATION docs COMPONENT docs PATTERN release EXCLUDE)
install(FILES docs/release/README.md LICENSE CHANGELOG.md DESTINATION . COMPONENT docs)

if(NOT PROXY_UI_PROGRAMS_64)
  return()
endif()
get_filename_component(PROXY_BUILD_64 ${PROXY_UI_PROGRAMS_64} DIRECTORY)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME EmbeddedUIProxy)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME EmbeddedUIProxy-${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/release)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# The host still holds its debug information in the build; the release ships it stripped.
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROXY_BUILD_64};EmbeddedUIProxy;ALL;/"
    "${CMAKE_BINARY_DIR};EmbeddedUIProxy;ALL;/")
include(CPack)
