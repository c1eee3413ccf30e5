// The export's front end: checks the archive header and runs the version-0 export renderer from
// InStream into OutFile, or OutStream without one. All borrowed.
#pragma once

#include "DecodeJournalMain.h"

namespace talonex {

class TSaveFile;

class TDecodeJournalMainToRCP : public TDecoderStartBase {
 public:
  TDecodeJournalMainToRCP();

  TByteStream* OutStream = nullptr;  // receives the receipt text export
  TSaveFile* OutFile = nullptr;      // when set, receives it instead (the caller commits it)

 protected:
  void SetupDecoder(TDecodeJournalBase& decoder) override;
};

}  // namespace talonex
