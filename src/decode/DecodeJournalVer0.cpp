#include "DecodeJournalVer0.h"

#include <cstring>

#include "BcdFuncs.h"
#include "Exception.h"
#include "LangTbl.h"

namespace talonex {
namespace {

// Field of a record body (bytes 1-31 of the record) by its offset within the whole record.
std::span<const uint8_t> Field(TRecordBody body, size_t recordOffset, size_t size) {
  return body.subspan(recordOffset - 1, size);
}

int32_t U(TRecordBody body, size_t recordOffset, size_t size) {
  return BcdToInt(Field(body, recordOffset, size), static_cast<int>(size));
}

int64_t S(TRecordBody body, size_t recordOffset) {
  return SignedBcdToInt64(Field(body, recordOffset, 5), 5);
}

}  // namespace

TMoney ScaleMoney(int64_t s, int32_t scale) {
  if (scale <= 0) throw Exception(Format("Invalid money scale ! Scale: %d", scale));
  if (TMoney::One % scale == 0) return TMoney{s * (TMoney::One / scale)};
  if (scale % TMoney::One == 0) return TMoney{DivRoundHalfEven(s, scale / TMoney::One)};
  // A scale that is no power of ten: s * 10000 / scale, rounded the same way. The magnitude of s is
  // below 10^14 for every field of the archive, so the product stays within 64 bits.
  return TMoney{DivRoundHalfEven(s * TMoney::One, scale)};
}

void ParseHeader(TRecordBody body, RJHeader& rec) {
  rec.ArchiveNo = static_cast<uint16_t>(U(body, 1, 2));
  rec.EcrId = U(body, 28, 4);
}

void ParseBonHeader(TRecordBody body, RJBonHeader& rec) {
  rec.ZReportNo = static_cast<uint16_t>(U(body, 1, 2));
  rec.PluClearNo = static_cast<uint16_t>(U(body, 3, 2));
  rec.EcrLogNo = static_cast<uint8_t>(U(body, 5, 1));
  rec.OperatorNo = static_cast<uint16_t>(U(body, 6, 2));
  rec.DecPoint = static_cast<uint8_t>(U(body, 8, 1));
  rec.BonNo = static_cast<uint16_t>(U(body, 23, 2));
  rec.DocNo = U(body, 29, 3);
}

void ParseItemSell(TRecordBody body, int32_t langIndex, int32_t scale, RJItemSell& rec) {
  rec.Code = BcdToInt64(Field(body, 1, 7), 7);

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
  rec.Group = static_cast<uint8_t>(U(body, 21, 1));
  rec.Price = ScaleMoney(S(body, 22), scale);
  rec.Quantity = TMoney{S(body, 27) * 10};  // thousandths to ten-thousandths
}

void ParseDiscountSurcharge(TRecordBody body, int32_t scale, RJDiscountSurcharge& rec) {
  rec.OnSubtotal = body[1 - 1];
  rec.IsDiscount = body[2 - 1];
  rec.IsSum = body[3 - 1];
  rec.TotalSum = ScaleMoney(S(body, 22), scale);
  rec.Value = ScaleMoney(S(body, 27), scale);
}

void ParsePayment(TRecordBody body, int32_t scale, RJPayment& rec) {
  rec.NotLast = body[1 - 1];
  rec.PayType = body[2 - 1];
  // A date or time the calendar does not have gives the zero value; the record is still delivered.
  rec.DateTime = TDateTime::TryEncode(2000 + U(body, 5, 1), U(body, 4, 1), U(body, 3, 1), U(body, 6, 1),
                                      U(body, 7, 1), 0)
                     .value_or(TDateTime{});
  rec.TotalSum2 = ScaleMoney(S(body, 12), scale);
  rec.EnteredSum2 = ScaleMoney(S(body, 17), scale);
  rec.TotalSum = ScaleMoney(S(body, 22), scale);
  rec.EnteredSum = ScaleMoney(S(body, 27), scale);
}

void TDecodeJournalVer0::Decode() {
  if (!InStream) throw Exception(std::string(ClassName()) + ": Stream not assigned !");
  LangId = kLangIdBulgarian;
  LangIndex = FindLanguage(LangId);

  // The decoded records; the next record of a kind overwrites the last one.
  RJHeader header;
  RJBonHeader bonHeader;
  RJItemSell itemSell;
  RJDiscountSurcharge discountSurcharge;
  RJPayment payment;

  uint8_t record[kRecordSize];
  TRecordBody body(record + 1, kRecordSize - 1);
  for (;;) {
    size_t got = InStream->Read(record, kRecordSize);
    if (got == 0) break;
    if (got < kRecordSize)
      throw Exception(
          Format("Incomplete record at the end of the archive ! Bytes: %d", static_cast<int>(got)));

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
        Decimals = bonHeader.DecPoint;
        Scale = 1;
        for (int32_t i = 0; i < Decimals; ++i) Scale *= 10;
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
