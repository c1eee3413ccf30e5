# The journal view: the renderer, the view interface with its in-memory implementation, regional
# settings and the view's .rtf/.txt files (no Qt), and the window's control (Qt).
add_library(talonex_view STATIC
  ${CMAKE_CURRENT_LIST_DIR}/RichView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MemoryRichView.cpp
)
target_include_directories(talonex_view PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(talonex_view PUBLIC talonex_decode)
