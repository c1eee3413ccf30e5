// The names of network ports: which are, which are well formed, and the one spelling they are kept in.
#include <gtest/gtest.h>

#include "NetworkAddress.h"

namespace talonex::testing {
namespace {

// One row of the table: a port name as typed and what the parser must make of it. The scheme check
// and the full parse are expected separately, because a name can pass the first and fail the
// second.
struct TAddressCase {
  // Becomes the last part of the test's name, so it has to be unique in the table and made of
  // letters, digits or underscores only.
  const char* name;
  std::string text;
  bool networkScheme;
  std::optional<TNetworkAddress> address;  // nothing: not well formed
  // Left empty in the rows without an address, where it is not compared.
  std::string spelling;                    // Text() of a well-formed one
};

// GoogleTest finds this overload through the namespace of the type, so it must stay beside the
// struct; without it a failure would print the row's raw bytes.
void PrintTo(const TAddressCase& c, std::ostream* os) {
  *os << c.name;
}

class NetworkAddress : public ::testing::TestWithParam<TAddressCase> {};

TEST_P(NetworkAddress, IsParsedAndSpelled) {
  const TAddressCase& c = GetParam();
  EXPECT_EQ(HasNetworkScheme(c.text), c.networkScheme);
  std::optional<TNetworkAddress> address = ParseNetworkAddress(c.text);
  // Compares the optionals themselves, so a bad name that is accepted fails here just as a good
  // name that is refused does.
  EXPECT_EQ(address, c.address);
  // Tests the parsed result, not the expected one: dereferencing an empty optional would be
  // undefined, and the mismatch is already reported above.
  if (address) {
    EXPECT_EQ(address->Text(), c.spelling);
  }
}

using S = TNetworkScheme;
// Builds an expected address. The host goes in without brackets and `ipv6` records that it had
// them: "[::1]:2217" is host "::1", port 2217, true.
TNetworkAddress A(S scheme, std::string host, uint16_t port, bool ipv6 = false) {
  return TNetworkAddress{scheme, std::move(host), port, ipv6};
}

INSTANTIATE_TEST_SUITE_P(
    Names, NetworkAddress,
    ::testing::Values(
        TAddressCase{"Rfc2217Ipv4", "rfc2217://10.0.0.5:4001", true, A(S::Rfc2217, "10.0.0.5", 4001),
                     "rfc2217://10.0.0.5:4001"},
        TAddressCase{"SocketName", "socket://kasse-3.shop.example:7000", true,
                     A(S::Socket, "kasse-3.shop.example", 7000), "socket://kasse-3.shop.example:7000"},
        TAddressCase{"SchemeInAnyCaseLeadingZeros", "RFC2217://Box:04001", true, A(S::Rfc2217, "Box", 4001),
                     "rfc2217://Box:4001"},
        TAddressCase{"Ipv6InBrackets", "rfc2217://[::1]:2217", true, A(S::Rfc2217, "::1", 2217, true),
                     "rfc2217://[::1]:2217"},
        TAddressCase{"Ipv6FullWithZone", "socket://[fe80:0:0:0:20c:29ff:fe9a:1%eth0]:1", true,
                     A(S::Socket, "fe80:0:0:0:20c:29ff:fe9a:1%eth0", 1, true),
                     "socket://[fe80:0:0:0:20c:29ff:fe9a:1%eth0]:1"},
        TAddressCase{"Ipv6WithIpv4Tail", "socket://[::ffff:192.168.1.9]:65535", true,
                     A(S::Socket, "::ffff:192.168.1.9", 65535, true), "socket://[::ffff:192.168.1.9]:65535"},
        TAddressCase{"SerialDevice", "/dev/ttyUSB0", false, std::nullopt, ""},
        TAddressCase{"WindowsPort", "COM3", false, std::nullopt, ""},
        TAddressCase{"OtherScheme", "telnet://10.0.0.5:23", false, std::nullopt, ""},
        TAddressCase{"NoPort", "rfc2217://10.0.0.5", true, std::nullopt, ""},
        TAddressCase{"EmptyPort", "rfc2217://10.0.0.5:", true, std::nullopt, ""},
        TAddressCase{"PortZero", "socket://10.0.0.5:0", true, std::nullopt, ""},
        TAddressCase{"PortTooHigh", "socket://10.0.0.5:65536", true, std::nullopt, ""},
        TAddressCase{"PortWithSign", "socket://10.0.0.5:+80", true, std::nullopt, ""},
        TAddressCase{"NoHost", "socket://:4001", true, std::nullopt, ""},
        TAddressCase{"Ipv6WithoutBrackets", "rfc2217://::1:4001", true, std::nullopt, ""},
        TAddressCase{"Ipv6TwoGaps", "rfc2217://[1::2::3]:4001", true, std::nullopt, ""},
        TAddressCase{"Ipv6TooManyGroups", "rfc2217://[1:2:3:4:5:6:7:8:9]:4001", true, std::nullopt, ""},
        TAddressCase{"BracketNotClosed", "rfc2217://[::1:4001", true, std::nullopt, ""},
        TAddressCase{"Ipv4OutOfRange", "rfc2217://10.0.0.256:4001", true, std::nullopt, ""},
        TAddressCase{"HostWithBlank", "rfc2217://my box:4001", true, std::nullopt, ""},
        TAddressCase{"PathAfterPort", "socket://10.0.0.5:4001/x", true, std::nullopt, ""},
        TAddressCase{"QueryAfterPort", "rfc2217://10.0.0.5:4001?logging=debug", true, std::nullopt, ""},
        TAddressCase{"UserInfo", "rfc2217://user@10.0.0.5:4001", true, std::nullopt, ""},
        TAddressCase{"LabelEndsWithDash", "rfc2217://box-.lan:4001", true, std::nullopt, ""}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace talonex::testing
