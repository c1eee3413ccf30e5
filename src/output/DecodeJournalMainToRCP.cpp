/*
 * Ties the inherited start-up logic to the version-0 receipt renderer: registers that decoder
 * class and hands the decoder its streams and output file.
 */
#include "DecodeJournalMainToRCP.h"

#include "DecodeJournalVer0ToRCP.h"

namespace talonex {

TDecodeJournalMainToRCP::TDecodeJournalMainToRCP() {
  Decoders.push_back(TDecoderClass::Of<TDecodeJouralVer0ToRCP>());
}

void TDecodeJournalMainToRCP::SetupDecoder(TDecodeJournalBase& decoder) {
  decoder.InStream = InStream;
  decoder.OutStream = OutStream;
  // Only the receipt renderer has OutFile, hence the cast.
  if (auto* rcp = dynamic_cast<TDecodeJouralVer0ToRCP*>(&decoder)) rcp->OutFile = OutFile;
}

}  // namespace talonex
