# The translation file's conversion into string tables (cmake/TsToRc.cmake) on a file of hard cases
# (data/tricky.ts: entities, character references, ";" and brackets, quotes and backslashes, line ends,
# a character beyond 16 bits, unfinished, vanished, obsolete, plural and disambiguated messages) gives
# data/tricky.rc, which the resource compiler takes.
#   cmake -DROOT=<source folder> -DWORK=<folder> [-DRC=<resource compiler>] -P CheckTsToRc.cmake
set(data ${ROOT}/tests/win32/data)
execute_process(COMMAND ${CMAKE_COMMAND} -DTS=${data}/tricky.ts -DOUTPUT=${WORK}/tricky.rc -DFIRST_ID=16384
                        "-DLANGUAGE=2, 1" -P ${ROOT}/cmake/TsToRc.cmake RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "TsToRc failed on tricky.ts")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/tricky.rc ${data}/tricky.rc RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "${WORK}/tricky.rc differs from ${data}/tricky.rc")
endif()
if(RC)
  execute_process(COMMAND ${RC} -i ${WORK}/tricky.rc -o ${WORK}/tricky.res -O res RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "the resource compiler does not take tricky.rc")
  endif()
endif()
