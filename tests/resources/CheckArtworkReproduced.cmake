# Runs the artwork generator into WORK_DIR and fails unless every file it writes equals the
# committed one, and no committed bitmap is missing from its output.

cmake_minimum_required(VERSION 3.20)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/bitmaps")
execute_process(
  COMMAND "${PYTHON}" -B "${SOURCE_DIR}/tools/artwork/generate_artwork.py"
          --bitmaps "${WORK_DIR}/bitmaps" --contact-sheet "${WORK_DIR}/contact-sheet.png"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the artwork generator failed (${result}); it needs ${PYTHON} with python3-pil "
                      "and fonts-dejavu-core")
endif()

file(GLOB committed RELATIVE "${SOURCE_DIR}/resources/bitmaps" "${SOURCE_DIR}/resources/bitmaps/*.bmp")
file(GLOB generated RELATIVE "${WORK_DIR}/bitmaps" "${WORK_DIR}/bitmaps/*.bmp")
list(SORT committed)
list(SORT generated)
if(NOT committed STREQUAL generated)
  message(FATAL_ERROR "bitmap files differ: committed ${committed}, generated ${generated}")
endif()
list(LENGTH generated count)
if(NOT count EQUAL 17)
  message(FATAL_ERROR "expected 17 bitmaps, the generator wrote ${count}")
endif()

set(pairs "")
foreach(name IN LISTS generated)
  list(APPEND pairs "${SOURCE_DIR}/resources/bitmaps/${name}|${WORK_DIR}/bitmaps/${name}")
endforeach()
list(APPEND pairs "${SOURCE_DIR}/docs/contact-sheet.png|${WORK_DIR}/contact-sheet.png")

set(stale "")
foreach(pair IN LISTS pairs)
  string(REPLACE "|" ";" files "${pair}")
  list(GET files 0 committed_file)
  list(GET files 1 generated_file)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${committed_file}" "${generated_file}"
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    list(APPEND stale "${committed_file}")
  endif()
endforeach()
if(stale)
  message(FATAL_ERROR "committed artwork differs from the generator's output: ${stale}\n"
                      "regenerate with: /usr/bin/python3 -B tools/artwork/generate_artwork.py")
endif()
message(STATUS "17 bitmaps and the contact sheet match the generator's output")
