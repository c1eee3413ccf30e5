/*
 * Puts the setting list interface over a combo box that it refers to and does not own, so the box
 * must outlive it. The box itself stores the entries; the only state here is the sorted flag,
 * which makes Add and SetSorted re-sort.
 */
#include "ComboSettingList.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <vector>

#include "PortList.h"

namespace talonex {

void TComboSettingList::Clear() {
  box_.clear();
}

void TComboSettingList::Add(const std::string& text) {
  box_.addItem(QString::fromStdString(text));
  // Sorting moves entries, so an index taken before an Add may name another entry after it.
  if (sorted_) Sort();
}

size_t TComboSettingList::Count() const {
  return static_cast<size_t>(box_.count());
}

std::string TComboSettingList::Item(size_t index) const {
  return box_.itemText(static_cast<int>(index)).toStdString();
}

void TComboSettingList::SetItemIndex(int index) {
  box_.setCurrentIndex(index);
}

int TComboSettingList::ItemIndex() const {
  return box_.currentIndex();
}

void TComboSettingList::SetSorted(bool sorted) {
  sorted_ = sorted;
  if (sorted_) Sort();
}

void TComboSettingList::SetDropDownCount(int rows) {
  box_.setMaxVisibleItems(rows);
}

// Text order without regard to case (COM1, COM10, COM2); the selected entry stays selected.
void TComboSettingList::Sort() {
  std::vector<std::string> items;
  for (size_t i = 0; i < Count(); ++i) items.push_back(Item(i));
  std::string selected = Text();
  bool hadSelection = ItemIndex() >= 0;
  SortPortNames(items);
  QSignalBlocker quiet(&box_);
  box_.clear();
  for (const std::string& item : items) box_.addItem(QString::fromStdString(item));
  // Qt selects the first entry added to an empty pick-only box, so "nothing selected" has to be
  // put back as -1.
  box_.setCurrentIndex(hadSelection ? box_.findText(QString::fromStdString(selected), Qt::MatchExactly) : -1);
}

}  // namespace talonex
