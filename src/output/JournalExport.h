// The export's formats and their front end. Besides the receipt text format (.rcp), a journal is
// exported as a sales table for spreadsheets (.csv), as every record in JSON Lines (.jsonl), or as an
// overview of what it holds (a text report). Every format is a renderer over the same version-0 walk;
// the front end checks the archive header and picks the renderer of the archive's version.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "DecodeJournalMain.h"
#include "DecodeJournalVer0.h"

namespace talonex {

class TSaveFile;
class TOverviewSink;

enum class TExportFormat { Rcp, Csv, Jsonl, Overview };

// A renderer whose text goes out in pieces: gathered in a buffer, then written to OutFile (straight
// into the file being saved) or, without one, to OutStream.
class TDecodeJournalVer0ToFile : public TDecodeJournalVer0 {
 public:
  // Borrowed: when set, the text goes into this file instead of OutStream. The caller commits it
  // after a successful Decode.
  TSaveFile* OutFile = nullptr;

  // The walk between BeginOutput and EndOutput. When it fails, what was rendered before the failing
  // record is in OutStream (OutFile is then abandoned by its owner anyway).
  void Decode() override;

 protected:
  // What stands before the first record and after the last.
  virtual void BeginOutput() {}
  virtual void EndOutput() {}

  // The text in the making; handlers append to it and call Written() after each record.
  std::string& Out() { return out_; }
  void Written() {
    if (out_.size() >= kFlushSize) Flush();
  }

 private:
  static constexpr size_t kFlushSize = 256 * 1024;
  void Flush();
  std::string out_;
};

// Appends an integer in decimal.
void AppendInt(std::string& out, int64_t value);
// Appends YYYY-MM-DD, the separator, HH:MM.
void AppendIsoDateTime(std::string& out, const TDateTime& dt, char between);

// The export's front end for one format: checks the archive header, creates the format's renderer for
// the archive's version, hands it the streams and runs it. InStream, and OutStream or OutFile, are
// borrowed. A journal of several files gives them in Parts (each checked as an archive beforehand),
// InStream being the first one's.
class TDecodeJournalMainExport : public TDecoderStartBase {
 public:
  explicit TDecodeJournalMainExport(TExportFormat format);

  TByteStream* OutStream = nullptr;
  TSaveFile* OutFile = nullptr;
  std::vector<TArchivePart> Parts;
  // The sales table's decimal separator (the user's); its field separator follows from it.
  char DecimalSeparator = '.';
  // The overview's labels in the user's language; empty: English.
  std::function<std::string(const char* english)> Translate;
  // Borrowed: where the overview's records go instead of its text.
  TOverviewSink* OverviewSink = nullptr;

 protected:
  void SetupDecoder(TDecodeJournalBase& decoder) override;
};

}  // namespace talonex
