#include "DecodeJournalVer0ToRCP.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "Exception.h"
#include "SaveFile.h"

namespace talonex {
namespace {

constexpr size_t kBufferSize = 256 * 1024;
// The longest line besides its free text (an item name, at most 12 bytes): numbers of at most 20
// characters, money of at most kMaxFixedLength, separators and the line end; 256 is ample.
constexpr size_t kMaxLine = 256;
static_assert(3 + 21 + 1 + 3 * 4 + 2 * (kMaxFixedLength + 1) + 2 < kMaxLine);
static_assert(3 + 2 * 4 + 11 + 4 * (kMaxFixedLength + 1) + 2 < kMaxLine);
static_assert(3 + 7 * 21 + 2 < kMaxLine);

// One line written in place into the renderer's buffer, which has room for kMaxLine characters.
class TLine {
 public:
  explicit TLine(char* p) : p_(p) {}

  TLine& Text(std::string_view s) {
    std::memcpy(p_, s.data(), s.size());
    p_ += s.size();
    return *this;
  }

  // An integer then ";".
  TLine& Int(int64_t v) {
    p_ = std::to_chars(p_, p_ + 21, v).ptr;
    *p_++ = ';';
    return *this;
  }

  // A fixed-point value with "." then ";".
  TLine& Fixed(TMoney v, int decimals) {
    p_ = AppendFixed(p_, v, decimals, '.');
    *p_++ = ';';
    return *this;
  }

  TLine& Money(TMoney v) { return Fixed(v, 2); }

  // Date-time as ddmmyyhhnn then ";".
  TLine& DateTime(const TDateTime& dt) {
    Two(p_, dt.Day);
    Two(p_ + 2, dt.Month);
    Two(p_ + 4, dt.Year % 100);
    Two(p_ + 6, dt.Hour);
    Two(p_ + 8, dt.Minute);
    p_[10] = ';';
    p_ += 11;
    return *this;
  }

  // CR LF; gives the end of the line.
  char* End() {
    p_[0] = '\r';
    p_[1] = '\n';
    return p_ + 2;
  }

 private:
  static void Two(char* p, int v) {
    p[0] = static_cast<char>('0' + v / 10 % 10);
    p[1] = static_cast<char>('0' + v % 10);
  }

  char* p_;
};

}  // namespace

void TDecodeJouralVer0ToRCP::Decode() {
  // Every line goes out: a missing output is reported before anything is read.
  if (!OutStream && !OutFile) throw Exception(std::string(ClassName()) + ": Stream not assigned !");
  buffer_.reset(new char[kBufferSize]);
  used_ = 0;
  try {
    TDecodeJournalVer0::Decode();
  } catch (...) {
    // The lines before the failing record stay in the stream; a file is abandoned by its owner.
    if (!OutFile) Flush();
    buffer_.reset();
    throw;
  }
  Flush();
  buffer_.reset();
}

char* TDecodeJouralVer0ToRCP::LineStart(size_t text) {
  if (kBufferSize - used_ < kMaxLine + text) Flush();
  return buffer_.get() + used_;
}

void TDecodeJouralVer0ToRCP::Flush() {
  size_t n = used_;
  used_ = 0;
  if (n == 0) return;
  if (OutFile)
    OutFile->Write(buffer_.get(), n);
  else
    OutStream->Write(buffer_.get(), n);
}

void TDecodeJouralVer0ToRCP::DoHeader(const RJHeader& rec) {
  LineEnd(TLine(LineStart()).Text("10;0;").Int(rec.ArchiveNo).Int(rec.EcrId).End());
}

void TDecodeJouralVer0ToRCP::DoBonHeader(const RJBonHeader& rec) {
  LineEnd(TLine(LineStart())
              .Text("20;")
              .Int(rec.ZReportNo)
              .Int(rec.PluClearNo)
              .Int(rec.EcrLogNo)
              .Int(rec.OperatorNo)
              .Int(rec.DecPoint)
              .Int(rec.BonNo)
              .Int(rec.DocNo)
              .End());
}

void TDecodeJouralVer0ToRCP::DoItemSell(const RJItemSell& rec) {
  LineEnd(TLine(LineStart(rec.Name.size()))
              .Text("30;")
              .Int(rec.Code)
              .Text(rec.Name)
              .Text(";")
              .Int(rec.St)
              .Int(rec.Vat)
              .Int(rec.Group)
              .Money(rec.Price)
              .Fixed(rec.Quantity, 3)
              .End());
}

void TDecodeJouralVer0ToRCP::DoDiscountSurcharge(const RJDiscountSurcharge& rec) {
  LineEnd(TLine(LineStart())
              .Text("40;")
              .Int(rec.OnSubtotal)
              .Int(rec.IsDiscount)
              .Int(rec.IsSum)
              .Money(rec.TotalSum)
              .Money(rec.Value)
              .End());
}

void TDecodeJouralVer0ToRCP::DoPayment(const RJPayment& rec) {
  LineEnd(TLine(LineStart())
              .Text("50;")
              .Int(rec.NotLast)
              .Int(rec.PayType)
              .DateTime(rec.DateTime)
              .Money(rec.TotalSum2)
              .Money(rec.EnteredSum2)
              .Money(rec.TotalSum)
              .Money(rec.EnteredSum)
              .End());
}

}  // namespace talonex
