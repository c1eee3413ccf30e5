# The decoding core, the shared types and the archive builder.
talonex_add_test(test_decode
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/BcdFuncsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LangTblTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DecodeJournalVer0Test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DecodeJournalMainTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SharedTypesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ArchiveBuilderTest.cpp
  LIBS talonex_decode talonex_archive_builder)
