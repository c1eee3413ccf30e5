# The journal view: renderer, regional settings and the view's files without a window. The window's
# view widget is tested in tests/ui.
talonex_add_test(test_view
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/view/RendererTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/view/RegionalSettingsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/view/RegionalSettings${TALONEX_PLATFORM}Test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/view/RtfTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/view/ViewFilesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/view/LineStoreTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/view/PageLayoutTest.cpp
  LIBS talonex_output talonex_archive_builder)
target_include_directories(test_view PRIVATE ${CMAKE_CURRENT_LIST_DIR}/view)


# A journal's lines made on demand against a render of the whole archive; the blocks ahead of a walk
# are made on other threads (so ThreadSanitizer runs it too).
talonex_add_test(test_view_lines
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/view/JournalLineSourceTest.cpp
  LIBS talonex_output talonex_archive_builder
  LABELS threads)
target_include_directories(test_view_lines PRIVATE ${CMAKE_CURRENT_LIST_DIR}/view)
