/*
 * Turns the program's arguments into upper-cased names with values as written, held in one global
 * list that main fills at its start. A lookup upper-cases the wanted name too and takes the first
 * match, so of a repeated parameter the earliest counts.
 */
#include "PrmProc.h"

#include "Platform.h"

namespace talonex {

TParamList ParamList;

void TParamList::Add(std::string name, std::string value) {
  items_.push_back(TParItem{std::move(name), std::move(value)});
}

void TParamList::Delete(size_t index) {
  if (index < items_.size()) items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
}

void TParamList::ParseCommandLine(const std::vector<std::string>& args) {
  Clear();
  // arg is a copy, so dropping its prefix leaves the caller's strings alone.
  for (std::string arg : args) {
    if (arg.empty()) {
      Add("", "");
      continue;
    }
    // One leading "-" or "/" is dropped, no more.
    if (arg[0] == '-' || arg[0] == '/') arg.erase(0, 1);
    // Only the first colon splits, so a value may hold more: "-loadfrom:C:\a.bin" gives LOADFROM
    // and "C:\a.bin".
    size_t colon = arg.find(':');
    if (colon == std::string::npos) {
      Add(UpperCaseText(arg), "");
    } else {
      Add(UpperCaseText(arg.substr(0, colon)), arg.substr(colon + 1));
    }
  }
}

void TParamList::ParseCommandLine(int argc, const char* const* argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  ParseCommandLine(args);
}

bool TParamList::FindParam(const std::string& name, std::string& value) const {
  std::string wanted = UpperCaseAscii(name);
  for (const TParItem& item : items_) {
    if (item.ParName == wanted) {
      value = item.ParValue;
      return true;
    }
  }
  return false;
}

bool FindParam(const std::string& name, std::string& value) {
  return ParamList.FindParam(name, value);
}

}  // namespace talonex
