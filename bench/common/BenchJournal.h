// The journal the view benchmarks open, the same for every face: an archive of any number of records
// (an archive header, then receipts of five records: receipt header, two sales, a discount, a
// payment), built once per size, and its render into a view with fixed regional settings.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ArchiveBuilder.h"
#include "ByteStream.h"
#include "DecodeJournalToRichText.h"
#include "RegionalSettings.h"
#include "RichView.h"

namespace talonex::bench {

inline const std::vector<uint8_t>& Archive(int64_t records) {
  static std::map<int64_t, std::vector<uint8_t>> archives;
  auto& archive = archives[records];
  if (archive.empty()) {
    std::string d;
    for (int i = 0; i < 1000; ++i) {
      d += "receipt ZReportNo=15 EcrLogNo=1 OperatorNo=2 DecPoint=2 BonNo=" + std::to_string(i % 10000) +
           " DocNo=" + std::to_string(i) + "\n";
      d += "sale Code=" + std::to_string(100000 + i) +
           " Name=\"ХЛЯБ\" St=1 Vat=2 Group=1 Price=1.20 Quantity=2\n";
      d += "sale Code=12 Name=MILK St=1 Vat=2 Group=3 Price=2.35 Quantity=1.5\n";
      d += "discount IsDiscount=1 TotalSum=5.92 Value=10.00\n";
      d += "payment NotLast=0 PayType=" + std::to_string(i % 10) +
           " Date=14.12.2005 Time=10:15 TotalSum=5.33 EnteredSum=10.00\n";
    }
    std::vector<uint8_t> block = BuildArchive(d);
    archive = BuildArchive("header ArchiveNo=7 EcrId=123");
    size_t size = static_cast<size_t>(records) * kRecordSize;
    archive.reserve(size);
    while (archive.size() < size)
      archive.insert(
          archive.end(), block.begin(),
          block.begin() + static_cast<std::ptrdiff_t>(std::min(size - archive.size(), block.size())));
  }
  return archive;
}

inline TRegionalSettings Settings() {
  TRegionalSettings s;
  s.ShortDateFormat = "%d.%m.%Y";
  s.LongTimeFormat = "%H:%M:%S";
  return s;
}

// The journal's render into the view, as the window shows an opened journal.
inline void Render(TRichView& view, int64_t records) {
  TByteStream stream(Archive(records));
  TDecodeJournalVer0ToRichText renderer;
  renderer.InStream = &stream;
  renderer.OutEdit = &view;
  renderer.Regional = Settings();
  renderer.Decode();
}

}  // namespace talonex::bench
