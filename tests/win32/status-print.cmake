# The download's status window, printing and the About window of the Windows face.
talonex_add_test(talonex_win32_status_print_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/StatusWindowTest.cpp ${CMAKE_CURRENT_LIST_DIR}/PrintingTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AboutTest.cpp
  LIBS talonex_win32
  LABELS threads)
