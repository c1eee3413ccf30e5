// The communication settings' lists over the window's pick-only drop-down lists (cbSpeed, cbPort).
// Selecting from code emits no `activated`, so no change handler runs; the window connects the
// handlers to `activated`, which only the user's pick emits.
#pragma once

#include <string>

#include "SettingList.h"

class QComboBox;

namespace talonex {

class TComboSettingList : public TSettingList {
 public:
  explicit TComboSettingList(QComboBox& box) : box_(box) {}

  void Clear() override;
  void Add(const std::string& text) override;
  size_t Count() const override;
  std::string Item(size_t index) const override;
  void SetItemIndex(int index) override;
  int ItemIndex() const override;
  void SetSorted(bool sorted) override;
  void SetDropDownCount(int rows) override;

 private:
  void Sort();

  QComboBox& box_;
  bool sorted_ = false;
};

}  // namespace talonex
