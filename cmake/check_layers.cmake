# Checks every source's #include lines against the layers of
# cmake/layers.cmake: a source may include its own folder and the layers its
# layer builds on, directly or through others. Names each offending file and
# the rule it breaks, and fails.
#
#   cmake -DSOURCE_DIR=<repository> -P cmake/check_layers.cmake
#   cmake -P cmake/check_layers.cmake header-filter   (prints tidy's filter)

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  get_filename_component(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)

if(CMAKE_ARGV3 STREQUAL "header-filter")
  pt_layer_header_filter(filter)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${filter}")
  return()
endif()

pt_layer_folders(folders)

# Every layer below `folder`, through the layers it builds on.
function(pt_layer_reach folder out)
  set(reach)
  set(todo ${folder})
  while(todo)
    list(POP_FRONT todo current)
    pt_layer_deps(${current} deps)
    foreach(dep ${deps})
      if(NOT dep IN_LIST reach)
        list(APPEND reach ${dep})
        list(APPEND todo ${dep})
      endif()
    endforeach()
  endwhile()
  set(${out} ${reach} PARENT_SCOPE)
endfunction()

# The top-level folders that hold the program's sources; anything else
# (tests, benchmarks, tools) may include what it needs.
set(roots)
foreach(folder ${folders})
  string(REGEX REPLACE "/.*" "" root "${folder}")
  list(APPEND roots ${root})
endforeach()
list(REMOVE_DUPLICATES roots)

# What each layer reaches, worked out once for all its sources.
foreach(folder ${folders})
  pt_layer_reach(${folder} "reach_${folder}")
endforeach()

set(failures 0)
foreach(root ${roots})
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${root}/*.cpp
       ${SOURCE_DIR}/${root}/*.h ${SOURCE_DIR}/${root}/*.inc)
  foreach(source ${sources})
    get_filename_component(folder ${source} DIRECTORY)
    if(NOT folder IN_LIST folders)
      message("${source}: its folder ${folder} is in no layer; add it to cmake/layers.cmake")
      math(EXPR failures "${failures} + 1")
      continue()
    endif()
    set(reach ${reach_${folder}})
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*" "\\1" header "${line}")
      get_filename_component(target ${header} DIRECTORY)
      if(target STREQUAL folder OR NOT target IN_LIST folders)
        continue()  # its own folder, or no header of the program's
      endif()
      if(NOT target IN_LIST reach)
        list(JOIN reach ", " allowed)
        if(allowed)
          set(rule "${folder} may include only ${allowed}")
        else()
          set(rule "${folder} may include no other layer")
        endif()
        message("${source}: includes ${header}, but ${rule}")
        math(EXPR failures "${failures} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include(s) against the layers of cmake/layers.cmake")
endif()
message("layers: every include keeps to cmake/layers.cmake")
