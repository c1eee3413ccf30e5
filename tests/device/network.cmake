# The network port's own rules, on every system: the names of network ports and the Telnet side of
# RFC 2217 over byte streams.
talonex_add_test(talonex_network_test
  SOURCES NetworkAddressTest.cpp ComPortSessionTest.cpp
  LIBS talonex_device)
