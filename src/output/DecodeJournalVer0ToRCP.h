// The receipt text export (.rcp): one semicolon-separated line per archive record, written to
// OutStream as each record is decoded. Numbers use "." whatever the user's regional settings.
#pragma once

#include "DecodeJournalVer0.h"

namespace talonex {

// (The class name is spelled so.)
class TDecodeJouralVer0ToRCP : public TDecodeJournalVer0 {
 public:
  static constexpr const char* StaticClassName = "TDecodeJouralVer0ToRCP";
  const char* ClassName() const noexcept override { return StaticClassName; }

  // The inherited walk; OutStream must be set as well as InStream.
  void Decode() override;

 protected:
  void DoHeader(const RJHeader& rec) override;
  void DoBonHeader(const RJBonHeader& rec) override;
  void DoItemSell(const RJItemSell& rec) override;
  void DoDiscountSurcharge(const RJDiscountSurcharge& rec) override;
  void DoPayment(const RJPayment& rec) override;
};

}  // namespace talonex
