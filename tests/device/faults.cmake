# Faults of the line and Cancel in every state of a download, against a simulated register.
talonex_add_test(talonex_device_faults_test
  SOURCES FaultsTest.cpp
  LIBS talonex_device talonex_ecrsim
  LABELS threads)

if(TALONEX_BUILD_GUI)
  talonex_add_test(talonex_device_cancel_test QT
    SOURCES CancelFaultsTest.cpp
    LIBS talonex_device_qt talonex_ecrsim
    LABELS threads)
endif()
