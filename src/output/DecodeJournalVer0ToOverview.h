// The journal overview: a text report of what a journal holds and where it has holes, only what the
// records state. One line per archive header (its number, the ECR id and its records, the header
// included, up to the next header); one per Z report (consecutive receipts whose headers carry the
// same Z-report number; a number met again after another starts a new group) with its receipts,
// sales, discounts/surcharges, payments, first and last document number, earliest and latest payment
// date-time and the total of its receipts (the exact Total Sum of each receipt's first payment,
// printed with two decimals); and one indented line per kind of finding: document numbers missing
// between two consecutive receipts, document numbers going backwards or repeated, and receipts
// without a last payment. UTF-8, LF line ends. An archive's lines are written when its next header or
// the end comes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "JournalExport.h"

namespace talonex {

class TDecodeJournalVer0ToOverview : public TDecodeJournalVer0ToFile {
 public:
  static constexpr const char* StaticClassName = "TDecodeJournalVer0ToOverview";
  const char* ClassName() const noexcept override { return StaticClassName; }

  // The labels in the user's language; empty: English. Numbers and dates stay as they are.
  std::function<std::string(const char* english)> Translate;

  // The English texts of the report (the sources of their translations).
  static const char* const kTexts[];

 protected:
  void EndOutput() override;
  void DoHeader(const RJHeader& rec) override;
  void DoBonHeader(const RJBonHeader& rec) override;
  void DoItemSell(const RJItemSell& rec) override;
  void DoDiscountSurcharge(const RJDiscountSurcharge& rec) override;
  void DoPayment(const RJPayment& rec) override;

 private:
  // Sums in units of 10^-9 (the finest decimal point): exact whatever the receipts' decimal points.
  // Two 64-bit halves would do; __int128 is what both compilers of the program have.
  __extension__ using TExactSum = __int128;

  struct TZGroup {
    uint16_t ZReportNo = 0;
    int64_t Receipts = 0, Sales = 0, Discounts = 0, Payments = 0;
    int32_t FirstDoc = 0, LastDoc = 0;
    std::optional<TDateTime> Earliest, Latest;
    TExactSum Total = 0;
    std::vector<std::pair<int32_t, int32_t>> Missing;    // first and last number of each gap
    std::vector<std::pair<int32_t, int32_t>> Backwards;  // the number and the one before it
    std::vector<int32_t> Unpaid;                         // document numbers
  };

  std::string Text(const char* english) const;
  void CloseReceipt();
  void WriteArchive();
  void WriteGroup(const TZGroup& group);

  bool hasHeader_ = false;
  RJHeader header_;
  int64_t records_ = 0;  // of the archive since its header
  std::vector<TZGroup> groups_;
  bool receiptOpen_ = false;
  bool firstPaymentSeen_ = false;
  bool anyMissing_ = false;
};

}  // namespace talonex
