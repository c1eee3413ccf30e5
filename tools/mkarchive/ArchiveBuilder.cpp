/*
 * Turns a text description, one record a line, into the bytes of a receipt archive. BuildArchive
 * cuts the text at newlines and hands each line to ParseLine, which splits it into tokens, fills a
 * zeroed 32-byte record from the named fields and appends it; raw lines append their bytes
 * directly. The helpers throw a line error without a position, and BuildArchive adds the line
 * number. The decimal point carries over between lines: a receipt line sets it and the amounts
 * after it are scaled by it, so the order of lines matters.
 */
#include "ArchiveBuilder.h"

#include <array>
#include <cstring>
#include <optional>
#include <utility>

#include "Cp1251.h"
#include "LangTbl.h"

namespace talonex {
namespace {

using TRecord = std::array<uint8_t, 32>;

// An error of the line being parsed; the caller adds "Line <n>: ".
struct TLineError {
  std::string Text;
};

// The thrown type does not derive from std::exception, so call this only beneath BuildArchive's
// try. EncodeDeviceText, which has no such try, throws its own error.
[[noreturn]] void Fail(std::string text) {
  throw TLineError{std::move(text)};
}

// Folds ASCII letters only, so the result does not depend on the locale and UTF-8 bytes are
// compared as they are.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// '\r' counts as space because BuildArchive cuts at '\n' only; this is what lets CRLF text
// through.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

struct TToken {
  std::string Key;    // empty for a bare word
  std::string Value;  // the word itself, or the value after '='
  // Tells Name="" (true, empty value) from a bare word. TFields refuses words, and raw lines
  // refuse values.
  bool HasValue = false;
};

// Splits a line into words and Key=Value pairs; a value may be quoted. Stops at '#' outside quotes.
std::vector<TToken> Tokenize(std::string_view line) {
  std::vector<TToken> tokens;
  size_t i = 0;
  while (true) {
    while (i < line.size() && IsSpace(line[i])) ++i;
    if (i >= line.size() || line[i] == '#') break;
    TToken tok;
    std::string word;
    bool quoted = false;
    while (i < line.size() && !IsSpace(line[i]) && line[i] != '#') {
      char c = line[i];
      // Only the first '=' splits, so A=b=c gives the key A and the value b=c.
      if (c == '=' && !tok.HasValue) {
        tok.Key = std::move(word);
        word.clear();
        tok.HasValue = true;
        ++i;
        if (i < line.size() && line[i] == '"') {
          ++i;
          quoted = true;
          bool closed = false;
          while (i < line.size()) {
            char q = line[i++];
            if (q == '"') {
              closed = true;
              break;
            }
            if (q == '\\') {
              // The escaped character is consumed here, before the test for the closing quote can
              // see it: "a\"b" yields a"b.
              if (i >= line.size() || (line[i] != '"' && line[i] != '\\'))
                Fail("only \\\" and \\\\ may follow a backslash in quotes");
              q = line[i++];
            }
            word.push_back(q);
          }
          if (!closed) Fail("unterminated quoted value of " + tok.Key);
          // Without this check Name="a"b would leave b to be read as a separate word.
          if (i < line.size() && !IsSpace(line[i]) && line[i] != '#')
            Fail("text right after the quoted value of " + tok.Key);
          break;
        }
        continue;
      }
      if (c == '"') Fail("a quote may only open a value (Field=\"...\")");
      word.push_back(c);
      ++i;
    }
    if (tok.HasValue && tok.Key.empty()) Fail("a value without a field name");
    // `Name=` is refused but Name="" is accepted, so an empty value has to be meant.
    if (tok.HasValue && word.empty() && !quoted) Fail("field " + tok.Key + " has no value");
    tok.Value = std::move(word);
    tokens.push_back(std::move(tok));
  }
  return tokens;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendHex(std::vector<uint8_t>& out, std::string_view hex, std::string_view what) {
  // Holds for each token by itself: "raw 1 0" fails although it has two digits in all.
  if (hex.size() % 2 != 0)
    Fail(std::string(what) + ": odd number of hex digits in \"" + std::string(hex) + "\"");
  for (size_t i = 0; i < hex.size(); i += 2) {
    int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0)
      Fail(std::string(what) + ": not a hex byte \"" + std::string(hex.substr(i, 2)) + "\"");
    out.push_back(static_cast<uint8_t>(hi << 4 | lo));
  }
}

// A decimal number with an optional '-' and an optional fraction: the digits as an integer in units
// of 10^-decimals. Fails when the text has more decimals than that or the value leaves int64.
int64_t ParseDecimal(std::string_view field, std::string_view text, int decimals, bool allowFraction,
                     bool allowNegative) {
  std::string_view t = text;
  bool negative = false;
  if (!t.empty() && t[0] == '-') {
    if (!allowNegative) Fail(std::string(field) + ": negative value \"" + std::string(text) + "\"");
    negative = true;
    t.remove_prefix(1);
  }
  size_t dot = t.find('.');
  // With no dot, substr up to npos takes the whole text.
  std::string_view intPart = t.substr(0, dot);
  std::string_view fracPart = dot == std::string_view::npos ? std::string_view() : t.substr(dot + 1);
  auto allDigits = [](std::string_view s) {
    for (char c : s)
      if (c < '0' || c > '9') return false;
    return true;
  };
  // Refuses "", "-", "5.", ".5" and "+5": digits are needed before the dot, and after it when
  // there is one.
  if (intPart.empty() || !allDigits(intPart) || !allDigits(fracPart) ||
      (dot != std::string_view::npos && fracPart.empty()))
    Fail(std::string(field) + ": not a number \"" + std::string(text) + "\"");
  if (dot != std::string_view::npos && !allowFraction)
    Fail(std::string(field) + ": not an integer \"" + std::string(text) + "\"");
  if (fracPart.size() > static_cast<size_t>(decimals))
    Fail(std::string(field) + Format(": %s has more than %d decimals", std::string(text).c_str(), decimals));

  int64_t v = 0;
  auto push = [&](char c) {
    // The digits build up a positive value, so the negation at the end cannot overflow.
    if (__builtin_mul_overflow(v, int64_t{10}, &v) || __builtin_add_overflow(v, int64_t{c - '0'}, &v))
      Fail(std::string(field) + ": value out of range \"" + std::string(text) + "\"");
  };
  for (char c : intPart) push(c);
  for (char c : fracPart) push(c);
  // Pads to the full scale: "-12.5" with 2 decimals collects 1, 2, 5, then a 0, and returns -1250.
  for (size_t i = fracPart.size(); i < static_cast<size_t>(decimals); ++i) push('0');
  return negative ? -v : v;
}

int64_t ParseInt(std::string_view field, std::string_view text, int64_t min, int64_t max) {
  // A minus sign is accepted only where the range reaches below zero, so even "-0" fails for a
  // field that starts at 0.
  int64_t v = ParseDecimal(field, text, 0, false, min < 0);
  if (v < min || v > max)
    Fail(std::string(field) + Format(": %s is outside %lld to %lld", std::string(text).c_str(),
                                     static_cast<long long>(min), static_cast<long long>(max)));
  return v;
}

// Unsigned packed BCD of `size` bytes at `offset`.
void PutBcd(TRecord& r, size_t offset, size_t size, uint64_t v) {
  // Fills from the last byte backwards, two digits a byte: 1234 in 2 bytes gives 12 34. Digits
  // beyond `size` are dropped without an error, so callers must limit the value first.
  for (size_t i = size; i-- > 0;) {
    r[offset + i] = static_cast<uint8_t>((v / 10 % 10) << 4 | v % 10);
    v /= 100;
  }
}

// Signed packed BCD of 5 bytes (ten's complement): -2,000,000,000 to 7,999,999,999.
constexpr int64_t kSbcdMin = -2'000'000'000;
// These limits let the first digit show the sign: 0 to 7 for values from zero up, 8 or 9 for
// negative ones.
constexpr int64_t kSbcdMax = 7'999'999'999;

void PutSignedBcd(TRecord& r, size_t offset, int64_t v) {
  // Example: -1250 becomes 9,999,998,750 and is stored as 99 99 99 87 50.
  PutBcd(r, offset, 5, static_cast<uint64_t>(v < 0 ? v + 10'000'000'000 : v));
}

// Turns the first character table round, from CP1251 code to register byte. It is built once, on
// first use. The entries are 16 bits wide so that -1, for a code the table lacks, stays distinct
// from byte 255.
const std::array<int16_t, 256>& InverseBulgarian() {
  static const std::array<int16_t, 256> inverse = [] {
    std::array<int16_t, 256> inv;
    inv.fill(-1);
    const TCharTable& t = CharTables[0];
    for (int c = 255; c >= 0; --c) inv[t[static_cast<size_t>(c)]] = static_cast<int16_t>(c);  // lowest wins
    return inv;
  }();
  return inverse;
}

std::optional<std::string> TryEncodeDeviceText(std::string_view utf8, std::string& bad) {
  std::string out;
  size_t pos = 0;
  while (pos < utf8.size()) {
    size_t start = pos;
    bool valid = true;
    char32_t ch = DecodeUtf8(utf8, pos, &valid);
    // Malformed UTF-8, the null character and characters outside CP1251 all end as -1. `bad` then
    // receives the source bytes of that character for the message.
    int win = valid && ch != 0 ? UnicodeToCp1251(ch) : -1;
    int reg = win < 0 ? -1 : InverseBulgarian()[static_cast<size_t>(win)];
    if (reg < 0) {
      bad.assign(utf8.substr(start, pos - start));
      return std::nullopt;
    }
    // One byte a character, which is why the length check on a sale's Name can use the encoded
    // size.
    out.push_back(static_cast<char>(reg));
  }
  return out;
}

// The fields of one record line, each used at most once.
class TFields {
 public:
  // `kind_` is only a view, so the string passed in must outlive the object, as ParseLine's `kind`
  // does. Names are compared without case: Price=1 price=2 counts as given twice.
  TFields(std::string_view kind, std::vector<TToken> tokens) : kind_(kind), tokens_(std::move(tokens)) {
    used_.assign(tokens_.size(), false);
    for (size_t i = 0; i < tokens_.size(); ++i) {
      if (!tokens_[i].HasValue) Fail("\"" + tokens_[i].Value + "\" is not a Field=value pair");
      for (size_t j = 0; j < i; ++j)
        if (EqualNoCase(tokens_[i].Key, tokens_[j].Key)) Fail("field " + tokens_[i].Key + " given twice");
    }
  }

  const std::string* Get(std::string_view name) {
    for (size_t i = 0; i < tokens_.size(); ++i)
      if (EqualNoCase(tokens_[i].Key, name)) {
        // Finish rejects whatever is not marked here, so a field is known to a record kind simply
        // because ParseLine asks for it. The returned pointer is into `tokens_`, valid while this
        // object lives.
        used_[i] = true;
        return &tokens_[i].Value;
      }
    return nullptr;
  }

  // `def` is returned as it is, without the range check.
  int64_t Int(std::string_view name, int64_t min, int64_t max, int64_t def = 0) {
    const std::string* v = Get(name);
    return v ? ParseInt(name, *v, min, max) : def;
  }

  // Money in units of 10^-decimals, or a quantity (decimals 3).
  int64_t Amount(std::string_view name, int decimals) {
    const std::string* v = Get(name);
    if (!v) return 0;
    int64_t s = ParseDecimal(name, *v, decimals, true, true);
    // With 2 decimals the largest amount is 79999999.99.
    if (s < kSbcdMin || s > kSbcdMax)
      Fail(std::string(name) + ": " + *v + " does not fit the 10-digit field");
    return s;
  }

  // The @N=hex overwrites, then a check that every field was known.
  void Finish(TRecord& r) {
    // Runs after the named fields are stored, so the overwrites win. @1 and @01 are different
    // names for the same offset; both apply, in the order of the line.
    for (size_t i = 0; i < tokens_.size(); ++i) {
      const TToken& tok = tokens_[i];
      if (used_[i] || tok.Key.empty() || tok.Key[0] != '@') continue;
      used_[i] = true;
      int64_t offset = ParseInt(tok.Key, std::string_view(tok.Key).substr(1), 0, 31);
      std::vector<uint8_t> bytes;
      AppendHex(bytes, tok.Value, tok.Key);
      // Two bytes at @30 just fit; three do not.
      if (static_cast<size_t>(offset) + bytes.size() > r.size())
        Fail(tok.Key + ": the bytes run past the end of the 32-byte record");
      // memcpy must not be given a null pointer even for zero bytes, and an empty vector may have
      // one.
      if (!bytes.empty()) std::memcpy(r.data() + offset, bytes.data(), bytes.size());
    }
    for (size_t i = 0; i < tokens_.size(); ++i)
      if (!used_[i]) Fail("unknown field " + tokens_[i].Key + " of a " + std::string(kind_) + " line");
  }

 private:
  std::string_view kind_;
  std::vector<TToken> tokens_;
  std::vector<bool> used_;
};

// dd.mm.yyyy and hh:mm: two-digit parts, checked for form only.
void PutDate(TRecord& r, const std::string* date, const std::string* time) {
  // Does not check the length, so callers test the size of the text first.
  auto two = [](std::string_view s, size_t at) {
    int a = s[at] - '0', b = s[at + 1] - '0';
    return (a >= 0 && a <= 9 && b >= 0 && b <= 9) ? a * 10 + b : -1;
  };
  if (date) {
    std::string_view d = *date;
    int day = -1, month = -1, year = -1;
    // The century must be 20 because only the last two digits are stored: 31.12.2024 becomes 31 12
    // 24 in bytes 3 to 5.
    if (d.size() == 10 && d[2] == '.' && d[5] == '.' && d.substr(6, 2) == "20") {
      day = two(d, 0);
      month = two(d, 3);
      year = two(d, 8);
    }
    // -1 stands for both a wrong shape and a non-digit. A day of 39 passes.
    if (day < 0 || month < 0 || year < 0)
      Fail("Date: \"" + *date + "\" is not dd.mm.yyyy with a year 2000-2099");
    PutBcd(r, 3, 1, static_cast<uint64_t>(day));
    PutBcd(r, 4, 1, static_cast<uint64_t>(month));
    PutBcd(r, 5, 1, static_cast<uint64_t>(year));
  }
  if (time) {
    std::string_view t = *time;
    int hour = -1, minute = -1;
    if (t.size() == 5 && t[2] == ':') {
      hour = two(t, 0);
      minute = two(t, 3);
    }
    if (hour < 0 || minute < 0) Fail("Time: \"" + *time + "\" is not hh:mm");
    PutBcd(r, 6, 1, static_cast<uint64_t>(hour));
    PutBcd(r, 7, 1, static_cast<uint64_t>(minute));
  }
}

// One line: appends its bytes; `decPoint` is the decimal point in force (updated by a receipt line).
void ParseLine(std::string_view line, int& decPoint, std::vector<uint8_t>& out) {
  std::vector<TToken> tokens = Tokenize(line);
  // Blank and comment lines add no bytes, though BuildArchive still counts them.
  if (tokens.empty()) return;
  if (tokens[0].HasValue) Fail("a line starts with the kind of its record (header, receipt, sale, ...)");
  std::string kind = tokens[0].Value;
  tokens.erase(tokens.begin());

  if (EqualNoCase(kind, "raw")) {
    // Nothing ties these bytes to 32, so raw can also make incomplete records or other lengths.
    for (const TToken& tok : tokens) {
      if (tok.HasValue) Fail("raw takes hex bytes only");
      AppendHex(out, tok.Value, "raw");
    }
    return;
  }

  // Starts zeroed, so a field that is not given leaves zero bytes unless it has another default.
  TRecord r{};
  TFields f(kind, std::move(tokens));
  if (EqualNoCase(kind, "header")) {
    r[0] = 0x10;
    PutBcd(r, 1, 2, static_cast<uint64_t>(f.Int("ArchiveNo", 0, 9999)));
    // Accepts the signed and the unsigned 32-bit range; the cast wraps, so -1 and 4294967295 both
    // store FF FF FF FF.
    int64_t version = f.Int("Version", INT32_MIN, UINT32_MAX);
    auto v = static_cast<uint32_t>(version);
    // Least significant byte first, unlike the BCD fields: 258 gives 02 01 00 00.
    for (size_t i = 0; i < 4; ++i) r[4 + i] = static_cast<uint8_t>(v >> (8 * i));
    PutBcd(r, 28, 4, static_cast<uint64_t>(f.Int("EcrId", 0, 99'999'999)));
  } else if (EqualNoCase(kind, "receipt")) {
    r[0] = 0x11;
    PutBcd(r, 1, 2, static_cast<uint64_t>(f.Int("ZReportNo", 0, 9999)));
    PutBcd(r, 3, 2, static_cast<uint64_t>(f.Int("PluClearNo", 0, 9999)));
    PutBcd(r, 5, 1, static_cast<uint64_t>(f.Int("EcrLogNo", 0, 99)));
    PutBcd(r, 6, 2, static_cast<uint64_t>(f.Int("OperatorNo", 0, 9999)));
    // A receipt line without DecPoint sets the scale back to 2 and does not keep the previous one.
    // Large values pass here, but with 30 even an amount of 1 overflows in ParseDecimal.
    int64_t dp = f.Int("DecPoint", 0, 99, 2);
    PutBcd(r, 8, 1, static_cast<uint64_t>(dp));
    PutBcd(r, 23, 2, static_cast<uint64_t>(f.Int("BonNo", 0, 9999)));
    PutBcd(r, 29, 3, static_cast<uint64_t>(f.Int("DocNo", 0, 999'999)));
    decPoint = static_cast<int>(dp);
  } else if (EqualNoCase(kind, "sale")) {
    r[0] = 0x01;
    PutBcd(r, 1, 7, static_cast<uint64_t>(f.Int("Code", 0, 99'999'999'999'999)));
    if (const std::string* name = f.Get("Name")) {
      std::string bad;
      std::optional<std::string> enc = TryEncodeDeviceText(*name, bad);
      if (!enc) Fail("Name: the character \"" + bad + "\" is not in the register's character set");
      // The name has bytes 8 to 19; a longer one would run into the Vat and St byte. Shorter names
      // leave zeros behind them.
      if (enc->size() > 12) Fail("Name: \"" + *name + "\" is longer than 12 characters");
      std::memcpy(r.data() + 8, enc->data(), enc->size());
    }
    int64_t st = f.Int("St", 0, 15), vat = f.Int("Vat", 0, 15);
    // Vat takes the high four bits and St the low four: Vat=2 St=1 gives 0x21.
    r[20] = static_cast<uint8_t>(vat << 4 | st);
    PutBcd(r, 21, 1, static_cast<uint64_t>(f.Int("Group", 0, 99)));
    PutSignedBcd(r, 22, f.Amount("Price", decPoint));
    // Always in thousandths, whatever the decimal point: 1.5 is stored as 1500.
    PutSignedBcd(r, 27, f.Amount("Quantity", 3));
  } else if (EqualNoCase(kind, "discount") || EqualNoCase(kind, "surcharge")) {
    r[0] = 0x02;
    r[1] = static_cast<uint8_t>(f.Int("OnSubtotal", 0, 255));
    // Both kinds share one record type, and the word only chooses the default. An explicit
    // IsDiscount=0 on a discount line wins.
    r[2] = static_cast<uint8_t>(f.Int("IsDiscount", 0, 255, EqualNoCase(kind, "discount") ? 1 : 0));
    r[3] = static_cast<uint8_t>(f.Int("IsSum", 0, 255));
    PutSignedBcd(r, 22, f.Amount("TotalSum", decPoint));
    PutSignedBcd(r, 27, f.Amount("Value", decPoint));
  } else if (EqualNoCase(kind, "payment")) {
    r[0] = 0x03;
    r[1] = static_cast<uint8_t>(f.Int("NotLast", 0, 255));
    r[2] = static_cast<uint8_t>(f.Int("PayType", 0, 255));
    const std::string* date = f.Get("Date");
    const std::string* time = f.Get("Time");
    PutDate(r, date, time);
    PutSignedBcd(r, 12, f.Amount("TotalSum2", decPoint));
    PutSignedBcd(r, 17, f.Amount("EnteredSum2", decPoint));
    PutSignedBcd(r, 22, f.Amount("TotalSum", decPoint));
    PutSignedBcd(r, 27, f.Amount("EnteredSum", decPoint));
  } else if (EqualNoCase(kind, "record")) {
    // Sets just the type byte; the rest comes from overwrites, as in record Type=5 @1=0A0B.
    r[0] = static_cast<uint8_t>(f.Int("Type", 0, 255));
  } else {
    Fail("unknown record kind \"" + kind +
         "\" (header, receipt, sale, discount, surcharge, payment, record, raw)");
  }
  // Must come after all field lookups, or known fields would be reported as unknown, and before
  // the append, so that the overwrites reach the output.
  f.Finish(r);
  out.insert(out.end(), r.begin(), r.end());
}

}  // namespace

std::vector<uint8_t> BuildArchive(std::string_view description) {
  std::vector<uint8_t> out;
  int decPoint = 2;
  int lineNo = 0;
  size_t start = 0;
  // A final newline moves `start` to the end and adds no extra line; an empty description gives an
  // empty archive.
  while (start < description.size()) {
    size_t end = description.find('\n', start);
    if (end == std::string_view::npos) end = description.size();
    ++lineNo;
    try {
      ParseLine(description.substr(start, end - start), decPoint, out);
    } catch (const TLineError& e) {
      throw EArchiveDescriptionError(Format("Line %d: %s", lineNo, e.Text.c_str()));
    }
    start = end + 1;
  }
  return out;
}

// The same conversion as for a sale's Name, but without the limit of 12 and with no line number in
// the error.
std::string EncodeDeviceText(std::string_view utf8) {
  std::string bad;
  std::optional<std::string> enc = TryEncodeDeviceText(utf8, bad);
  if (!enc)
    throw EArchiveDescriptionError("The character \"" + bad + "\" is not in the register's character set");
  return *enc;
}

}  // namespace talonex
