# Run by CPack on the files it has staged for the package: the compiler's
# version notes (the .comment section) leave the binaries, as Debian's own
# stripping removes them; the program does not use them.
find_program(objcopy objcopy REQUIRED)
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS staged)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    execute_process(COMMAND ${objcopy} --remove-section=.comment "${file}"
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "objcopy could not take .comment out of ${file}")
    endif()
  endif()
endforeach()
