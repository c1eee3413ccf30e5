/*
 * Turns the state of a download into the four fields of the status window. The count of received
 * bytes splits the work: with none, the texts tell the user to start the register and where the
 * program waits; from the first byte on, they report progress. Nothing is kept between calls.
 */
#include "DownloadWords.h"

#include <cstdio>

#include "Exception.h"

namespace talonex {

// Three significant digits drop trailing zeros: 1500 ms gives "1.5" and 2000 ms gives "2".
std::string SecondsText(std::chrono::milliseconds time, char decimalSeparator) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3g", static_cast<double>(time.count()) / 1000.0);
  std::string s = text;
  for (char& c : s)
    if (c == '.') c = decimalSeparator;
  return s;
}

TDownloadWords DownloadWords(const TDownloadProgress& progress,
                             const std::function<std::string(const char*)>& translate, char decimalSeparator) {
  using std::chrono::duration_cast;
  using std::chrono::seconds;
  TDownloadWords words;
  const bool received = progress.Bytes > 0;
  // The cast cuts to whole seconds, so 2900 ms shows as "2".
  const std::string waited = std::to_string(duration_cast<seconds>(progress.Waited).count());
  // The bar also stops when the download ends without a byte.
  words.Busy = !received && progress.State != TDownloadProgress::TState::Ended;
  if (!received) {
    words.Instruction = translate("Start the journal transmission on the register now.");
    // A network port: where the download connects and waits.
    if (progress.State == TDownloadProgress::TState::Connecting)
      words.Status = FillPlaceholders(translate("Connecting to %1"), {progress.Network});
    else if (!progress.Network.empty())
      words.Status = FillPlaceholders(translate("Waiting for the journal transmission from %1"), {progress.Network});
    else
      words.Status = translate("Waiting for the journal transmission");
    words.Wait = FillPlaceholders(translate("Waiting %1 s; the register has %2 s to start sending."),
                                  {waited, std::to_string(duration_cast<seconds>(progress.Allowed.FirstByteWait).count())});
    return words;
  }
  words.Instruction = translate("The register is sending the journal.");
  words.Status = FillPlaceholders(translate(progress.Bytes == 1 ? "Received %1 byte" : "Received %1 bytes"),
                                  {std::to_string(progress.Bytes)});
  // The end silence goes through SecondsText because whole seconds would cut 1500 ms to "1".
  words.Wait = FillPlaceholders(translate("%1 s; the download ends %2 s after the last byte."),
                                {waited, SecondsText(progress.Allowed.EndSilence, decimalSeparator)});
  return words;
}

}  // namespace talonex
