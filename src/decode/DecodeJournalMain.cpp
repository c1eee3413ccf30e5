#include "DecodeJournalMain.h"

#include <cstring>

#include "Exception.h"

namespace talonex {

std::unique_ptr<TDecodeJournalBase> TDecoderStartBase::CreateDecoder() {
  if (!InStream) throw Exception("TDecoderStartBase: Stream not assigned !");
  uint8_t header[32];
  size_t got = InStream->Read(header, sizeof header);
  // Leave the stream where it was whatever the outcome: the caller positions it at the header.
  InStream->Seek(-static_cast<int64_t>(got), TSeekOrigin::Current);
  if (got < sizeof header) throw Exception("No enough data");
  if (header[0] != 0x10) throw Exception("Invalid header sign!");

  // Bytes 4-7: the format version, least significant byte first.
  uint32_t raw = static_cast<uint32_t>(header[4]) | static_cast<uint32_t>(header[5]) << 8 |
                 static_cast<uint32_t>(header[6]) << 16 | static_cast<uint32_t>(header[7]) << 24;
  int32_t version;
  std::memcpy(&version, &raw, sizeof version);

  for (const TDecoderClass& cls : Decoders)
    if (cls.DecoderVersion() == version) return cls.Create();
  throw Exception(Format("No such decoder! Version: %d", version));
}

int32_t TDecoderStartBase::GetEcrId() {
  std::unique_ptr<TDecodeJournalBase> decoder = CreateDecoder();
  SetupDecoder(*decoder);
  return decoder->GetEcrId();
}

void TDecoderStartBase::Convert() {
  std::unique_ptr<TDecodeJournalBase> decoder = CreateDecoder();
  SetupDecoder(*decoder);
  decoder->Decode();
}

}  // namespace talonex
