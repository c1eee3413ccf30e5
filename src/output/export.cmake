# The receipt text export (.rcp).
add_library(talonex_export STATIC
  ${CMAKE_CURRENT_LIST_DIR}/DecodeJournalVer0ToRCP.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DecodeJournalMainToRCP.cpp
)
target_include_directories(talonex_export PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(talonex_export PUBLIC talonex_decode)
