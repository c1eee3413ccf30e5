# Faults of the machine under the application: a full disk, vanished folders, a stuck log backup,
# and a 64 MiB archive through the real program in batch mode.
talonex_add_test(talonex_app_faults_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FaultsTest.cpp
  LIBS talonex_app talonex_archive_builder)
add_dependencies(talonex_app_faults_tests talonex)

if(TALONEX_BUILD_GUI)
  # The main window offscreen with half a million records.
  talonex_add_test(talonex_app_large_window_tests QT
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/LargeWindowTest.cpp
    LIBS talonex_app_qt talonex_archive_builder)
endif()
