cmake_minimum_required(VERSION 3.20)
# Fails when an object compiled for AVX2 defines a function with external linkage that a baseline
# object also defines, or a function of vague linkage at all (an inline function or a template
# instantiation with external linkage: weak on ELF, COMDAT on COFF). The linker keeps one copy of
# such a function for every caller, and a baseline caller handed the AVX2 copy fails on a
# processor without AVX2. Code for AVX2 keeps internal linkage instead (see
# engine/lanes/ScalarLane.h). Data is left out: a kernel table is the AVX2 file's own, and the
# data compilers share between objects (type information, references to the personality
# routine) is the same bytes whatever the processor.
#   cmake -DNM=nm -DAVX2_OBJECTS=avx2.txt -DBASELINE_OBJECTS=baseline.txt -P CheckKernelSymbols.cmake
# Each list file holds object files, one a line; an object of both lists counts as AVX2.

foreach(variable NM AVX2_OBJECTS BASELINE_OBJECTS)
  if(NOT ${variable})
    message(FATAL_ERROR "give -D${variable}=...")
  endif()
endforeach()

# The objects of a list file.
function(read_objects list_file result)
  file(STRINGS "${list_file}" objects)
  list(FILTER objects EXCLUDE REGEX "^[ \t]*$")
  set(${result} "${objects}" PARENT_SCOPE)
endfunction()

# The functions with external linkage an object defines, and those of them with vague linkage.
function(defined_symbols object external vague)
  execute_process(COMMAND "${NM}" --defined-only "${object}"
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} ${object} failed: ${errors}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  set(names "")
  set(weak "")
  set(comdat_sections "")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[0-9a-fA-F]* *([A-Za-z]) (.+)$")
      continue()
    endif()
    set(type "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    # COFF names the section of each COMDAT symbol after it: .text$NAME, .rdata$NAME, ...
    if(name MATCHES "^\\.[a-z]+\\$(.+)$")
      list(APPEND comdat_sections "${CMAKE_MATCH_1}")
      continue()
    endif()
    # Functions: text (T), weak (W), indirect (i).
    if(type MATCHES "^[TWi]$")
      list(APPEND names "${name}")
      if(type STREQUAL "W")
        list(APPEND weak "${name}")
      endif()
    endif()
  endforeach()
  foreach(name IN LISTS names)
    # 32-bit Windows symbols carry a leading underscore that their sections' names do not.
    set(undecorated "${name}")
    if(name MATCHES "^_")
      string(SUBSTRING "${name}" 1 -1 undecorated)
    endif()
    if("${name}" IN_LIST comdat_sections OR "${undecorated}" IN_LIST comdat_sections)
      list(APPEND weak "${name}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES weak)
  set(${external} "${names}" PARENT_SCOPE)
  set(${vague} "${weak}" PARENT_SCOPE)
endfunction()

read_objects("${AVX2_OBJECTS}" avx2_objects)
read_objects("${BASELINE_OBJECTS}" baseline_objects)
list(REMOVE_ITEM baseline_objects ${avx2_objects})
if(NOT avx2_objects)
  message(FATAL_ERROR "no AVX2 objects in ${AVX2_OBJECTS}")
endif()

set(baseline_symbols "")
foreach(object IN LISTS baseline_objects)
  defined_symbols("${object}" external vague)
  list(APPEND baseline_symbols ${external})
endforeach()

set(offences "")
set(count 0)
foreach(object IN LISTS avx2_objects)
  defined_symbols("${object}" external vague)
  get_filename_component(object_name "${object}" NAME)
  foreach(name IN LISTS external)
    if(name IN_LIST baseline_symbols)
      string(APPEND offences "${object_name}: ${name} is defined by a baseline object too\n")
      math(EXPR count "${count} + 1")
    elseif(name IN_LIST vague)
      string(APPEND offences "${object_name}: ${name} has vague linkage (an inline or template function with external linkage)\n")
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
endforeach()
if(count GREATER 0)
  message("${offences}")
  message(FATAL_ERROR "${count} function(s) of AVX2 objects that a baseline caller could be handed")
endif()
list(LENGTH avx2_objects avx2_count)
list(LENGTH baseline_objects baseline_count)
message(STATUS "${avx2_count} AVX2 object(s) share no function with ${baseline_count} baseline object(s)")
