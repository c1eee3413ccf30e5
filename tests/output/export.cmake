# The receipt text export, and the sample archive of examples/.
talonex_add_test(test_export
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ExportTest.cpp
  LIBS talonex_output talonex_archive_builder)
