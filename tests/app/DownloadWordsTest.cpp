// What the download's status window says, made from where the download stands: one table for both
// windows (the faces only show the words).
#include "DownloadWords.h"

#include <gtest/gtest.h>

namespace talonex {
namespace {

using namespace std::chrono_literals;
using TState = TDownloadProgress::TState;

// Every row sets the progress by hand, the time waited included, so the test neither sleeps nor
// opens a port.
TEST(DownloadWords, FromWhereTheDownloadStands) {
  struct TCase {
    const char* Name;
    TState State;
    size_t Bytes;
    // Expected texts show Waited cut down to whole seconds (4999ms reads "4 s"), while EndSilence
    // keeps its fraction: 1500ms reads "1,5 s" and 1000ms just "1 s".
    std::chrono::milliseconds Waited, EndSilence;
    // Three texts and a flag, which is true in the Waiting and Connecting rows and false once
    // bytes arrive or the download has ended, even with 0 bytes.
    TDownloadWords Words;
  };
  const TCase cases[] = {
      {"AtTheStart", TState::Waiting, 0, 0ms, 1000ms,
       {"Start the journal transmission on the register now.", "Waiting for the journal transmission",
        "Waiting 0 s; the register has 10 s to start sending.", true}},
      {"SecondsWaitedAreWhole", TState::Waiting, 0, 4999ms, 1000ms,
       {"Start the journal transmission on the register now.", "Waiting for the journal transmission",
        "Waiting 4 s; the register has 10 s to start sending.", true}},
      {"OneByte", TState::Receiving, 1, 6000ms, 1500ms,
       {"The register is sending the journal.", "Received 1 byte",
        "6 s; the download ends 1,5 s after the last byte.", false}},
      {"ManyBytes", TState::Receiving, 486, 7000ms, 1000ms,
       {"The register is sending the journal.", "Received 486 bytes",
        "7 s; the download ends 1 s after the last byte.", false}},
      {"ConnectingToANetworkPort", TState::Connecting, 0, 1000ms, 1000ms,
       {"Start the journal transmission on the register now.", "Connecting to socket://10.0.0.5:4001",
        "Waiting 1 s; the register has 10 s to start sending.", true}},
      {"WaitingOnANetworkPort", TState::Waiting, 0, 2000ms, 1000ms,
       {"Start the journal transmission on the register now.",
        "Waiting for the journal transmission from socket://10.0.0.5:4001",
        "Waiting 2 s; the register has 10 s to start sending.", true}},
      {"EndedWithoutAByte", TState::Ended, 0, 10000ms, 1000ms,
       {"Start the journal transmission on the register now.", "Waiting for the journal transmission",
        "Waiting 10 s; the register has 10 s to start sending.", false}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Made anew for each row, so a Network set for one row cannot leak into the next.
    TDownloadProgress progress;
    progress.State = c.State;
    progress.Bytes = c.Bytes;
    progress.Waited = c.Waited;
    progress.Allowed.EndSilence = c.EndSilence;
    // The row's name is input here: a name holding "Network", in this case, gets the address its
    // expected text repeats, so renaming such a row can make it fail.
    if (std::string(c.Name).find("Network") != std::string::npos) progress.Network = "socket://10.0.0.5:4001";
    // The lambda hands the English back untranslated, and ',' is the decimal separator seen in
    // "1,5 s".
    EXPECT_EQ(DownloadWords(progress, [](const char* english) { return std::string(english); }, ','), c.Words);
  }
}

}  // namespace
}  // namespace talonex
