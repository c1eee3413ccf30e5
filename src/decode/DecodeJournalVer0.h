// The version-0 decoder: decoded records, record parsers and the walk that calls one handler per
// record kind. Renderers derive from TDecodeJournalVer0 and override the handlers.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "DateTime.h"
#include "DecodeJournalMain.h"
#include "Money.h"

namespace talonex {

constexpr size_t kRecordSize = 32;

// Command types (byte 0 of a record).
enum : uint8_t {
  kCmdItemSell = 0x01,
  kCmdDiscountSurcharge = 0x02,
  kCmdPayment = 0x03,
  kCmdHeader = 0x10,
  kCmdBonHeader = 0x11,
};

struct RJHeader {  // archive header, 0x10
  uint16_t ArchiveNo = 0;
  int32_t EcrId = 0;
  int32_t Version = 0;  // bytes 4-7, little-endian: the format version
};

struct RJBonHeader {  // receipt header, 0x11
  uint16_t ZReportNo = 0;
  uint16_t PluClearNo = 0;
  uint8_t EcrLogNo = 0;
  uint16_t OperatorNo = 0;
  uint8_t DecPoint = 0;
  uint16_t BonNo = 0;
  int32_t DocNo = 0;
};

struct RJItemSell {  // sale, 0x01
  int64_t Code = 0;
  std::string Name;  // Windows-1251, at most 12 bytes (fits the string's own buffer: no allocation)
  uint8_t St = 0;
  uint8_t Vat = 0;
  uint8_t Group = 0;
  TMoney Price;
  TMoney Quantity;
  // The stored number of the price, in units of 10^-DecPoint of the receipt header: the exact value,
  // where Price keeps four decimals.
  int64_t PriceStored = 0;
};

struct RJDiscountSurcharge {  // discount or surcharge, 0x02
  uint8_t OnSubtotal = 0;
  uint8_t IsDiscount = 0;
  uint8_t IsSum = 0;
  TMoney TotalSum;
  TMoney Value;
  int64_t TotalSumStored = 0;  // the stored numbers, in units of 10^-DecPoint
  int64_t ValueStored = 0;
};

struct RJPayment {  // payment, 0x03
  uint8_t NotLast = 0;
  uint8_t PayType = 0;
  TDateTime DateTime;  // zero value when the record's date is invalid
  TMoney TotalSum2;
  TMoney EnteredSum2;
  TMoney TotalSum;
  TMoney EnteredSum;
  int64_t TotalSum2Stored = 0;  // the stored numbers, in units of 10^-DecPoint
  int64_t EnteredSum2Stored = 0;
  int64_t TotalSumStored = 0;
  int64_t EnteredSumStored = 0;
};

// The name of a payment type ("Cash", "Cheque", "Card", "Coupon", and the two of the additional
// currency), or nullptr for a type without one.
const char* PaymentTypeName(uint8_t payType) noexcept;

// Bytes 1-31 of a record: the 31 bytes after the command type.
using TRecordBody = std::span<const uint8_t, kRecordSize - 1>;

void ParseHeader(TRecordBody body, RJHeader& rec);
void ParseBonHeader(TRecordBody body, RJBonHeader& rec);
void ParseItemSell(TRecordBody body, int32_t langIndex, int32_t scale, RJItemSell& rec);
void ParseDiscountSurcharge(TRecordBody body, int32_t scale, RJDiscountSurcharge& rec);
void ParsePayment(TRecordBody body, int32_t scale, RJPayment& rec);
// The date-time of a payment record alone (the zero value where the calendar has no such date).
TDateTime PaymentDateTime(TRecordBody body);
// The document number of a receipt header alone.
int32_t ReceiptDocNo(TRecordBody body);

// A money field read as the integer s, in units of 1/scale, as ten-thousandths; a result between two
// ten-thousandths rounds to the nearer one, an exact half to even. Raises Exception for scale <= 0.
TMoney ScaleMoney(int64_t s, int32_t scale);

// The largest decimal point the decoder accepts: 10^9 is the largest power of ten of a 32-bit Scale.
constexpr int32_t kMaxDecimals = 9;

// One archive of a journal read from several files: the file's name (as it was given) and its bytes.
struct TArchivePart {
  std::string Name;
  TByteStream* Stream = nullptr;  // borrowed
};

class TDecodeJournalVer0 : public TDecodeJournalBase {
 public:
  static constexpr const char* StaticClassName = "TDecodeJournalVer0";
  static int32_t DecoderVersion() { return 0; }

  int32_t Decimals = 0;  // decimal point of the latest receipt header
  int32_t Scale = 0;     // 10^Decimals; 0 until the first receipt header
  // Decimals and Scale for a receipt header's decimal point (0 to kMaxDecimals).
  void SetDecimals(int32_t decimals);
  int32_t LangIndex = 0;
  uint16_t LangId = 0;
  // The byte offset in InStream of the record whose handler runs.
  size_t RecordOffset = 0;

  // Where the walk ends: InStream's end, or this position where it is less (the whole records of a
  // stopped download, whose cut record stays out). The walk moves InStream's position, which tells
  // its progress.
  size_t InEnd = SIZE_MAX;

  // A journal of several files, in the order they are walked; empty: InStream alone. Each part is
  // walked from its start as an archive on its own (no decimal point carried over from the file
  // before), InStream being its stream meanwhile and RecordOffset the offset in it; an error names its
  // file ("File \"<name>\": ..."). InEnd serves InStream alone.
  std::vector<TArchivePart> Parts;
  // The part being walked.
  size_t PartIndex = 0;

  // Walks the archive from InStream's position to its end (InEnd), one handler call per record (or
  // each of Parts).
  void Decode() override;
  // EcrId of the archive header at the current position; the position is left unchanged.
  int32_t GetEcrId() override;
  const char* ClassName() const noexcept override { return StaticClassName; }

 protected:
  virtual void DoHeader(const RJHeader& rec) = 0;
  virtual void DoBonHeader(const RJBonHeader& rec) = 0;
  virtual void DoItemSell(const RJItemSell& rec) = 0;
  virtual void DoDiscountSurcharge(const RJDiscountSurcharge& rec) = 0;
  virtual void DoPayment(const RJPayment& rec) = 0;
  // After the last record of each of Parts, while InStream is still its stream.
  virtual void DoPartEnd() {}

 private:
  // The records of InStream from its position to its end or `end`.
  void Walk(size_t end);
};

}  // namespace talonex
