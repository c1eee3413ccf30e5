# The export formats beside the receipt text: the sales table, JSON Lines and the overview.
talonex_add_test(test_formats
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FormatsTest.cpp ${CMAKE_CURRENT_LIST_DIR}/SeveralFilesTest.cpp
  LIBS talonex_output talonex_archive_builder)
