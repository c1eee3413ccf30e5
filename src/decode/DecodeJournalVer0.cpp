#include "DecodeJournalVer0.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "BcdFuncs.h"
#include "ReadFile.h"
#include "Exception.h"
#include "LangTbl.h"

namespace talonex {
namespace {

// Field of a record body (bytes 1-31 of the record) by its offset within the whole record.
std::span<const uint8_t> Field(TRecordBody body, size_t recordOffset, size_t size) {
  return body.subspan(recordOffset - 1, size);
}

// The value of each BCD byte, as BcdToInt counts it (a nibble above 9 counts with its own value).
constexpr auto kBcdByte = [] {
  std::array<uint8_t, 256> t{};
  for (int b = 0; b < 256; ++b) t[static_cast<size_t>(b)] = static_cast<uint8_t>((b >> 4) * 10 + (b & 0x0F));
  return t;
}();

constexpr int64_t Pow100(size_t n) {
  return n == 0 ? 1 : 100 * Pow100(n - 1);
}

// The value of kSize BCD bytes at p, combined as a tree (halves, then their halves) so that the
// bytes are not one long chain of multiplications.
template <size_t kSize>
inline int64_t BcdBytes(const uint8_t* p) {
  if constexpr (kSize == 1) {
    return kBcdByte[p[0]];
  } else {
    constexpr size_t kHigh = kSize / 2;
    constexpr int64_t kLowScale = Pow100(kSize - kHigh);
    return BcdBytes<kHigh>(p) * kLowScale + BcdBytes<kSize - kHigh>(p + kHigh);
  }
}

// The fields of the record have fixed offsets and sizes, so their BCD digits are read here without
// the size checks of BcdToInt (the same values).
template <size_t kSize>
inline int64_t Bcd(TRecordBody body, size_t recordOffset) {
  static_assert(kSize >= 1 && kSize <= 8);
  return BcdBytes<kSize>(body.data() + (recordOffset - 1));
}

template <size_t kSize>
inline int32_t U(TRecordBody body, size_t recordOffset) {
  static_assert(kSize <= 4);
  return static_cast<int32_t>(Bcd<kSize>(body, recordOffset));
}

// A signed money field of five bytes: a first byte of 0x80 or more makes it negative.
inline int64_t S(TRecordBody body, size_t recordOffset) {
  int64_t r = Bcd<5>(body, recordOffset);
  return body[recordOffset - 1] >= 0x80 ? r - Pow100(5) : r;
}

}  // namespace

TMoney ScaleMoney(int64_t s, int32_t scale) {
  // The decimal points of receipts, without a division.
  switch (scale) {
    case 1:
      return TMoney{s * 10000};
    case 10:
      return TMoney{s * 1000};
    case 100:
      return TMoney{s * 100};
    case 1000:
      return TMoney{s * 10};
    case 10000:
      return TMoney{s};
    default:
      break;
  }
  if (scale <= 0) throw Exception(Format("Invalid money scale ! Scale: %d", scale));
  if (TMoney::One % scale == 0) return TMoney{s * (TMoney::One / scale)};
  if (scale % TMoney::One == 0) return TMoney{DivRoundHalfEven(s, scale / TMoney::One)};
  // A scale that is no power of ten: s * 10000 / scale, rounded the same way. The magnitude of s is
  // below 10^14 for every field of the archive, so the product stays within 64 bits.
  return TMoney{DivRoundHalfEven(s * TMoney::One, scale)};
}

const char* PaymentTypeName(uint8_t payType) noexcept {
  switch (payType) {
    case 0:
      return "Cash";
    case 1:
      return "Cheque";
    case 2:
      return "Card";
    case 3:
      return "Coupon";
    case 8:
      return "Cash in additional currency, Change in main currency";
    case 9:
      return "Cash and change in additional currency";
    default:
      return nullptr;
  }
}

void ParseHeader(TRecordBody body, RJHeader& rec) {
  rec.ArchiveNo = static_cast<uint16_t>(U<2>(body, 1));
  rec.EcrId = U<4>(body, 28);
  const uint8_t* v = body.data() + (4 - 1);
  rec.Version = static_cast<int32_t>(static_cast<uint32_t>(v[0]) | static_cast<uint32_t>(v[1]) << 8 |
                                     static_cast<uint32_t>(v[2]) << 16 | static_cast<uint32_t>(v[3]) << 24);
}

void ParseBonHeader(TRecordBody body, RJBonHeader& rec) {
  rec.ZReportNo = static_cast<uint16_t>(U<2>(body, 1));
  rec.PluClearNo = static_cast<uint16_t>(U<2>(body, 3));
  rec.EcrLogNo = static_cast<uint8_t>(U<1>(body, 5));
  rec.OperatorNo = static_cast<uint16_t>(U<2>(body, 6));
  rec.DecPoint = static_cast<uint8_t>(U<1>(body, 8));
  rec.BonNo = static_cast<uint16_t>(U<2>(body, 23));
  rec.DocNo = ReceiptDocNo(body);
}

int32_t ReceiptDocNo(TRecordBody body) {
  return U<3>(body, 29);
}

void ParseItemSell(TRecordBody body, int32_t langIndex, int32_t scale, RJItemSell& rec) {
  rec.Code = Bcd<7>(body, 1);

  // Bytes 8-19: the name up to the first zero byte, translated byte by byte.
  std::span<const uint8_t> name = Field(body, 8, 12);
  size_t len = 0;
  while (len < name.size() && name[len] != 0) ++len;
  const TCharTable& table = CharTableOf(langIndex);
  rec.Name.resize(len);
  for (size_t i = 0; i < len; ++i) rec.Name[i] = static_cast<char>(table[name[i]]);

  uint8_t b20 = body[20 - 1];
  rec.St = static_cast<uint8_t>(b20 & 0x0F);
  rec.Vat = static_cast<uint8_t>(b20 >> 4);
  rec.Group = static_cast<uint8_t>(U<1>(body, 21));
  rec.PriceStored = S(body, 22);
  rec.Price = ScaleMoney(rec.PriceStored, scale);
  rec.Quantity = TMoney{S(body, 27) * 10};  // thousandths to ten-thousandths
}

void ParseDiscountSurcharge(TRecordBody body, int32_t scale, RJDiscountSurcharge& rec) {
  rec.OnSubtotal = body[1 - 1];
  rec.IsDiscount = body[2 - 1];
  rec.IsSum = body[3 - 1];
  rec.TotalSumStored = S(body, 22);
  rec.ValueStored = S(body, 27);
  rec.TotalSum = ScaleMoney(rec.TotalSumStored, scale);
  rec.Value = ScaleMoney(rec.ValueStored, scale);
}

TDateTime PaymentDateTime(TRecordBody body) {
  // A date or time the calendar does not have gives the zero value.
  return TDateTime::TryEncode(2000 + U<1>(body, 5), U<1>(body, 4), U<1>(body, 3), U<1>(body, 6), U<1>(body, 7), 0)
      .value_or(TDateTime{});
}

void ParsePayment(TRecordBody body, int32_t scale, RJPayment& rec) {
  rec.NotLast = body[1 - 1];
  rec.PayType = body[2 - 1];
  // The record is delivered also with a date the calendar does not have.
  rec.DateTime = PaymentDateTime(body);
  rec.TotalSum2Stored = S(body, 12);
  rec.EnteredSum2Stored = S(body, 17);
  rec.TotalSumStored = S(body, 22);
  rec.EnteredSumStored = S(body, 27);
  rec.TotalSum2 = ScaleMoney(rec.TotalSum2Stored, scale);
  rec.EnteredSum2 = ScaleMoney(rec.EnteredSum2Stored, scale);
  rec.TotalSum = ScaleMoney(rec.TotalSumStored, scale);
  rec.EnteredSum = ScaleMoney(rec.EnteredSumStored, scale);
}

void TDecodeJournalVer0::Decode() {
  if (!InStream && Parts.empty()) throw Exception(std::string(ClassName()) + ": Stream not assigned !");
  LangId = kLangIdBulgarian;
  LangIndex = FindLanguage(LangId);
  if (Parts.empty()) return Walk(InEnd);
  for (PartIndex = 0; PartIndex < Parts.size(); ++PartIndex) {
    const TArchivePart& part = Parts[PartIndex];
    InStream = part.Stream;
    InStream->Seek(0);
    Decimals = 0;
    Scale = 0;
    try {
      Walk(SIZE_MAX);
      DoPartEnd();
    } catch (const Exception& e) {
      ThrowWithPrefix(e, Format("File \"%s\": ", EscapeControlCharacters(part.Name).c_str()));
    }
  }
}

void TDecodeJournalVer0::SetDecimals(int32_t decimals) {
  Decimals = decimals;
  Scale = 1;
  for (int32_t i = 0; i < decimals; ++i) Scale *= 10;
}

void TDecodeJournalVer0::Walk(size_t end) {
  // The decoded records; the next record of a kind overwrites the last one.
  RJHeader header;
  RJBonHeader bonHeader;
  RJItemSell itemSell;
  RJDiscountSurcharge discountSurcharge;
  RJPayment payment;

  // The records are read in place from the stream's memory; the position follows each record, as if
  // it had been read.
  const uint8_t* const data = InStream->Data();
  const size_t size = std::min(InStream->Size(), end);
  for (size_t pos = InStream->Position(); pos < size;) {
    size_t got = std::min(kRecordSize, size - pos);
    const uint8_t* record = data + pos;
    RecordOffset = pos;
    pos += got;
    InStream->Seek(static_cast<int64_t>(pos));
    if (got < kRecordSize)
      throw Exception(
          Format("Incomplete record at the end of the archive ! Bytes: %d", static_cast<int>(got)));
    TRecordBody body(record + 1, kRecordSize - 1);

    uint8_t commandType = record[0];
    // Money needs the decimal point of a receipt header; there is none before the first one.
    if (Scale == 0 &&
        (commandType == kCmdItemSell || commandType == kCmdDiscountSurcharge || commandType == kCmdPayment))
      throw Exception(Format("No receipt header before the record ! CommandType: %d", commandType));

    switch (commandType) {
      case kCmdHeader:
        ParseHeader(body, header);
        DoHeader(header);
        break;
      case kCmdBonHeader:
        ParseBonHeader(body, bonHeader);
        if (bonHeader.DecPoint > kMaxDecimals)
          throw Exception(Format("Decimal point out of range ! DecPoint: %d", bonHeader.DecPoint));
        SetDecimals(bonHeader.DecPoint);
        DoBonHeader(bonHeader);
        break;
      case kCmdItemSell:
        ParseItemSell(body, LangIndex, Scale, itemSell);
        DoItemSell(itemSell);
        break;
      case kCmdDiscountSurcharge:
        ParseDiscountSurcharge(body, Scale, discountSurcharge);
        DoDiscountSurcharge(discountSurcharge);
        break;
      case kCmdPayment:
        ParsePayment(body, Scale, payment);
        DoPayment(payment);
        break;
      default:
        throw Exception(Format("Unknown command type ! CommandType: %d", commandType));
    }
  }
}

int32_t TDecodeJournalVer0::GetEcrId() {
  if (!InStream) throw Exception(std::string(ClassName()) + ": Stream not assigned !");
  uint8_t record[kRecordSize];
  size_t got = InStream->Read(record, 1);
  if (got < 1 || record[0] != kCmdHeader) {
    InStream->Seek(-static_cast<int64_t>(got), TSeekOrigin::Current);
    throw Exception("Invalid data! No header byte is not 0x10 !");
  }
  got += InStream->Read(record + 1, kRecordSize - 1);
  InStream->Seek(-static_cast<int64_t>(got), TSeekOrigin::Current);
  // A header cut short: nothing of it is decoded from beyond the stream's end.
  if (got < kRecordSize) throw Exception("No enough data");
  RJHeader header;
  ParseHeader(TRecordBody(record + 1, kRecordSize - 1), header);
  return header.EcrId;
}

}  // namespace talonex
