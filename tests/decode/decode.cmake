# The decoding core and the archive builder.
talonex_add_test(test_decode
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/BcdFuncsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LangTblTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DecodeJournalVer0Test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DecodeJournalMainTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ArchiveBuilderTest.cpp
  LIBS talonex_decode talonex_archive_builder)

# The command-line tool rebuilds the sample archive byte for byte from its description.
add_test(NAME mkarchive.BuildsTheSample
  COMMAND mkarchive ${TALONEX_SOURCE_DIR}/examples/sample.txt ${CMAKE_CURRENT_BINARY_DIR}/sample.bin)
set_tests_properties(mkarchive.BuildsTheSample PROPERTIES FIXTURES_SETUP mkarchive_sample LABELS unit)
add_test(NAME mkarchive.SampleMatches
  COMMAND ${CMAKE_COMMAND} -E compare_files ${CMAKE_CURRENT_BINARY_DIR}/sample.bin
          ${TALONEX_SOURCE_DIR}/examples/sample.bin)
set_tests_properties(mkarchive.SampleMatches PROPERTIES FIXTURES_REQUIRED mkarchive_sample LABELS unit)
# A bad description fails with the line named and exit code 1.
add_test(NAME mkarchive.BadDescriptionFails
  COMMAND mkarchive ${CMAKE_CURRENT_LIST_DIR}/bad-description.txt ${CMAKE_CURRENT_BINARY_DIR}/bad.bin)
set_tests_properties(mkarchive.BadDescriptionFails PROPERTIES
  PASS_REGULAR_EXPRESSION "Line 3: unknown field Prise of a sale line" LABELS unit)
