# The serial line on Windows: what the system refuses at open, without a port behind it.
if(NOT WIN32)
  return()
endif()
talonex_add_test(talonex_device_win32_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SerialPortWin32Test.cpp
  LIBS talonex_device)
