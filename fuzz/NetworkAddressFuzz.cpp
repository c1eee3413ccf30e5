// A network port's name as a user types it or a settings file holds it: any text. A name that is
// taken reads back as the same address from its one spelling, and that spelling is no serial port's.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzUtil.h"
#include "NetworkAddress.h"

using namespace talonex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string name(reinterpret_cast<const char*>(data), size);
  std::optional<TNetworkAddress> address = ParseNetworkAddress(name);
  if (!address) return 0;
  FUZZ_CHECK(HasNetworkScheme(name));
  std::string spelling = address->Text();
  FUZZ_CHECK(spelling.find_first_of(" \t\r\n") == std::string::npos);
  std::optional<TNetworkAddress> again = ParseNetworkAddress(spelling);
  FUZZ_CHECK(again && *again == *address && again->Text() == spelling);
  FUZZ_CHECK(address->Port >= 1);
  return 0;
}
