# Fails, naming each file and line, when a source under DIRECTORIES includes a project header
# that does not begin with one of ALLOWED (quoted includes), or any of Gorak's folders (angle
# includes). A path that climbs out with ".." is refused too.
#   cmake -DLAYERS=cmake/Layers.cmake -DDIRECTORIES="a;b" -DALLOWED="engine/;tests/" -P check_includes.cmake
cmake_minimum_required(VERSION 3.20)
include(${LAYERS})
include(${CMAKE_CURRENT_LIST_DIR}/IncludeOffences.cmake)
gorak_project_folders(project_folders)
gorak_include_offences("${DIRECTORIES}" "${ALLOWED}" "${project_folders}" offences count)
if(count GREATER 0)
  message("${offences}")
  message(FATAL_ERROR "${count} include(s) outside ${ALLOWED}")
endif()
message(STATUS "every include in ${DIRECTORIES} lies within ${ALLOWED}")
