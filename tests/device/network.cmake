# The network port's own rules, on every system: the names of network ports and the Telnet side of
# RFC 2217 over byte streams.
talonex_add_test(talonex_network_test
  SOURCES NetworkAddressTest.cpp ComPortSessionTest.cpp
  LIBS talonex_device)

# Downloads through network ports on 127.0.0.1: ser2net in front of the simulated register, and a
# server of the test's own. Threaded: CI runs these under ThreadSanitizer too.
if(TALONEX_HAVE_PTY)
  talonex_add_test(talonex_network_download_test
    SOURCES NetworkDownloadTest.cpp
    LIBS talonex_device talonex_ecrsim
    LABELS threads)
  target_include_directories(talonex_network_download_test PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
endif()
