// The Telnet side of RFC 2217 over byte streams: what a server sends is taken apart into the journal's
// bytes and the negotiation, whatever pieces the network cuts it into, and the client's answers are
// exactly RFC 854/855's.
#include <gtest/gtest.h>

#include <vector>

#include "ComPortSession.h"

namespace talonex::testing {
namespace {

using namespace telnet;
using TBytes = std::vector<uint8_t>;

TBytes Cat(std::initializer_list<TBytes> parts) {
  TBytes out;
  for (const TBytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

TBytes Cmd(uint8_t verb, uint8_t option) {
  return {kIac, verb, option};
}

// IAC SB COM-PORT-OPTION command value IAC SE, the value's 0xFF doubled.
TBytes Sub(uint8_t command, TBytes value) {
  TBytes out = {kIac, kSb, kComPortOption, command};
  for (uint8_t b : value) {
    out.push_back(b);
    if (b == kIac) out.push_back(kIac);
  }
  return Cat({out, {kIac, kSe}});
}

TBytes Be32(uint32_t v) {
  return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
          static_cast<uint8_t>(v)};
}

// What the client asks for once the server takes the COM-PORT-OPTION.
TBytes LineSettings(uint32_t speed) {
  return Cat({Sub(kSetBaudRate, Be32(speed)), Sub(kSetDataSize, {8}), Sub(kSetParity, {kParityNone}),
              Sub(kSetStopSize, {kStopBits1}), Sub(kSetControl, {kControlNoFlowControl}),
              Sub(kSetControl, {kControlDtrOn}), Sub(kSetControl, {kControlRtsOff})});
}

// The server's confirmation of those settings.
TBytes Confirmed(uint32_t speed) {
  return Cat({Sub(kServerOffset + kSetBaudRate, Be32(speed)), Sub(kServerOffset + kSetDataSize, {8}),
              Sub(kServerOffset + kSetParity, {kParityNone}),
              Sub(kServerOffset + kSetStopSize, {kStopBits1})});
}

// What ser2net 4 sends on a telnet(rfc2217) accepter before anything else.
const TBytes kSer2netGreeting =
    Cat({Cmd(kWill, kSuppressGoAhead), Cmd(kDo, kSuppressGoAhead), Cmd(kWill, kEcho), Cmd(kDont, kEcho),
         Cmd(kDo, kBinary), Cmd(kWill, kBinary), Cmd(kDo, kComPortOption)});

struct TSessionCase {
  const char* name;
  int32_t speed;
  TBytes fromServer;
  TBytes data;     // the journal's bytes taken out
  TBytes replies;  // everything the client answers after its start
  TComPortSession::TState state;
  std::string failure;
};

void PrintTo(const TSessionCase& c, std::ostream* os) {
  *os << c.name;
}

struct TOutcome {
  TBytes data, replies;
  TComPortSession::TState state;
  std::string failure;
};

// Runs the server's bytes through a fresh session in pieces cut at `cuts` (ascending offsets).
TOutcome Feed(const TSessionCase& c, const std::vector<size_t>& cuts) {
  TComPortSession session(c.speed);
  session.Start();
  TOutcome out;
  size_t from = 0;
  auto feed = [&](size_t to) {
    session.Receive(std::span<const uint8_t>(c.fromServer.data() + from, to - from), out.data, out.replies);
    from = to;
  };
  for (size_t cut : cuts) feed(cut);
  feed(c.fromServer.size());
  out.state = session.State();
  out.failure = session.Failure();
  return out;
}

class ComPortSession : public ::testing::TestWithParam<TSessionCase> {};

TEST_P(ComPortSession, TakesTheStreamApartInAnyPieces) {
  const TSessionCase& c = GetParam();
  auto expect = [&](const TOutcome& out, const std::string& how) {
    EXPECT_EQ(out.data, c.data) << how;
    EXPECT_EQ(out.replies, c.replies) << how;
    EXPECT_EQ(out.state, c.state) << how;
    EXPECT_EQ(out.failure, c.failure) << how;
  };
  expect(Feed(c, {}), "whole");
  for (size_t cut = 1; cut < c.fromServer.size(); ++cut)
    expect(Feed(c, {cut}), "cut at " + std::to_string(cut));
  std::vector<size_t> everyByte;
  for (size_t cut = 1; cut < c.fromServer.size(); ++cut) everyByte.push_back(cut);
  expect(Feed(c, everyByte), "one byte at a time");
}

using St = TComPortSession::TState;

INSTANTIATE_TEST_SUITE_P(
    Streams, ComPortSession,
    ::testing::Values(
        // ser2net's greeting: the options asked for are acknowledged without an answer, ECHO is
        // refused, and the line is set once the server takes the COM-PORT-OPTION.
        TSessionCase{"Ser2netGreetingAndConfirmation",
                     115200,
                     Cat({kSer2netGreeting, Sub(kServerOffset + 7, {0}), Confirmed(115200),
                          Sub(kServerOffset + kSetControl, {kControlNoFlowControl}), TBytes{0x02, 0x13}}),
                     {0x02, 0x13},
                     Cat({Cmd(kDont, kEcho), LineSettings(115200)}),
                     St::Ready,
                     ""},
        // A journal's 0xFF bytes come doubled; a lone pair is one byte, several pairs as many.
        TSessionCase{"DoubledIacIsOneDataByte",
                     9600,
                     Cat({Cmd(kDo, kComPortOption), Confirmed(9600),
                          TBytes{0x01, kIac, kIac, kIac, kIac, kIac, kIac, 0x7F}}),
                     {0x01, 0xFF, 0xFF, 0xFF, 0x7F},
                     LineSettings(9600),
                     St::Ready,
                     ""},
        // Negotiation that the server starts in the middle of the data is answered and never
        // reaches it; one-byte commands (NOP, GA, data mark) and other options' subnegotiations drop out.
        TSessionCase{"UnaskedNegotiationInTheData",
                     38400,
                     Cat({Cmd(kDo, kComPortOption), Confirmed(38400), TBytes{0x10, 0x11}, Cmd(kDo, 24),
                          TBytes{0x12}, Cmd(kWill, 5), TBytes{kIac, 241, 0x13, kIac, 249, kIac, 242},
                          TBytes{kIac, kSb, 24, 1, kIac, kSe}, TBytes{0x14}, Cmd(kWill, kSuppressGoAhead),
                          Cmd(kDo, kBinary), Cmd(kWill, 5), Cmd(kDont, 24), TBytes{0x15}}),
                     {0x10, 0x11, 0x12, 0x13, 0x14, 0x15},
                     Cat({LineSettings(38400), Cmd(kWont, 24), Cmd(kDont, 5), Cmd(kDont, 5)}),
                     St::Ready,
                     ""},
        // An option the client has is turned off when the server asks, once; a refusal of what the
        // client asked for needs no answer.
        TSessionCase{
            "OptionsTurnedOffAndRefused",
            38400,
            Cat({Cmd(kWill, kBinary), Cmd(kWont, kBinary), Cmd(kWont, kBinary), Cmd(kWont, kSuppressGoAhead),
                 Cmd(kDo, kSuppressGoAhead), Cmd(kDont, kSuppressGoAhead), Cmd(kDont, kSuppressGoAhead)}),
            {},
            Cat({Cmd(kDont, kBinary), Cmd(kWont, kSuppressGoAhead)}),
            St::Negotiating,
            ""},
        // A speed with a 0xFF byte goes out doubled and comes back so.
        TSessionCase{"SpeedWithAnIacByte",
                     0x1FF,
                     Cat({Cmd(kDo, kComPortOption), Confirmed(0x1FF)}),
                     {},
                     LineSettings(0x1FF),
                     St::Ready,
                     ""},
        TSessionCase{"SpeedRefused",
                     115200,
                     Cat({Cmd(kDo, kComPortOption), Confirmed(9600), TBytes{0x01}}),
                     {0x01},
                     LineSettings(115200),
                     St::Failed,
                     "the server set the speed to 9600 instead of 115200"},
        TSessionCase{"DataBitsRefused",
                     9600,
                     Cat({Cmd(kDo, kComPortOption), Sub(kServerOffset + kSetBaudRate, Be32(9600)),
                          Sub(kServerOffset + kSetDataSize, {7})}),
                     {},
                     LineSettings(9600),
                     St::Failed,
                     "the server set 7 data bits instead of 8"},
        TSessionCase{"ParityRefused",
                     9600,
                     Cat({Cmd(kDo, kComPortOption), Sub(kServerOffset + kSetParity, {3})}),
                     {},
                     LineSettings(9600),
                     St::Failed,
                     "the server did not set \"no parity\""},
        TSessionCase{"StopBitsRefused",
                     9600,
                     Cat({Cmd(kDo, kComPortOption), Sub(kServerOffset + kSetStopSize, {2})}),
                     {},
                     LineSettings(9600),
                     St::Failed,
                     "the server did not set 1 stop bit"},
        // A Telnet server without RFC 2217.
        TSessionCase{"ComPortOptionRefused",
                     9600,
                     Cat({Cmd(kDont, kComPortOption), TBytes{0x41}}),
                     {0x41},
                     {},
                     St::Failed,
                     "the server does not set the line (it refuses RFC 2217's COM-PORT-OPTION)"},
        // A subnegotiation longer than any answer is dropped whole; the data after it is kept.
        TSessionCase{"OverlongSubNegotiationDropped",
                     9600,
                     Cat({Cmd(kDo, kComPortOption), Sub(kServerOffset + kSetBaudRate, TBytes(100, 0x25)),
                          TBytes{0x42}}),
                     {0x42},
                     LineSettings(9600),
                     St::Negotiating,
                     ""},
        // A subnegotiation cut short by another command ends there; that command counts.
        TSessionCase{
            "SubNegotiationEndedByACommand",
            9600,
            Cat({TBytes{kIac, kSb, kComPortOption, kServerOffset + 7, 0}, Cmd(kWill, 5), TBytes{0x43}}),
            {0x43},
            Cmd(kDont, 5),
            St::Negotiating,
            ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ComPortSessionStart, AsksForBinaryAndTheComPortOption) {
  TComPortSession session(9600);
  EXPECT_EQ(session.Start(),
            Cat({Cmd(kWill, kBinary), Cmd(kWill, kSuppressGoAhead), Cmd(kWill, kComPortOption),
                 Cmd(kDo, kBinary), Cmd(kDo, kSuppressGoAhead)}));
  EXPECT_EQ(session.State(), St::Negotiating);
}

}  // namespace
}  // namespace talonex::testing
