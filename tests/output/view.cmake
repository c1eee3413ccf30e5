# The journal view: renderer, regional settings and the view's files without a window (test_view),
# and the window's view driven offscreen (test_view_qt).
talonex_add_test(test_view
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/view/RendererTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/view/RegionalSettingsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/view/RtfTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/view/ViewFilesTest.cpp
  LIBS talonex_view talonex_archive_builder)
target_include_directories(test_view PRIVATE ${CMAKE_CURRENT_LIST_DIR}/view)

if(TALONEX_BUILD_GUI)
  talonex_add_test(test_view_qt QT
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/view/QtRichViewTest.cpp
    LIBS talonex_view_qt talonex_archive_builder)
  target_include_directories(test_view_qt PRIVATE ${CMAKE_CURRENT_LIST_DIR}/view)
endif()
