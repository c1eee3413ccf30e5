// What a serial device server sends over RFC 2217: any bytes, cut into pieces anywhere. The session
// must take the same data out and give the same answers however the stream is cut, never more data
// than came, and answer nothing but Telnet commands and its own line settings.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "ComPortSession.h"
#include "FuzzUtil.h"

using namespace talonex;

namespace {

struct TOutcome {
  std::vector<uint8_t> Data, Replies;
  TComPortSession::TState State;
};

// The stream in pieces of the sizes the cuts give (1 to 16 bytes, over and over).
TOutcome Run(std::span<const uint8_t> stream, std::span<const uint8_t> cuts) {
  TComPortSession session(115200);
  session.Start();
  TOutcome out;
  size_t at = 0, cut = 0;
  while (at < stream.size()) {
    size_t piece = cuts.empty() ? stream.size() : 1 + cuts[cut++ % cuts.size()] % 16;
    piece = std::min(piece, stream.size() - at);
    session.Receive(stream.subspan(at, piece), out.Data, out.Replies);
    at += piece;
  }
  out.State = session.State();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first bytes say where to cut, the rest is the stream.
  size_t cutCount = size > 0 ? data[0] % 8 : 0;
  if (size < 1 + cutCount) return 0;
  std::span<const uint8_t> cuts(data + 1, cutCount), stream(data + 1 + cutCount, size - 1 - cutCount);
  TOutcome whole = Run(stream, {});
  TOutcome pieces = Run(stream, cuts);
  FUZZ_CHECK(whole.Data == pieces.Data);
  FUZZ_CHECK(whole.Replies == pieces.Replies);
  FUZZ_CHECK(whole.State == pieces.State);
  FUZZ_CHECK(whole.Data.size() <= stream.size());
  // Every answer is a command (IAC verb option) or a subnegotiation of the COM-PORT-OPTION.
  const std::vector<uint8_t>& r = whole.Replies;
  for (size_t i = 0; i < r.size();) {
    FUZZ_CHECK(r[i] == telnet::kIac && i + 2 < r.size());
    if (r[i + 1] == telnet::kSb) {
      FUZZ_CHECK(r[i + 2] == telnet::kComPortOption);
      size_t end = i + 3;
      while (end + 1 < r.size() && !(r[end] == telnet::kIac && r[end + 1] == telnet::kSe))
        end += r[end] == telnet::kIac ? 2 : 1;
      FUZZ_CHECK(end + 1 < r.size());
      i = end + 2;
    } else {
      FUZZ_CHECK(r[i + 1] >= telnet::kWill);
      i += 3;
    }
  }
  return 0;
}
