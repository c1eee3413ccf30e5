// The receipt text export (.rcp): one semicolon-separated line per archive record. Numbers use "."
// whatever the user's regional settings. The lines are gathered in a buffer of the renderer and go to
// OutFile (straight into the file being saved) or, without one, to OutStream.
#pragma once

#include <memory>

#include "DecodeJournalVer0.h"

namespace talonex {

class TSaveFile;

// (The class name is spelled so.)
class TDecodeJouralVer0ToRCP : public TDecodeJournalVer0 {
 public:
  static constexpr const char* StaticClassName = "TDecodeJouralVer0ToRCP";
  const char* ClassName() const noexcept override { return StaticClassName; }

  // Borrowed: when set, the lines are written into this file instead of OutStream, so that a large
  // export is never held in memory. The caller commits the file after a successful Decode.
  TSaveFile* OutFile = nullptr;

  // The inherited walk; OutStream or OutFile must be set as well as InStream. When the walk fails,
  // the lines of the records before the failing one are in OutStream (OutFile is then abandoned by
  // its owner anyway).
  void Decode() override;

 protected:
  void DoHeader(const RJHeader& rec) override;
  void DoBonHeader(const RJBonHeader& rec) override;
  void DoItemSell(const RJItemSell& rec) override;
  void DoDiscountSurcharge(const RJDiscountSurcharge& rec) override;
  void DoPayment(const RJPayment& rec) override;

 private:
  // Room for the longest line with `text` bytes of free text at the end of the buffer, passing the
  // full part on first.
  char* LineStart(size_t text = 0);
  void LineEnd(char* end) { used_ = static_cast<size_t>(end - buffer_.get()); }
  void Flush();

  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
};

}  // namespace talonex
