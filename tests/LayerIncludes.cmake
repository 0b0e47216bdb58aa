# Scans the includes of a source tree against the rules of LayerRules.txt and
# fails naming every include that crosses one.
#   cmake -DSOURCE_DIR=<tree> -DRULES=<rules file> [-DEXPECTED=<file>] -P LayerIncludes.cmake
# With EXPECTED the scan checks itself instead: it passes when it finds
# exactly the crossings that file lists, one a line.
cmake_minimum_required(VERSION 3.25)

# The include's path from the tree's root: one that names a file from the
# including file's folder is read from there, any other stands as written.
function(path_from_root file include result)
  get_filename_component(folder ${file} DIRECTORY)
  set(path ${include})
  if(EXISTS ${folder}/${include})
    file(REAL_PATH ${folder}/${include} absolute)
    file(RELATIVE_PATH path ${SOURCE_DIR} ${absolute})
  endif()
  set(${result} ${path} PARENT_SCOPE)
endfunction()

# Appends to `crossings` every include of the folder's sources that starts
# with `forbidden` but not with `allowed` (empty: nothing is allowed).
function(scan_folder folder forbidden allowed rule)
  file(GLOB_RECURSE sources ${SOURCE_DIR}/${folder}*.h ${SOURCE_DIR}/${folder}*.hpp
                            ${SOURCE_DIR}/${folder}*.cpp ${SOURCE_DIR}/${folder}*.c)
  foreach(file IN LISTS sources)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" include "${line}")
      path_from_root(${file} "${include}" path)
      string(FIND "${path}" "${forbidden}" at)
      if(allowed)
        string(FIND "${path}" "${allowed}" spared)
      else()
        set(spared -1)
      endif()
      if(at EQUAL 0 AND NOT spared EQUAL 0)
        list(APPEND crossings "${name} includes ${path} (${rule})")
      endif()
    endforeach()
  endforeach()
  set(crossings ${crossings} PARENT_SCOPE)
endfunction()

file(STRINGS ${RULES} rules)
set(crossings "")
foreach(rule IN LISTS rules)
  string(REGEX REPLACE "#.*$" "" rule "${rule}")
  string(STRIP "${rule}" rule)
  if(rule STREQUAL "")
    continue()
  endif()
  if(NOT rule MATCHES "^([^ ]+/) never includes ([^ ]+)( except ([^ ]+))?$")
    message(FATAL_ERROR "${RULES}: not a rule: \"${rule}\"")
  endif()
  scan_folder("${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}" "${CMAKE_MATCH_4}" "${rule}")
endforeach()

list(SORT crossings)
list(JOIN crossings "\n" found)
if(DEFINED EXPECTED)
  file(READ ${EXPECTED} expected)
  string(STRIP "${expected}" expected)
  if(NOT found STREQUAL expected)
    message(NOTICE "The scan found:\n${found}\nbut should have found:\n${expected}")
    message(FATAL_ERROR "The scan missed or invented a crossing")
  endif()
elseif(crossings)
  message(NOTICE "${found}")
  list(LENGTH crossings count)
  message(FATAL_ERROR "${count} include(s) above cross a floor of the source tree")
endif()
