# Faults of the line and Cancel in every state of a download, against a simulated register.
if(NOT TALONEX_HAVE_PTY)
  return()
endif()
talonex_add_test(talonex_device_faults_test
  SOURCES FaultsTest.cpp
  LIBS talonex_device talonex_ecrsim
  LABELS threads)

