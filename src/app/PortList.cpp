/*
 * Sorts port names by their ASCII upper-case forms; names differing only in case keep their order.
 */
#include "PortList.h"

#include <algorithm>

#include "Platform.h"

namespace talonex {

void SortPortNames(std::vector<std::string>& names) {
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return UpperCaseAscii(a) < UpperCaseAscii(b);
  });
}

}  // namespace talonex
