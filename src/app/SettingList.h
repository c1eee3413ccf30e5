// A pick-only drop-down list as the communication settings see it (the window's cbSpeed and cbPort).
// The window implements it over its own control; batch mode without a display and the tests use the
// list held in memory.
#pragma once

#include <string>
#include <vector>

namespace talonex {

class TSettingList {
 public:
  virtual ~TSettingList() = default;

  virtual void Clear() = 0;
  virtual void Add(const std::string& text) = 0;
  virtual size_t Count() const = 0;
  virtual std::string Item(size_t index) const = 0;
  // Selects an entry (-1: none). Selecting from code runs no change handler.
  virtual void SetItemIndex(int index) = 0;
  virtual int ItemIndex() const = 0;
  // Sorted lists keep their entries in text order without regard to case (COM1, COM10, COM2).
  virtual void SetSorted(bool sorted) = 0;
  // Rows shown when the list drops down.
  virtual void SetDropDownCount(int rows) = 0;

  // The selected entry's text; empty when none is selected.
  std::string Text() const {
    int i = ItemIndex();
    return i >= 0 && static_cast<size_t>(i) < Count() ? Item(static_cast<size_t>(i)) : std::string();
  }
  // Position of the first entry equal to text without regard to case, or -1.
  int IndexOfText(const std::string& text) const;
};

class TMemorySettingList : public TSettingList {
 public:
  void Clear() override;
  void Add(const std::string& text) override;
  size_t Count() const override { return items_.size(); }
  std::string Item(size_t index) const override { return items_.at(index); }
  void SetItemIndex(int index) override { index_ = index; }
  int ItemIndex() const override { return index_; }
  void SetSorted(bool sorted) override;
  void SetDropDownCount(int rows) override { dropDownCount_ = rows; }

  const std::vector<std::string>& Items() const { return items_; }
  bool Sorted() const { return sorted_; }
  int DropDownCount() const { return dropDownCount_; }

 private:
  std::vector<std::string> items_;
  int index_ = -1;
  bool sorted_ = false;
  int dropDownCount_ = 8;
};

}  // namespace talonex
