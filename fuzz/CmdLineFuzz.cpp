// Command lines as people and scripts type them: the bytes split at NUL into arguments. Every
// argument gives one parameter, named in upper case, and each name is found with the value of its
// first occurrence; SPEED values read as integers exactly when they are decimal 32-bit integers.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzUtil.h"
#include "IniFile.h"
#include "Platform.h"
#include "PrmProc.h"

using namespace talonex;

namespace {

// The integer text as the settings and the command line take it: optional sign, decimal digits.
bool ReferenceStrToInt(const std::string& text, int32_t& value) {
  std::string_view t = text;
  bool negative = false;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  if (t.empty()) return false;
  int64_t v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    if (v > int64_t{1} << 32) return false;
  }
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int32_t>(v);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  std::string all(reinterpret_cast<const char*>(data), size);
  for (size_t pos = 0;;) {
    size_t nul = all.find('\0', pos);
    args.push_back(all.substr(pos, nul == std::string::npos ? std::string::npos : nul - pos));
    if (nul == std::string::npos) break;
    pos = nul + 1;
  }

  TParamList params;
  params.ParseCommandLine(args);
  FUZZ_CHECK(params.Count() == args.size());
  for (size_t i = 0; i < params.Count(); ++i) {
    const TParItem& item = params.Items(i);
    FUZZ_CHECK(UpperCaseAscii(item.ParName) == item.ParName);
    std::string value = "<unset>";
    if (!item.ParName.empty()) {
      FUZZ_CHECK(params.FindParam(item.ParName, value));
      size_t first = 0;
      while (params.Items(first).ParName != item.ParName) ++first;
      FUZZ_CHECK(value == params.Items(first).ParValue);
    }
  }

  for (const char* name : {"LOADFROM", "SAVETO", "SPEED", "COMPORTNAME"}) {
    std::string value;
    if (!params.FindParam(name, value)) continue;
    int32_t got = 7, want = 7;
    bool ok = TryStrToInt(value, got);
    FUZZ_CHECK(ok == ReferenceStrToInt(value, want));
    if (ok) FUZZ_CHECK(got == want);
  }
  return 0;
}
