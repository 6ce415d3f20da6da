# The program's layers: each folder, and the layers it builds on directly.
# A layer's sources may include their own folder's headers and those of every
# layer below it, directly or through others, and nothing else. This one list
# is read by the native build (CMakeLists.txt), the browser build
# (host/web/web.cmake), the include check (cmake/check_layers.cmake, a test)
# and make tidy's header filter. A new folder of sources goes here first: the
# check refuses sources in a folder that is in no layer.
set(PT_LAYERS
  "files:"
  "cli: files"
  "platform:"
  "picture: platform"
  "input: picture"
  "window: picture input"
  "frame: window input"
  "host/render: platform"
  "host/script: host/render files"
  "host: host/script files"
  "host/headless: host"
  "host/desktop: host"
  "host/terminal: host picture"
  "host/web: host"
  "host/web/browser: host/web"
  "convert/vips:"
  "convert/chafa:"
  "convert: cli files convert/vips convert/chafa"
  "driver: cli frame host/headless host/desktop host/terminal host/web/browser convert")

# The layer's folders, in the list's order.
function(pt_layer_folders out)
  set(folders)
  foreach(entry ${PT_LAYERS})
    string(REGEX REPLACE ":.*" "" folder "${entry}")
    list(APPEND folders ${folder})
  endforeach()
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# The layers `folder` builds on directly.
function(pt_layer_deps folder out)
  set(deps)
  foreach(entry ${PT_LAYERS})
    if(entry MATCHES "^${folder}:(.*)$")
      string(STRIP "${CMAKE_MATCH_1}" deps)
      separate_arguments(deps)
    endif()
  endforeach()
  set(${out} ${deps} PARENT_SCOPE)
endfunction()

# The layer's library target: pt_ and its folder, host/web as pt_host_web.
function(pt_layer_target folder out)
  string(REPLACE "/" "_" name "pt_${folder}")
  set(${out} ${name} PARENT_SCOPE)
endfunction()

# The library of the layer in `folder`: its .cpp files, static, linked to the
# layers it builds on; more libraries after the folder. A folder without
# sources is an interface library.
function(pt_add_layer folder)
  pt_layer_target(${folder} name)
  pt_layer_deps(${folder} deps)
  set(links ${ARGN})
  foreach(dep ${deps})
    pt_layer_target(${dep} target)
    list(APPEND links ${target})
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${links})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${links})
  endif()
endfunction()

# clang-tidy's header filter: the headers of every layer.
function(pt_layer_header_filter out)
  pt_layer_folders(folders)
  list(JOIN folders "|" alternatives)
  set(${out} ".*/(${alternatives})/[^/]*\\.h$" PARENT_SCOPE)
endfunction()
