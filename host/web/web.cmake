# The browser build: the program, and put-convert's fitting and dithering for
# the page's own conversions, as one WebAssembly module, put together with the
# page and the sample pictures in one static folder. Configured with emcmake;
# see `make web`.

set(PT_WEB_OUT "${CMAKE_SOURCE_DIR}/build-web" CACHE PATH "The folder the page is put together in")

# The program ends through C++ exceptions; the compiler leaves them out unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

foreach(layer files platform picture input window frame host/script host host/web)
  pt_add_layer(${layer})
endforeach()
# The renderer without its PNG encoders (libpng, zlib); host/web/browser/png.cpp
# stands in for them.
file(GLOB render_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/render/*.cpp)
list(FILTER render_sources EXCLUDE REGEX "/(png|indexed_png|screen_png)\\.cpp$")
add_library(pt_host_render STATIC ${render_sources})
target_include_directories(pt_host_render PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(pt_host_render PUBLIC pt_platform)

# The page's entry (driver/web_module.cpp) runs the program as the native
# one does, through driver/run.cpp.
file(GLOB browser_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/web/browser/*.cpp)
set(driver_sources web_module run picture_test start_screen)
list(TRANSFORM driver_sources PREPEND ${CMAKE_SOURCE_DIR}/driver/)
list(TRANSFORM driver_sources APPEND .cpp)
set(convert_sources fitting scaling dithering tone picture_making picture_file srgb light_averaging)
list(TRANSFORM convert_sources PREPEND ${CMAKE_SOURCE_DIR}/convert/)
list(TRANSFORM convert_sources APPEND .cpp)
add_executable(picture-test ${browser_sources} ${driver_sources} ${convert_sources})
target_include_directories(picture-test PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(picture-test PRIVATE pt_frame pt_host_web pt_host)
target_link_options(picture-test PRIVATE
  # The program's waits sleep in the browser's event loop.
  -sASYNCIFY
  "-sASYNCIFY_IMPORTS=['pt_page_wait']"
  -sASYNCIFY_STACK_SIZE=65536
  -sMODULARIZE
  -sEXPORT_NAME=createPictureTest
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH
  "-sEXPORTED_FUNCTIONS=['_pt_run','_pt_convert','_malloc','_free']"
  "-sEXPORTED_RUNTIME_METHODS=['ccall','FS','UTF8ToString']")

file(GLOB page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/web/page/*)
file(GLOB sample_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/samples/*.PUT)
add_custom_target(web-page ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PT_WEB_OUT}/samples
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page_files} ${PT_WEB_OUT}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${sample_files} ${PT_WEB_OUT}/samples
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:picture-test>
          $<TARGET_FILE_DIR:picture-test>/picture-test.wasm ${PT_WEB_OUT}
  DEPENDS picture-test
  VERBATIM)
