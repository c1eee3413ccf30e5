# Faults of the machine under the application: a full disk, vanished folders, a stuck log backup,
# and a 64 MiB archive through the real program in batch mode. They use POSIX means (file-size
# limits, mounts, fork), so they run where those exist.
if(WIN32)
  return()
endif()
talonex_add_test(talonex_app_faults_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FaultsTest.cpp
  LIBS talonex_app talonex_archive_builder)
add_dependencies(talonex_app_faults_tests talonex)

