// The export road over any bytes, in every format: the front end (header check, decoder by version),
// the same bytes as several files, and, so that the records are reached whatever the header says, the
// renderers walking the bytes directly.
// Every failure must be one of our errors.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ByteStream.h"
#include "DecodeJournalMainToRCP.h"
#include "DecodeJournalVer0.h"
#include "Exception.h"
#include "FuzzUtil.h"
#include "JournalExport.h"
#include "WalkExport.h"

using namespace talonex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);

  {
    TByteStream in(bytes);
    TByteStream out;
    TDecodeJournalMainToRCP front;
    front.InStream = &in;
    front.OutStream = &out;
    try {
      front.GetEcrId();
      FUZZ_CHECK(in.Position() == 0);  // the header check leaves the stream where it was
      front.Convert();
      FUZZ_CHECK(in.Position() == in.Size());
    } catch (const Exception&) {
    }
  }
  for (TExportFormat format : {TExportFormat::Csv, TExportFormat::Jsonl, TExportFormat::Overview}) {
    TByteStream in(bytes);
    TByteStream out;
    TDecodeJournalMainExport front(format);
    front.InStream = &in;
    front.OutStream = &out;
    try {
      front.Convert();
      FUZZ_CHECK(in.Position() == in.Size());
    } catch (const Exception&) {
    }
  }

  // The same bytes as several files, cut before each archive header: each is walked as an archive of
  // its own (the sales table and the overview then look at what the files share), and the receipt
  // text is the files' own one after the other.
  std::vector<TByteStream> files;
  for (size_t at = 0; at < bytes.size();) {
    size_t end = at + kRecordSize;
    while (end < bytes.size() && bytes[end] != kCmdHeader) end += kRecordSize;
    end = std::min(end, bytes.size());
    files.emplace_back(std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                            bytes.begin() + static_cast<std::ptrdiff_t>(end)));
    at = end;
  }
  if (files.size() > 1) {
    for (TExportFormat format : {TExportFormat::Rcp, TExportFormat::Csv, TExportFormat::Jsonl, TExportFormat::Overview}) {
      std::vector<TArchivePart> parts;
      for (TByteStream& file : files) {
        file.Seek(0);
        parts.push_back({"day.bin", &file});
      }
      TByteStream out;
      TDecodeJournalMainExport front(format);
      front.InStream = parts.front().Stream;
      front.Parts = parts;
      front.OutStream = &out;
      bool converted = false;
      try {
        front.Convert();
        converted = true;
      } catch (const Exception&) {
      }
      if (format != TExportFormat::Rcp || !converted) continue;
      // (Alone, a file's header is checked for its version too; a program checks each file's before.)
      std::vector<uint8_t> own;
      try {
        for (TByteStream& file : files) {
          file.Seek(0);
          TByteStream alone;
          TDecodeJournalMainExport single(TExportFormat::Rcp);
          single.InStream = &file;
          single.OutStream = &alone;
          single.Convert();
          own.insert(own.end(), alone.Bytes().begin(), alone.Bytes().end());
        }
      } catch (const Exception&) {
        continue;
      }
      FUZZ_CHECK(std::vector<uint8_t>(out.Bytes().begin(), out.Bytes().end()) == own);
    }
  }

  // Item names keep what the register's bytes translate to, 0x00 and control characters included.
  fuzz::WalkExport(std::move(bytes));
  return 0;
}
