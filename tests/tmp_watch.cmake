# The temporary folder before and after the tests: `record` lists what is in
# it, `compare` fails naming whatever the tests left behind (a socket, a
# scratch folder, an unnamed file given a name), leaving alone what was there
# before.
#
#   cmake -DMODE=record|compare -DLIST=FILE -P tests/tmp_watch.cmake
if(DEFINED ENV{TMPDIR} AND NOT "$ENV{TMPDIR}" STREQUAL "")
  set(folder "$ENV{TMPDIR}")
else()
  set(folder /tmp)
endif()
file(GLOB entries LIST_DIRECTORIES true "${folder}/*" "${folder}/.*")
list(REMOVE_DUPLICATES entries)

if(MODE STREQUAL "record")
  file(WRITE "${LIST}" "${entries}")
elseif(MODE STREQUAL "compare")
  file(READ "${LIST}" before)
  set(left ${entries})
  if(before)
    list(REMOVE_ITEM left ${before})
  endif()
  # An X server's lock and socket go a moment after it does.
  list(FILTER left EXCLUDE REGEX "/\\.X[0-9]+-lock$")
  if(left)
    list(JOIN left "\n  " shown)
    message(FATAL_ERROR "the tests left these behind in ${folder}:\n  ${shown}")
  endif()
else()
  message(FATAL_ERROR "MODE must be record or compare")
endif()
