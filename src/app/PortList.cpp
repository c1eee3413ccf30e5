#include "PortList.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "Platform.h"

namespace talonex {

void SortPortNames(std::vector<std::string>& names) {
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return UpperCaseAscii(a) < UpperCaseAscii(b);
  });
}

namespace {

// The first line of a small sysfs attribute, blanks at its end dropped; empty when there is none.
std::string Attribute(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string value;
  if (!in || !std::getline(in, value)) return {};
  while (!value.empty() && (value.back() == ' ' || value.back() == '\r' || value.back() == '\n'))
    value.pop_back();
  return value;
}

}  // namespace

// The USB device above the tty's device (a few folders up: the interface, the device) carries
// "product" and "manufacturer". Built-in UARTs and Windows have no such tree: no description.
std::string TSystemPortList::Description(const std::string& port) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path device = fs::canonical(fs::path(port), ec);
  std::string name = (ec ? fs::path(port) : device).filename().string();
  if (name.empty()) return {};
  fs::path dir = fs::canonical(fs::path(sysClassTty_) / name / "device", ec);
  if (ec) return {};
  for (int up = 0; up < 4 && !dir.empty() && dir != dir.root_path(); ++up, dir = dir.parent_path()) {
    std::string product = Attribute(dir / "product");
    if (product.empty()) continue;
    std::string maker = Attribute(dir / "manufacturer");
    return maker.empty() || product.find(maker) != std::string::npos ? product : product + ", " + maker;
  }
  return {};
}

}  // namespace talonex
