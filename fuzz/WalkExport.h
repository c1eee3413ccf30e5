// The export renderer walking archive bytes directly, whatever their header says: the road of the
// fuzz targets that feed archives to the export. Failing with one of our errors is a fine end; any
// other exception, or a crash, is a finding.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "ByteStream.h"
#include "DecodeJournalVer0ToRCP.h"
#include "Exception.h"

namespace talonex::fuzz {

inline void WalkExport(std::vector<uint8_t> archive) {
  TByteStream in(std::move(archive));
  TByteStream out;
  TDecodeJouralVer0ToRCP decoder;
  decoder.InStream = &in;
  decoder.OutStream = &out;
  try {
    decoder.Decode();
  } catch (const Exception&) {
  }
}

}  // namespace talonex::fuzz
