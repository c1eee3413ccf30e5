// The export's front end: checks the archive header and runs the version-0 export renderer from
// InStream into OutStream. Both streams are borrowed.
#pragma once

#include "DecodeJournalMain.h"

namespace talonex {

class TDecodeJournalMainToRCP : public TDecoderStartBase {
 public:
  TDecodeJournalMainToRCP();

  TByteStream* OutStream = nullptr;  // receives the receipt text export

 protected:
  void SetupDecoder(TDecodeJournalBase& decoder) override;
};

}  // namespace talonex
