// The export road over any bytes, in every format: the front end (header check, decoder by version)
// and, so that the records are reached whatever the header says, the renderers walking the bytes
// directly.
// Every failure must be one of our errors.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ByteStream.h"
#include "DecodeJournalMainToRCP.h"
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

  // Item names keep what the register's bytes translate to, 0x00 and control characters included.
  fuzz::WalkExport(std::move(bytes));
  return 0;
}
