// The archive builder's description parser (mkarchive) over any text. A bad description must be
// refused with EArchiveDescriptionError naming its line; a good one gives the same archive every
// time, and that archive walks through the export like any other.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "ArchiveBuilder.h"
#include "FuzzUtil.h"
#include "WalkExport.h"

using namespace talonex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    (void)EncodeDeviceText(text);
  } catch (const EArchiveDescriptionError&) {
  }

  std::vector<uint8_t> archive;
  try {
    archive = BuildArchive(text);
  } catch (const EArchiveDescriptionError& e) {
    FUZZ_CHECK(e.Message().rfind("Line ", 0) == 0);
    return 0;
  }
  FUZZ_CHECK(BuildArchive(text) == archive);

  fuzz::WalkExport(std::move(archive));
  return 0;
}
