#include "JournalExport.h"

#include <charconv>

#include "DecodeJournalVer0ToCsv.h"
#include "DecodeJournalVer0ToJsonl.h"
#include "DecodeJournalVer0ToOverview.h"
#include "DecodeJournalVer0ToRCP.h"
#include "Exception.h"
#include "SaveFile.h"

namespace talonex {

void TDecodeJournalVer0ToFile::Decode() {
  // Every piece goes out: a missing output is reported before anything is read.
  if (!OutStream && !OutFile) throw Exception(std::string(ClassName()) + ": Stream not assigned !");
  // The text grows as it comes (a small journal takes little room) and goes out in pieces of about
  // kFlushSize.
  out_.clear();
  try {
    BeginOutput();
    TDecodeJournalVer0::Decode();
    EndOutput();
  } catch (...) {
    // What was rendered before the failing record stays in the stream; a file is abandoned by its owner.
    if (!OutFile) Flush();
    out_ = std::string();
    throw;
  }
  Flush();
  out_ = std::string();
}

void TDecodeJournalVer0ToFile::Flush() {
  if (out_.empty()) return;
  if (OutFile)
    OutFile->Write(out_.data(), out_.size());
  else
    OutStream->Write(out_.data(), out_.size());
  out_.clear();
}

void AppendInt(std::string& out, int64_t value) {
  // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
  // room.
  char buf[24];
  char* end = std::to_chars(buf, buf + sizeof buf, value).ptr;
  out.append(buf, static_cast<size_t>(end - buf));
}

void AppendIsoDateTime(std::string& out, const TDateTime& dt, char between) {
  auto two = [&out](int v) {
    out.push_back(static_cast<char>('0' + v / 10 % 10));
    out.push_back(static_cast<char>('0' + v % 10));
  };
  // 2024 gives 20 here and 24 next; two() keeps only the last two digits of its argument.
  two(dt.Year / 100);
  two(dt.Year % 100);
  out.push_back('-');
  two(dt.Month);
  out.push_back('-');
  two(dt.Day);
  out.push_back(between);
  two(dt.Hour);
  out.push_back(':');
  two(dt.Minute);
}

TDecodeJournalMainExport::TDecodeJournalMainExport(TExportFormat format) {
  switch (format) {
    case TExportFormat::Rcp:
      Decoders.push_back(TDecoderClass::Of<TDecodeJouralVer0ToRCP>());
      break;
    case TExportFormat::Csv:
      Decoders.push_back(TDecoderClass::Of<TDecodeJournalVer0ToCsv>());
      break;
    case TExportFormat::Jsonl:
      Decoders.push_back(TDecoderClass::Of<TDecodeJournalVer0ToJsonl>());
      break;
    case TExportFormat::Overview:
      Decoders.push_back(TDecoderClass::Of<TDecodeJournalVer0ToOverview>());
      break;
  }
}

void TDecodeJournalMainExport::SetupDecoder(TDecodeJournalBase& decoder) {
  decoder.InStream = InStream;
  decoder.OutStream = OutStream;
  if (auto* walk = dynamic_cast<TDecodeJournalVer0*>(&decoder)) walk->Parts = Parts;
  if (auto* rcp = dynamic_cast<TDecodeJouralVer0ToRCP*>(&decoder)) rcp->OutFile = OutFile;
  if (auto* file = dynamic_cast<TDecodeJournalVer0ToFile*>(&decoder)) file->OutFile = OutFile;
  if (auto* csv = dynamic_cast<TDecodeJournalVer0ToCsv*>(&decoder)) csv->DecimalSeparator = DecimalSeparator;
  if (auto* overview = dynamic_cast<TDecodeJournalVer0ToOverview*>(&decoder)) {
    overview->Translate = Translate;
    overview->Sink = OverviewSink;
  }
}

}  // namespace talonex
