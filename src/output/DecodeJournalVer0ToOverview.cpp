/*
 * Summarises an archive by runs of receipts that share a Z report number. The handlers only count
 * and collect into the last entry of groups_; text is produced by WriteArchive when another
 * archive header arrives or the output ends. While receiptOpen_ is true, groups_ is not empty and
 * its last entry belongs to that receipt, which is why CloseReceipt must run before the groups are
 * written and cleared. Sums are kept as exact integers and rounded only when printed.
 */
#include "DecodeJournalVer0ToOverview.h"

#include <tuple>

#include "Exception.h"

namespace talonex {
namespace {

// The report's texts; %1, %2, ... stand for numbers and dates, which no translation changes.
enum : size_t {
  // These values index kTexts, so both lists must keep the same order.
  kArchiveLine,
  kZReportLine,
  kDatesPart,
  kNoDatesPart,
  kTotalPart,
  kMissingLine,
  kBackwardsLine,
  kBackwardsItem,
  kUnpaidLine,
  kUnpaidItem,
  kGapNote,
};

// Archives with different numbers of decimals are added up in this common unit of nine decimals.
constexpr int kSumDecimals = 9;

bool Earlier(const TDateTime& a, const TDateTime& b) {
  // Compares from year down to second; the first differing part decides.
  return std::tie(a.Year, a.Month, a.Day, a.Hour, a.Minute, a.Second) <
         std::tie(b.Year, b.Month, b.Day, b.Hour, b.Minute, b.Second);
}

std::string IsoDateTime(const TDateTime& dt) {
  std::string s;
  AppendIsoDateTime(s, dt, ' ');
  return s;
}

// The sum with two decimals, rounded to nearest with a tie going to the even last digit, "-" before a
// negative value and no sign on one that rounds to zero: as the receipt text format writes money.
template <class TSum>
std::string TwoDecimals(TSum units) {
  constexpr int64_t kDrop = 10'000'000;  // 10^(9 - 2)
  bool negative = units < 0;
  TSum mag = negative ? -units : units;
  TSum q = mag / kDrop;
  // Doubling the remainder lets it be compared with kDrop without fractions. For 1,235,000,000 q
  // is 123 and the doubled remainder equals kDrop, a tie; 123 is odd, so the result is 1.24. For
  // 1,245,000,000 q is 124, already even, and the result is 1.24 too.
  TSum twice = (mag - q * kDrop) * 2;
  if (twice > kDrop || (twice == kDrop && (q % 2) != 0)) ++q;
  std::string digits;
  TSum whole = q / 100;
  // Runs at least once, so that a sum below one still gets its leading 0.
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(whole % 10)));
    whole /= 10;
  } while (whole != 0);
  int cents = static_cast<int>(q % 100);
  std::string out = negative && q != 0 ? "-" : "";
  out += digits;
  out.push_back('.');
  out.push_back(static_cast<char>('0' + cents / 10));
  out.push_back(static_cast<char>('0' + cents % 10));
  return out;
}

// The items joined with ", ".
std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) {
    if (!out.empty()) out += ", ";
    out += item;
  }
  return out;
}

}  // namespace

const char* const TDecodeJournalVer0ToOverview::kTexts[] = {
    "Archive %1: ECR id %2, records %3",
    "Z report %1: receipts %2 (documents %3-%4), sales %5, discounts/surcharges %6, payments %7",
    "; %1 - %2",
    "; no payment dates",
    "; total %1",
    "  missing document numbers: %1",
    "  document numbers going backwards or repeated: %1",
    "%1 after %2",
    "  receipts without a last payment: %1",
    "document %1",
    ("Note: the register gives document numbers to other documents too (reports, service receipts), so a "
     "missing document number is information, not an error."),
};

std::string TDecodeJournalVer0ToOverview::Text(const char* english) const {
  // Without a translator the English text is used.
  return Translate ? Translate(english) : std::string(english);
}

void TDecodeJournalVer0ToOverview::DoHeader(const RJHeader& rec) {
  // An open receipt must be noted as unpaid in its group before WriteArchive prints and clears the
  // groups.
  CloseReceipt();
  WriteArchive();
  hasHeader_ = true;
  header_ = rec;
  // Starts at 1 because the header counts as a record itself.
  records_ = 1;
}

void TDecodeJournalVer0ToOverview::DoBonHeader(const RJBonHeader& rec) {
  ++records_;
  // Must come before LastDoc changes or a group is added, since the unpaid receipt is identified
  // by the last group's LastDoc.
  CloseReceipt();
  // Only the latest group is compared: a Z report number that returns after another one opens a
  // second group. The first receipt of a group is not checked for gaps.
  if (groups_.empty() || groups_.back().ZReportNo != rec.ZReportNo) {
    groups_.emplace_back();
    groups_.back().ZReportNo = rec.ZReportNo;
    groups_.back().FirstDoc = rec.DocNo;
  } else {
    TZGroup& group = groups_.back();
    // With LastDoc 10, number 14 records the missing range 11-13; number 10 or 8 is recorded as
    // repeated or backwards, and 11 as neither.
    if (rec.DocNo > group.LastDoc + 1) {
      group.Missing.emplace_back(group.LastDoc + 1, rec.DocNo - 1);
      anyMissing_ = true;
    } else if (rec.DocNo <= group.LastDoc) {
      group.Backwards.emplace_back(rec.DocNo, group.LastDoc);
    }
  }
  TZGroup& group = groups_.back();
  ++group.Receipts;
  // Set after a backward step too, so counting goes on from the lower number: after 10 and 5, a 6
  // is in order.
  group.LastDoc = rec.DocNo;
  receiptOpen_ = true;
  firstPaymentSeen_ = false;
}

