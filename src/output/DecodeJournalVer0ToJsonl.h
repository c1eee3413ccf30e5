// Every record as JSON Lines (.jsonl): one JSON object per record in archive order, UTF-8 without a
// byte-order mark, LF line ends. Every object has "kind" and "offset" (the record's byte offset in the
// archive); money and quantities are strings holding the exact decimal, other numbers JSON integers.
// A journal of several files (Parts) is the files' own exports one after the other, each archive
// header naming its file ("file"); the offsets are those in that file.
#pragma once

#include <string>
#include <string_view>

#include "JournalExport.h"

namespace talonex {

class TDecodeJournalVer0ToJsonl : public TDecodeJournalVer0ToFile {
 public:
  static constexpr const char* StaticClassName = "TDecodeJournalVer0ToJsonl";
  const char* ClassName() const noexcept override { return StaticClassName; }

 protected:
  void DoHeader(const RJHeader& rec) override;
  void DoBonHeader(const RJBonHeader& rec) override;
  void DoItemSell(const RJItemSell& rec) override;
  void DoDiscountSurcharge(const RJDiscountSurcharge& rec) override;
  void DoPayment(const RJPayment& rec) override;

 private:
  void Begin(const char* kind);
  void Key(const char* key);
  void Int(const char* key, int64_t value);
  void Bool(const char* key, bool value);
  void Exact(const char* key, int64_t units, int decimals);
  void End();

  int32_t docNo_ = 0;  // of the latest receipt header
  std::string name_;   // scratch: an item name in UTF-8
};

// Appends the text as a JSON string (quotes, backslashes and control characters escaped).
void AppendJsonString(std::string& out, std::string_view utf8);

}  // namespace talonex
