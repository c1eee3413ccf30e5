#include "DecodeJournalVer0ToRCP.h"

#include <charconv>
#include <cstring>
#include <string_view>

#include "Exception.h"

namespace talonex {
namespace {

// One line of the export, built in a buffer on the stack and written to the stream in one piece
// (a text longer than the buffer is passed on in parts). No allocation per line.
class TLine {
 public:
  explicit TLine(TByteStream& out) : out_(out) {}
  ~TLine() = default;

  TLine& Text(std::string_view s) {
    while (!s.empty()) {
      size_t room = sizeof buf_ - len_;
      if (room == 0) {
        Flush();
        room = sizeof buf_;
      }
      size_t n = s.size() < room ? s.size() : room;
      std::memcpy(buf_ + len_, s.data(), n);
      len_ += n;
      s.remove_prefix(n);
    }
    return *this;
  }

  // An integer then ";".
  TLine& Int(int64_t v) {
    Room(24);
    char* end = std::to_chars(buf_ + len_, buf_ + sizeof buf_, v).ptr;
    *end++ = ';';
    len_ = static_cast<size_t>(end - buf_);
    return *this;
  }

  // A fixed-point value with "." then ";".
  TLine& Fixed(TMoney v, int decimals) {
    Room(kMaxFixedLength + 1);
    char* end = AppendFixed(buf_ + len_, v, decimals, '.');
    *end++ = ';';
    len_ = static_cast<size_t>(end - buf_);
    return *this;
  }

  TLine& Money(TMoney v) { return Fixed(v, 2); }

  // Date-time as ddmmyyhhnn then ";".
  TLine& DateTime(const TDateTime& dt) {
    Room(11);
    char* p = buf_ + len_;
    Two(p, dt.Day);
    Two(p + 2, dt.Month);
    Two(p + 4, dt.Year % 100);
    Two(p + 6, dt.Hour);
    Two(p + 8, dt.Minute);
    p[10] = ';';
    len_ += 11;
    return *this;
  }

  // CR LF, and the line goes to the stream.
  void End() {
    Text("\r\n");
    Flush();
  }

 private:
  static void Two(char* p, int v) {
    p[0] = static_cast<char>('0' + v / 10 % 10);
    p[1] = static_cast<char>('0' + v % 10);
  }
  void Room(size_t n) {
    if (sizeof buf_ - len_ < n) Flush();
  }
  void Flush() {
    out_.Write(buf_, len_);
    len_ = 0;
  }

  TByteStream& out_;
  char buf_[160];
  size_t len_ = 0;
};

}  // namespace

void TDecodeJouralVer0ToRCP::Decode() {
  // Every line goes to OutStream: a missing one is reported before anything is read.
  if (!OutStream) throw Exception(std::string(ClassName()) + ": Stream not assigned !");
  TDecodeJournalVer0::Decode();
}

void TDecodeJouralVer0ToRCP::DoHeader(const RJHeader& rec) {
  TLine(*OutStream).Text("10;0;").Int(rec.ArchiveNo).Int(rec.EcrId).End();
}

void TDecodeJouralVer0ToRCP::DoBonHeader(const RJBonHeader& rec) {
  TLine(*OutStream)
      .Text("20;")
      .Int(rec.ZReportNo)
      .Int(rec.PluClearNo)
      .Int(rec.EcrLogNo)
      .Int(rec.OperatorNo)
      .Int(rec.DecPoint)
      .Int(rec.BonNo)
      .Int(rec.DocNo)
      .End();
}

void TDecodeJouralVer0ToRCP::DoItemSell(const RJItemSell& rec) {
  TLine(*OutStream)
      .Text("30;")
      .Int(rec.Code)
      .Text(rec.Name)
      .Text(";")
      .Int(rec.St)
      .Int(rec.Vat)
      .Int(rec.Group)
      .Money(rec.Price)
      .Fixed(rec.Quantity, 3)
      .End();
}

void TDecodeJouralVer0ToRCP::DoDiscountSurcharge(const RJDiscountSurcharge& rec) {
  TLine(*OutStream)
      .Text("40;")
      .Int(rec.OnSubtotal)
      .Int(rec.IsDiscount)
      .Int(rec.IsSum)
      .Money(rec.TotalSum)
      .Money(rec.Value)
      .End();
}

void TDecodeJouralVer0ToRCP::DoPayment(const RJPayment& rec) {
  TLine(*OutStream)
      .Text("50;")
      .Int(rec.NotLast)
      .Int(rec.PayType)
      .DateTime(rec.DateTime)
      .Money(rec.TotalSum2)
      .Money(rec.EnteredSum2)
      .Money(rec.TotalSum)
      .Money(rec.EnteredSum)
      .End();
}

}  // namespace talonex