void TDecodeJournalVer0ToOverview::DoItemSell(const RJItemSell&) {
  ++records_;
  // A sale outside an open receipt counts as a record of the archive but belongs to no group.
  if (receiptOpen_) ++groups_.back().Sales;
}

void TDecodeJournalVer0ToOverview::DoDiscountSurcharge(const RJDiscountSurcharge&) {
  ++records_;
  if (receiptOpen_) ++groups_.back().Discounts;
}

void TDecodeJournalVer0ToOverview::DoPayment(const RJPayment& rec) {
  ++records_;
  if (!receiptOpen_) return;
  TZGroup& group = groups_.back();
  ++group.Payments;
  if (!rec.DateTime.IsZero()) {
    // Both ends are tracked separately because payments need not come in order of time.
    if (!group.Earliest || Earlier(rec.DateTime, *group.Earliest)) group.Earliest = rec.DateTime;
    if (!group.Latest || Earlier(*group.Latest, rec.DateTime)) group.Latest = rec.DateTime;
  }
  // Only the first payment adds to the total; adding TotalSumStored of later ones would count the
  // receipt more than once.
  if (!firstPaymentSeen_) {
    // The amount due, as the register states it, exact in units of 10^-9.
    TExactSum units = rec.TotalSumStored;
    // With Decimals 2, 1250 is multiplied by 10 seven times and becomes 12,500,000,000, which
    // prints as 12.50.
    for (int i = Decimals; i < kSumDecimals; ++i) units *= 10;
    group.Total += units;
    firstPaymentSeen_ = true;
  }
  // Closing here keeps CloseReceipt from listing the receipt as unpaid; records up to the next
  // receipt header then count for no group.
  if (rec.NotLast == 0) receiptOpen_ = false;
}

void TDecodeJournalVer0ToOverview::CloseReceipt() {
  if (receiptOpen_) groups_.back().Unpaid.push_back(groups_.back().LastDoc);
  receiptOpen_ = false;
}

void TDecodeJournalVer0ToOverview::EndOutput() {
  CloseReceipt();
  WriteArchive();
  // The note is written once, after the last archive, if a gap was found in any of them.
  if (anyMissing_) {
    Out() += Text(kTexts[kGapNote]);
    Out() += "\n";
  }
}

void TDecodeJournalVer0ToOverview::WriteArchive() {
  // Groups are written even if no archive header came before them; only the archive line is left
  // out.
  if (hasHeader_) {
    Out() += FillPlaceholders(Text(kTexts[kArchiveLine]), {std::to_string(header_.ArchiveNo),
                                                           std::to_string(header_.EcrId), std::to_string(records_)});
    Out() += "\n";
  }
  for (const TZGroup& group : groups_) WriteGroup(group);
  groups_.clear();
  records_ = 0;
  Written();
}

void TDecodeJournalVer0ToOverview::WriteGroup(const TZGroup& group) {
  std::string& out = Out();
  out += FillPlaceholders(Text(kTexts[kZReportLine]),
                          {std::to_string(group.ZReportNo), std::to_string(group.Receipts),
                           std::to_string(group.FirstDoc), std::to_string(group.LastDoc),
                           std::to_string(group.Sales), std::to_string(group.Discounts),
                           std::to_string(group.Payments)});
  // Latest is set whenever Earliest is, so one test covers both.
  if (group.Earliest)
    out += FillPlaceholders(Text(kTexts[kDatesPart]), {IsoDateTime(*group.Earliest), IsoDateTime(*group.Latest)});
  else
    out += Text(kTexts[kNoDatesPart]);
  out += FillPlaceholders(Text(kTexts[kTotalPart]), {TwoDecimals(group.Total)});
  out += "\n";
  if (!group.Missing.empty()) {
    std::vector<std::string> items;
    for (auto [first, last] : group.Missing)
      items.push_back(first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last));
    out += FillPlaceholders(Text(kTexts[kMissingLine]), {Joined(items)});
    out += "\n";
  }
  if (!group.Backwards.empty()) {
    std::vector<std::string> items;
    for (auto [number, before] : group.Backwards)
      items.push_back(FillPlaceholders(Text(kTexts[kBackwardsItem]), {std::to_string(number), std::to_string(before)}));
    out += FillPlaceholders(Text(kTexts[kBackwardsLine]), {Joined(items)});
    out += "\n";
  }
  if (!group.Unpaid.empty()) {
    std::vector<std::string> items;
    for (int32_t doc : group.Unpaid) items.push_back(FillPlaceholders(Text(kTexts[kUnpaidItem]), {std::to_string(doc)}));
    out += FillPlaceholders(Text(kTexts[kUnpaidLine]), {Joined(items)});
    out += "\n";
  }
}

}  // namespace talonex
