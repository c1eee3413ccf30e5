// What a download's status window says, made once for both windows from where the download stands
// (TDownloadProgress), never from the worker's texts: those stay what a batch job prints and the log
// keeps. `translate` gives a text of the status window (the translations' context
// "TSmallProgressForm") in the user's language.
#pragma once

#include <functional>
#include <string>

#include "ReadBytes.h"

namespace talonex {

struct TDownloadWords {
  std::string Instruction;  // what to do on the register, then that it is sending
  std::string Status;       // "Waiting for the journal transmission", "Received 486 bytes"
  std::string Wait;         // the time waited and the wait allowed
  bool Busy = true;         // the busy bar, until the first byte
  bool operator==(const TDownloadWords&) const = default;
};

TDownloadWords DownloadWords(const TDownloadProgress& progress,
                             const std::function<std::string(const char*)>& translate, char decimalSeparator);

// A time in seconds with up to three significant digits and the decimal separator ("1.5").
std::string SecondsText(std::chrono::milliseconds time, char decimalSeparator);

}  // namespace talonex
