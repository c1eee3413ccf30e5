# The device link against a simulated register on pseudo-terminals. Threaded: CI runs these under
# ThreadSanitizer too.
if(NOT TALONEX_HAVE_PTY)
  return()
endif()
talonex_add_test(talonex_device_test
  SOURCES ReadBytesTest.cpp SmProgressThreadTest.cpp ConsoleStatusTest.cpp EcrSimTest.cpp DisplayServersTest.cpp
  LIBS talonex_device talonex_ecrsim
  LABELS threads)
add_dependencies(talonex_device_test ecr-sim)

