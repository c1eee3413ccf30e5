// The export renderers walking archive bytes directly, whatever their header says: the road of the
// fuzz targets that feed archives to the export. Every format's renderer walks the same bytes: the
// receipt text, the sales table (under both decimal separators), JSON Lines and the overview. Failing
// with one of our errors is a fine end; any other exception, or a crash, is a finding.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "ByteStream.h"
#include "DecodeJournalVer0ToCsv.h"
#include "DecodeJournalVer0ToJsonl.h"
#include "DecodeJournalVer0ToOverview.h"
#include "DecodeJournalVer0ToRCP.h"
#include "Exception.h"

namespace talonex::fuzz {

template <class TRenderer>
void Walk(TByteStream& in, void (*setup)(TRenderer&) = nullptr) {
  in.Seek(0);
  TByteStream out;
  TRenderer decoder;
  decoder.InStream = &in;
  decoder.OutStream = &out;
  if (setup) setup(decoder);
  try {
    decoder.Decode();
  } catch (const Exception&) {
  }
}

inline void WalkExport(std::vector<uint8_t> archive) {
  TByteStream in(std::move(archive));
  Walk<TDecodeJouralVer0ToRCP>(in);
  Walk<TDecodeJournalVer0ToCsv>(in);
  Walk<TDecodeJournalVer0ToCsv>(in, [](TDecodeJournalVer0ToCsv& csv) { csv.DecimalSeparator = ','; });
  Walk<TDecodeJournalVer0ToJsonl>(in);
  Walk<TDecodeJournalVer0ToOverview>(in);
}

}  // namespace talonex::fuzz
