# The application shell's logic, without a window.
talonex_add_test(talonex_app_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/PlatformTest.cpp
  LIBS talonex_app)
