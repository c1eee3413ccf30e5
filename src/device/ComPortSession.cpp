/*
 * Receive runs a byte-by-byte parser that splits the server's stream into plain data, option verbs
 * and subnegotiations. Verbs go to Command, which tracks both sides of each option and sends the
 * line settings once the server agrees to COM-PORT-OPTION. Finished subnegotiations go to
 * SubNegotiation, which compares the server's answers with what was asked and moves the session to
 * Ready or Failed. Start belongs before the first Receive, since it marks the requests whose
 * answers Command then expects.
 */
#include "ComPortSession.h"

#include "Exception.h"

namespace talonex {

using namespace telnet;

namespace {

// A subnegotiation longer than this is none the client needs: the rest of it is dropped.
constexpr size_t kMaxSubNegotiation = 64;

// Which of the settings the server has confirmed.
constexpr uint8_t kBaudRateConfirmed = 1, kDataSizeConfirmed = 2, kParityConfirmed = 4,
                  kStopSizeConfirmed = 8;
// The four bits above together, 1 + 2 + 4 + 8. The control settings have no bit, so Ready does not
// wait for their answers.
constexpr uint8_t kAllConfirmed = 15;

void Put(std::vector<uint8_t>& out, std::initializer_list<uint8_t> bytes) {
  out.insert(out.end(), bytes);
}

// IAC SB COM-PORT-OPTION command value IAC SE, a 0xFF of the value doubled.
void PutSetting(std::vector<uint8_t>& out, uint8_t command, std::initializer_list<uint8_t> value) {
  Put(out, {kIac, kSb, kComPortOption, command});
  for (uint8_t b : value) {
    out.push_back(b);
    // A single 255 would be read as the start of a command: speed 65280 (bytes 0, 0, 255, 0) goes
    // out as 0, 0, 255, 255, 0.
    if (b == kIac) out.push_back(kIac);
  }
  Put(out, {kIac, kSe});
}

}  // namespace

TComPortSession::TComPortSession(int32_t speed) : speed_(speed) {}

bool TComPortSession::WantLocal(uint8_t option) {
  return option == kBinary || option == kSuppressGoAhead || option == kComPortOption;
}

// COM-PORT-OPTION is absent because the client is the side that performs it; a server's own WILL
// for it is answered with DONT.
bool TComPortSession::WantRemote(uint8_t option) {
  return option == kBinary || option == kSuppressGoAhead;
}

std::vector<uint8_t> TComPortSession::Start() {
  std::vector<uint8_t> out;
  for (uint8_t option : {kBinary, kSuppressGoAhead, kComPortOption}) {
    // WantYes marks a request under way: the server's DO then counts as its answer and gets no
    // reply, so the two sides do not acknowledge each other endlessly.
    options_[option].Local = TOption::WantYes;
    Put(out, {kIac, kWill, option});
  }
  for (uint8_t option : {kBinary, kSuppressGoAhead}) {
    options_[option].Remote = TOption::WantYes;
    Put(out, {kIac, kDo, option});
  }
  return out;
}

// The first reason is kept, and no later answer leads out of Failed.
void TComPortSession::Fail(std::string why) {
  if (state_ == TState::Failed) return;
  state_ = TState::Failed;
  failure_ = std::move(why);
}

void TComPortSession::SendLineSettings(std::vector<uint8_t>& reply) {
  if (settingsSent_) return;
  settingsSent_ = true;
  const auto speed = static_cast<uint32_t>(speed_);
  // Most significant byte first: 115200 goes out as 0, 1, 194, 0.
  PutSetting(reply, kSetBaudRate,
             {static_cast<uint8_t>(speed >> 24), static_cast<uint8_t>(speed >> 16),
              static_cast<uint8_t>(speed >> 8), static_cast<uint8_t>(speed)});
  PutSetting(reply, kSetDataSize, {8});
  PutSetting(reply, kSetParity, {kParityNone});
  PutSetting(reply, kSetStopSize, {kStopBits1});
  PutSetting(reply, kSetControl, {kControlNoFlowControl});
  PutSetting(reply, kSetControl, {kControlDtrOn});
  PutSetting(reply, kSetControl, {kControlRtsOff});
}

void TComPortSession::Command(uint8_t verb, uint8_t option, std::vector<uint8_t>& reply) {
  TOptions& o = options_[option];
  switch (verb) {
    case kWill:
      if (o.Remote == TOption::No) {
        bool want = WantRemote(option);
        if (want) o.Remote = TOption::Yes;
        Put(reply, {kIac, want ? kDo : kDont, option});
      } else {
        o.Remote = TOption::Yes;
      }
      break;
    case kWont:
      // Only an option in force needs the acknowledgement; after WantYes, WONT is itself the
      // answer to our DO.
      if (o.Remote == TOption::Yes) Put(reply, {kIac, kDont, option});
      o.Remote = TOption::No;
      break;
    case kDo:
      if (o.Local == TOption::No) {
        bool want = WantLocal(option);
        if (want) o.Local = TOption::Yes;
        Put(reply, {kIac, want ? kWill : kWont, option});
      } else {
        o.Local = TOption::Yes;
      }
      // Reached by the answer to Start's offer and by a DO the server sends first; in the second
      // case WILL is already in the reply, ahead of the settings.
      if (option == kComPortOption && o.Local == TOption::Yes) SendLineSettings(reply);
      break;
    case kDont:
      if (o.Local == TOption::Yes) Put(reply, {kIac, kWont, option});
      // Tested before Local is cleared below, as the old state tells a refusal or withdrawal from
      // a DONT for an option that was never on. Refusing the other options is no failure.
      if (option == kComPortOption && o.Local != TOption::No)
        Fail("the server does not set the line (it refuses RFC 2217's COM-PORT-OPTION)");
      o.Local = TOption::No;
      break;
    default:
      break;
  }
}

void TComPortSession::TakeSubNegotiationByte(uint8_t b) {
  if (sub_.size() < kMaxSubNegotiation)
    sub_.push_back(b);
  else
    subOverflow_ = true;
}

void TComPortSession::SubNegotiation() {
  if (subOverflow_ || sub_.size() < 2 || sub_[0] != kComPortOption) return;
  // Only the answers to the settings matter; notifications of the line's and the modem's state,
  // flow-control requests (nothing is sent anyway) and signatures are taken and let be.
  const uint8_t command = sub_[1];
  const std::span<const uint8_t> value(sub_.data() + 2, sub_.size() - 2);
  if (value.empty() || state_ == TState::Failed) return;
  switch (command) {
    case kServerOffset + kSetBaudRate: {
      if (value.size() < 4) return;
      // Bytes 0, 0, 37, 128 give 37 * 256 + 128 = 9600. A different speed reported after Ready
      // still fails the session.
      uint32_t set = uint32_t{value[0]} << 24 | uint32_t{value[1]} << 16 | uint32_t{value[2]} << 8 | value[3];
      if (set != static_cast<uint32_t>(speed_))
        return Fail(Format("the server set the speed to %u instead of %d", set, speed_));
      confirmed_ |= kBaudRateConfirmed;
      break;
    }
    case kServerOffset + kSetDataSize:
      if (value[0] != 8) return Fail(Format("the server set %u data bits instead of 8", value[0]));
      confirmed_ |= kDataSizeConfirmed;
      break;
    case kServerOffset + kSetParity:
      if (value[0] != kParityNone) return Fail("the server did not set \"no parity\"");
      confirmed_ |= kParityConfirmed;
      break;
    case kServerOffset + kSetStopSize:
      if (value[0] != kStopBits1) return Fail("the server did not set 1 stop bit");
      confirmed_ |= kStopSizeConfirmed;
      break;
    default:
      break;
  }
  if (confirmed_ == kAllConfirmed && state_ == TState::Negotiating) state_ = TState::Ready;
}

// The parser's place is kept in members between calls, so a command may be cut anywhere. Plain
// bytes are appended to data whatever the state, even before Ready.
void TComPortSession::Receive(std::span<const uint8_t> bytes, std::vector<uint8_t>& data,
                              std::vector<uint8_t>& reply) {
  for (uint8_t b : bytes) {
    switch (parse_) {
      case TParse::Data:
        if (b == kIac)
          parse_ = TParse::Iac;
        else
          data.push_back(b);
        break;
      case TParse::SubIac:
        if (b == kIac) {
          TakeSubNegotiationByte(b);
          parse_ = TParse::Sub;
          break;
        }
        // IAC SE ends it; any other command after IAC ends it too (a server's mistake), and counts.
        SubNegotiation();
        parse_ = TParse::Data;
        if (b == kSe) break;
        [[fallthrough]];
      case TParse::Iac:
        if (b == kIac) {
          data.push_back(b);
          parse_ = TParse::Data;
        } else if (b == kWill || b == kWont || b == kDo || b == kDont) {
          verb_ = b;
          parse_ = TParse::Verb;
        } else if (b == kSb) {
          // Both are reset together: a flag left from an overlong subnegotiation would make
          // SubNegotiation ignore the next answer.
          sub_.clear();
          subOverflow_ = false;
          parse_ = TParse::Sub;
        } else {
          // NOP, data mark, break, go ahead and the other one-byte commands carry no data.
          parse_ = TParse::Data;
        }
        break;
      case TParse::Verb:
        Command(verb_, b, reply);
        parse_ = TParse::Data;
        break;
      case TParse::Sub:
        if (b == kIac)
          parse_ = TParse::SubIac;
        else
          TakeSubNegotiationByte(b);
        break;
    }
  }
}

}  // namespace talonex
