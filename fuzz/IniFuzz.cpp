// The settings file as a user may have edited it: any bytes. The program's reads must answer, and
// its writes must read back as written while every other key keeps its value.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzUtil.h"
#include "IniFile.h"

using namespace talonex;

namespace {

struct TProbe {
  const char* Section;
  const char* Key;
};

// Keys a hand-edited file may hold besides the program's own (the dictionary names them too).
constexpr std::array<TProbe, 6> kOthers{{
    {"CONFIG", "Other"},
    {"CONFIG", ""},
    {"other", "Speed"},
    {"other", "ComPortName"},
    {"", "Speed"},
    {"CONFIG2", "Speed"},
}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz::WriteScratchFile("TALONEX.INI", data, size);
  TIniFile ini(path);

  // What the program reads at start.
  (void)ini.ReadInteger("CONFIG", "Speed", 38400);
  (void)ini.ReadString("CONFIG", "ComPortName", "COM1");

  std::array<std::string, kOthers.size()> before;
  for (size_t i = 0; i < kOthers.size(); ++i)
    before[i] = ini.ReadString(kOthers[i].Section, kOthers[i].Key, "<none>");

  // What the program writes at the end.
  ini.WriteInteger("CONFIG", "Speed", 115200);
  ini.WriteString("CONFIG", "ComPortName", "/dev/ttyUSB0");
  ini.UpdateFile();

  FUZZ_CHECK(ini.ReadInteger("CONFIG", "Speed", 0) == 115200);
  FUZZ_CHECK(ini.ReadString("CONFIG", "ComPortName", "") == "/dev/ttyUSB0");
  for (size_t i = 0; i < kOthers.size(); ++i) {
    FUZZ_CHECK(ini.ReadString(kOthers[i].Section, kOthers[i].Key, "<none>") == before[i]);
  }
  return 0;
}
