# cmake -DROOT=<source folder> -P CheckQtIncludes.cmake
# Fails when a file outside the window-facing code includes a Qt header (<Q...>, <Qt...>).
if(NOT ROOT)
  message(FATAL_ERROR "ROOT not set")
endif()
file(GLOB_RECURSE files RELATIVE ${ROOT}
  ${ROOT}/src/*.h ${ROOT}/src/*.cpp
  ${ROOT}/tests/*.h ${ROOT}/tests/*.cpp
  ${ROOT}/tools/*.h ${ROOT}/tools/*.cpp
  ${ROOT}/fuzz/*.h ${ROOT}/fuzz/*.cpp)
set(allowed "^(src/ui/|tests/ui/|tests/common/Qt|tools/screenshot/|tools/window-file/)")
set(bad "")
foreach(f ${files})
  if(f MATCHES "${allowed}")
    continue()
  endif()
  file(STRINGS ${ROOT}/${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*<Q")
  if(lines)
    list(APPEND bad "${f}: ${lines}")
  endif()
endforeach()
if(bad)
  list(JOIN bad "\n  " text)
  message(FATAL_ERROR "Qt headers outside src/ui (only window-facing code uses Qt):\n  ${text}")
endif()
message(STATUS "No Qt header outside the window-facing code")
