/*
 * Searches a list without regard to case and keeps the in-memory list sorted on request.
 */
#include "SettingList.h"

#include "Platform.h"
#include "PortList.h"

namespace talonex {

int TSettingList::IndexOfText(const std::string& text) const {
  std::string wanted = UpperCaseText(text);
  for (size_t i = 0; i < Count(); ++i) {
    if (UpperCaseText(Item(i)) == wanted) return static_cast<int>(i);
  }
  return -1;
}

void TMemorySettingList::Clear() {
  items_.clear();
  index_ = -1;
}

void TMemorySettingList::Add(const std::string& text) {
  items_.push_back(text);
  if (sorted_) SortPortNames(items_);
}

void TMemorySettingList::SetSorted(bool sorted) {
  sorted_ = sorted;
  if (sorted_) {
    // The selection is a position, so its text is taken before sorting and looked up after; the
    // old index could point at another entry.
    std::string selected = Text();
    SortPortNames(items_);
    if (index_ >= 0) index_ = IndexOfText(selected);
  }
}

}  // namespace talonex
