// mkarchive: writes the receipt archive of a text description (see ArchiveBuilder.h).
//   mkarchive <description.txt> <archive.bin>
#include <cstdio>
#include <string>

#include "ArchiveBuilder.h"
#include "ReadFile.h"
#include "SaveFile.h"

// Reads the whole description and builds the archive in memory before it writes anything, so a
// description that fails to parse leaves the output path untouched. A wrong argument count exits
// with 2, a talonex::Exception with 1.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "Usage: mkarchive <description.txt> <archive.bin>\n");
    return 2;
  }
  try {
    std::vector<uint8_t> text = talonex::ReadWholeFile(argv[1]);
    std::vector<uint8_t> archive =
        talonex::BuildArchive(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    talonex::WriteFileAtomic(argv[2], archive);
  } catch (const talonex::Exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[1], e.Message().c_str());
    return 1;
  }
  return 0;
}
