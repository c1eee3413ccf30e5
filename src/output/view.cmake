# The journal view: the renderer, the view interface with its in-memory implementation, regional
# settings and the view's .rtf/.txt files (no Qt), and the window's control (Qt).
add_library(talonex_view STATIC
  ${CMAKE_CURRENT_LIST_DIR}/RichView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MemoryRichView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RegionalSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Rtf.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ViewFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DecodeJournalToRichText.cpp
)
target_include_directories(talonex_view PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(talonex_view PUBLIC talonex_decode)

if(TALONEX_BUILD_GUI)
  add_library(talonex_view_qt STATIC ${CMAKE_CURRENT_LIST_DIR}/QtRichView.cpp)
  target_include_directories(talonex_view_qt PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(talonex_view_qt PUBLIC talonex_view Qt6::Widgets)
endif()
