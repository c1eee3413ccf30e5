// The export tests' way of running the export's front end: into a memory stream, keeping what it wrote
// before a failure and the failure's message.
#pragma once

#include <string>

#include "Exception.h"
#include "JournalExport.h"

namespace talonex {

struct TExported {
  std::string Text;
  std::string Error;
};

inline TExported RunExport(TDecodeJournalMainExport& converter) {
  TByteStream out;
  converter.OutStream = &out;
  TExported result;
  try {
    converter.Convert();
  } catch (const Exception& e) {
    result.Error = e.Message();
  }
  result.Text.assign(reinterpret_cast<const char*>(out.Data()), out.Size());
  return result;
}

}  // namespace talonex
