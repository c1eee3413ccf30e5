/*
 * Recognises names that begin with one of two network schemes and turns a well-formed one into a
 * scheme, a host and a port. ParseNetworkAddress strips the scheme, separates host from port, and
 * leaves the host to IsIpv6 when it stands in brackets and to IsHostName otherwise. Both fall back
 * on IsIpv4 for dotted numbers, and all three check the text alone without asking the network. A
 * part that breaks a rule makes the whole result empty, so a caller gets a complete address or
 * none.
 */
#include "NetworkAddress.h"

#include <cctype>
#include <vector>

#include "Exception.h"
#include "FileErrors.h"

namespace talonex {

namespace {

// Both prefixes must stay in lower case, because StartsWithNoCase lowers only the text it is
// given.
constexpr char kRfc2217[] = "rfc2217://";
constexpr char kSocket[] = "socket://";

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsHex(char c) {
  return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Empty parts are kept: "a..b" gives "a", "" and "b", and an empty text gives one empty part. The
// callers rely on this to refuse doubled, leading and trailing separators.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

// Four decimal numbers 0-255, without leading zeros (which some resolvers read as octal).
bool IsIpv4(const std::string& text) {
  std::vector<std::string> parts = Split(text, '.');
  if (parts.size() != 4) return false;
  for (const std::string& part : parts) {
    // The limit of three digits also keeps std::stoi below from overflowing. "0" passes, "01" does
    // not.
    if (part.empty() || part.size() > 3 || (part.size() > 1 && part[0] == '0')) return false;
    for (char c : part)
      if (!IsDigit(c)) return false;
    if (std::stoi(part) > 255) return false;
  }
  return true;
}

// Groups of up to four hexadecimal digits, eight in all or fewer with one "::", the last two may be
// an IPv4 address; a zone ("%eth0") may follow.
bool IsIpv6(const std::string& text) {
  std::string address = text;
  size_t zone = text.find('%');
  if (zone != std::string::npos) {
    std::string name = text.substr(zone + 1);
    if (name.empty()) return false;
    for (char c : name)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.') return false;
    address = text.substr(0, zone);
  }
  if (address.empty()) return false;
  size_t gap = address.find("::");
  // Searching from gap + 1 rather than gap + 2 finds overlapping pairs too, so ":::" is refused
  // like a second "::" further on.
  if (gap != std::string::npos && address.find("::", gap + 1) != std::string::npos) return false;
  // Checks one side of the "::", or the whole address when there is none, and adds its groups to
  // count. An empty side is valid, as in "::1". Only the side that ends the address may close with
  // an IPv4 address, which counts as two groups of 16 bits.
  auto groups = [](const std::string& part, bool last, int& count) {
    if (part.empty()) return true;
    std::vector<std::string> items = Split(part, ':');
    for (size_t i = 0; i < items.size(); ++i) {
      const std::string& item = items[i];
      if (last && i + 1 == items.size() && item.find('.') != std::string::npos) {
        if (!IsIpv4(item)) return false;
        count += 2;
        continue;
      }
      if (item.empty() || item.size() > 4) return false;
      for (char c : item)
        if (!IsHex(c)) return false;
      ++count;
    }
    return true;
  };
  int count = 0;
  if (gap == std::string::npos) return groups(address, true, count) && count == 8;
  return groups(address.substr(0, gap), false, count) && groups(address.substr(gap + 2), true, count) &&
         count <= 7;
}

// Labels of letters, digits, '-' and '_' (not at a label's ends for '-'), separated by dots, up to 253
// characters; a name of digits and dots alone must be an IPv4 address.
bool IsHostName(const std::string& text) {
  if (text.empty() || text.size() > 253) return false;
  bool numeric = true;
  for (const std::string& label : Split(text, '.')) {
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (char c : label) {
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
      if (!IsDigit(c)) numeric = false;
    }
  }
  return !numeric || IsIpv4(text);
}

}  // namespace

std::string TNetworkAddress::Text() const {
  std::string host = Ipv6 ? "[" + Host + "]" : Host;
  return (Scheme == TNetworkScheme::Rfc2217 ? kRfc2217 : kSocket) + host + ":" + std::to_string(Port);
}

bool HasNetworkScheme(const std::string& name) {
  return StartsWithNoCase(name, kRfc2217) || StartsWithNoCase(name, kSocket);
}

std::optional<TNetworkAddress> ParseNetworkAddress(const std::string& name) {
  TNetworkAddress address;
  std::string rest;
  if (StartsWithNoCase(name, kRfc2217)) {
    address.Scheme = TNetworkScheme::Rfc2217;
    // sizeof counts the terminating zero of the array, so one is taken off.
    rest = name.substr(sizeof(kRfc2217) - 1);
  } else if (StartsWithNoCase(name, kSocket)) {
    address.Scheme = TNetworkScheme::Socket;
    rest = name.substr(sizeof(kSocket) - 1);
  } else {
    return std::nullopt;
  }
  size_t colon;
  if (!rest.empty() && rest.front() == '[') {
    size_t close = rest.find(']');
    if (close == std::string::npos) return std::nullopt;
    // For "[::1]:23" close is 4, so the host is the three characters "::1" and the colon must be
    // at 5.
    address.Host = rest.substr(1, close - 1);
    address.Ipv6 = true;
    if (!IsIpv6(address.Host)) return std::nullopt;
    colon = close + 1;
    if (colon >= rest.size() || rest[colon] != ':') return std::nullopt;
  } else {
    // An IPv6 address without brackets does not get through: "::1:23" leaves the host "::1", whose
    // colons IsHostName refuses.
    colon = rest.rfind(':');
    if (colon == std::string::npos) return std::nullopt;
    address.Host = rest.substr(0, colon);
    if (!IsHostName(address.Host)) return std::nullopt;
  }
  std::string port = rest.substr(colon + 1);
  // Five digits at most keep std::stol in range. Leading zeros count towards the five: "00080" is
  // port 80, "000080" is refused.
  if (port.empty() || port.size() > 5) return std::nullopt;
  for (char c : port)
    if (!IsDigit(c)) return std::nullopt;
  long number = std::stol(port);
  if (number < 1 || number > 65535) return std::nullopt;
  address.Port = static_cast<uint16_t>(number);
  return address;
}

std::string InvalidNetworkAddressMessage(const std::string& name) {
  return Format(
      "\"%s\" is no network port: write rfc2217://host:port or socket://host:port (the host a name, "
      "an IPv4 address or an [IPv6] address, the port 1-65535).",
      EscapeControlCharacters(name).c_str());
}

}  // namespace talonex
