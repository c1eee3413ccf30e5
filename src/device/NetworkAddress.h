// The names of network ports: a serial device server reached over TCP, written as serial tools'
// users write it. rfc2217://host:port speaks Telnet with the COM-PORT-OPTION (the line settings are
// set remotely); socket://host:port is the raw byte stream of a port whose settings are made on the
// server. The host is a name, an IPv4 address or an IPv6 address in brackets.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace talonex {

enum class TNetworkScheme { Rfc2217, Socket };

struct TNetworkAddress {
  TNetworkScheme Scheme = TNetworkScheme::Rfc2217;
  // Without the brackets of an IPv6 address.
  std::string Host;
  uint16_t Port = 0;
  bool Ipv6 = false;
  // The name in its one spelling: the scheme in lower case, the port without leading zeros.
  std::string Text() const;
  friend bool operator==(const TNetworkAddress&, const TNetworkAddress&) = default;
};

// Whether the name starts with a network port's scheme (rfc2217:// or socket://, in any case): such a
// name is a network address, well formed or not, and never a serial device.
bool HasNetworkScheme(const std::string& name);

// The address a network port's name gives; nothing when the name is no well-formed address (another
// scheme, no host, a host that is no name or address, a port outside 1-65535, anything after it).
std::optional<TNetworkAddress> ParseNetworkAddress(const std::string& name);

// The message for a name with a network scheme that is no well-formed address.
std::string InvalidNetworkAddressMessage(const std::string& name);

}  // namespace talonex
