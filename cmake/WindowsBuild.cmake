# Nested cross builds for Windows with Debian's mingw-w64 (cmake/mingw-w64.cmake), configured and
# built as a step of this build.
#
#   gorak_add_windows_build(NAME SOURCE_DIR DIR BINARY_DIR DIR PROCESSOR x86_64|i686
#                           [TARGETS TARGET...] [CMAKE_ARGS ARG...])
#
# builds TARGETS (all by default) of the project in SOURCE_DIR for that processor, in the build
# type of this build, on every build of this one.
include(ExternalProject)
set(GORAK_MINGW_TOOLCHAIN ${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

function(gorak_add_windows_build name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SOURCE_DIR;BINARY_DIR;PROCESSOR" "TARGETS;CMAKE_ARGS")
  if(NOT arg_TARGETS)
    set(arg_TARGETS all)
  endif()
  ExternalProject_Add(${name}
    SOURCE_DIR ${arg_SOURCE_DIR}
    BINARY_DIR ${arg_BINARY_DIR}
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${GORAK_MINGW_TOOLCHAIN}
      -DGORAK_MINGW_PROCESSOR=${arg_PROCESSOR}
      -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
      ${arg_CMAKE_ARGS}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target ${arg_TARGETS}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    USES_TERMINAL_BUILD ON)
  # A build tree keeps the toolchain file it was first configured with: one configured with
  # another starts afresh.
  file(GLOB systems ${arg_BINARY_DIR}/CMakeFiles/*/CMakeSystem.cmake)
  foreach(system IN LISTS systems)
    file(STRINGS ${system} toolchain REGEX "^include\\(")
    if(NOT toolchain STREQUAL "include(\"${GORAK_MINGW_TOOLCHAIN}\")")
      ExternalProject_Get_Property(${name} STAMP_DIR)
      file(REMOVE_RECURSE ${arg_BINARY_DIR}/CMakeCache.txt ${arg_BINARY_DIR}/CMakeFiles
           ${STAMP_DIR}/${name}-configure)
    endif()
  endforeach()
endfunction()
