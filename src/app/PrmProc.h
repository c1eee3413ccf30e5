// The command-line parameters of batch mode: NAME:value, with an optional leading "-" or "/".
#pragma once

#include <string>
#include <vector>

namespace talonex {

struct TParItem {
  std::string ParName;   // upper-cased; empty for an empty argument
  std::string ParValue;  // as written; empty when the argument has no ":"
};

class TParamList {
 public:
  void Add(std::string name, std::string value);
  void Delete(size_t index);
  const TParItem& Items(size_t index) const { return items_.at(index); }
  size_t Count() const { return items_.size(); }
  void Clear() { items_.clear(); }

  // Rebuilds the list from the program's arguments (the program's own path is not one of them).
  void ParseCommandLine(const std::vector<std::string>& args);
  void ParseCommandLine(int argc, const char* const* argv);

  // The first parameter of that name (ASCII letters matched without regard to case): its value goes to
  // value, which is left alone when there is none.
  bool FindParam(const std::string& name, std::string& value) const;

 private:
  std::vector<TParItem> items_;
};

// The program's one parameter list, filled at program start.
extern TParamList ParamList;

// FindParam on ParamList.
bool FindParam(const std::string& name, std::string& value);

}  // namespace talonex
