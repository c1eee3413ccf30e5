// The rich-text journal view: a version-0 decoder whose record handlers write one coloured line per
// record into the view, each opening with a bold label.
#pragma once

#include <string>
#include <string_view>

#include "DecodeJournalVer0.h"
#include "RegionalSettings.h"
#include "RichView.h"

namespace talonex {

class TDecodeJournalVer0ToRichText : public TDecodeJournalVer0 {
 public:
  static constexpr const char* StaticClassName = "TDecodeJournalVer0ToRichText";
  const char* ClassName() const noexcept override { return StaticClassName; }

  TRichView* OutEdit = nullptr;  // borrowed: the view that Decode clears and fills
  // Numbers and dates in the view follow these (the user's unless a caller sets others).
  TRegionalSettings Regional = TRegionalSettings::User();

  // Empties the view and fills it from the whole archive; painting is off during the walk. Whether
  // the walk ends normally or by an error, painting is back on, the caret is at the start and the
  // scroll bars are renewed; the error then passes on.
  void Decode() override;

  // The text at the very end of the view in the colour and style set just before.
  void AppendText(std::string_view utf8);

 protected:
  void DoHeader(const RJHeader& rec) override;
  void DoBonHeader(const RJBonHeader& rec) override;
  void DoItemSell(const RJItemSell& rec) override;
  void DoDiscountSurcharge(const RJDiscountSurcharge& rec) override;
  void DoPayment(const RJPayment& rec) override;

 private:
  void WriteLine(TColor color, std::string_view label, std::string_view text);
  std::string line_;  // scratch text, reused from record to record
};

}  // namespace talonex
