#include "DecodeJournalMainToRCP.h"

#include "DecodeJournalVer0ToRCP.h"

namespace talonex {

TDecodeJournalMainToRCP::TDecodeJournalMainToRCP() {
  Decoders.push_back(TDecoderClass::Of<TDecodeJouralVer0ToRCP>());
}

void TDecodeJournalMainToRCP::SetupDecoder(TDecodeJournalBase& decoder) {
  decoder.InStream = InStream;
  decoder.OutStream = OutStream;
}

}  // namespace talonex
