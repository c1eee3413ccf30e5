#include "DecodeJournalVer0ToOverview.h"

#include <tuple>

#include "Exception.h"

namespace talonex {
namespace {

// The report's texts; %1, %2, ... stand for numbers and dates, which no translation changes.
enum : size_t {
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
  kMoreItems,
  // The table's headings.
  kColumnZReport,
  kColumnReceipts,
  kColumnDocuments,
  kColumnSales,
  kColumnDiscounts,
  kColumnPayments,
  kColumnFirstPayment,
  kColumnLastPayment,
  kColumnTotal,
};

constexpr int kSumDecimals = 9;

bool Earlier(const TDateTime& a, const TDateTime& b) {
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
  TSum twice = (mag - q * kDrop) * 2;
  if (twice > kDrop || (twice == kDrop && (q % 2) != 0)) ++q;
  std::string digits;
  TSum whole = q / 100;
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

// The items joined with ", ", and how many more there are after them.
std::string Joined(const std::vector<std::string>& items, int64_t more, const TOverviewTranslate& tr);

std::string Text(const TOverviewTranslate& tr, size_t text);

std::string MissingItems(const TOverviewZReport& z, const TOverviewTranslate& tr) {
  std::vector<std::string> items;
  for (auto [first, last] : z.Missing.Items)
    items.push_back(first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last));
  return Joined(items, z.Missing.More, tr);
}

std::string BackwardsItems(const TOverviewZReport& z, const TOverviewTranslate& tr) {
  std::vector<std::string> items;
  for (auto [number, before] : z.Backwards.Items)
    items.push_back(FillPlaceholders(Text(tr, kBackwardsItem), {std::to_string(number), std::to_string(before)}));
  return Joined(items, z.Backwards.More, tr);
}

std::string UnpaidItems(const TOverviewZReport& z, const TOverviewTranslate& tr) {
  std::vector<std::string> items;
  for (int32_t doc : z.Unpaid.Items) items.push_back(FillPlaceholders(Text(tr, kUnpaidItem), {std::to_string(doc)}));
  return Joined(items, z.Unpaid.More, tr);
}

// The finding lines of a Z report, without their indent.
std::vector<std::string> FindingLines(const TOverviewZReport& z, const TOverviewTranslate& tr) {
  std::vector<std::string> lines;
  if (!z.Missing.Empty()) lines.push_back(FillPlaceholders(Text(tr, kMissingLine), {MissingItems(z, tr)}));
  if (!z.Backwards.Empty()) lines.push_back(FillPlaceholders(Text(tr, kBackwardsLine), {BackwardsItems(z, tr)}));
  if (!z.Unpaid.Empty()) lines.push_back(FillPlaceholders(Text(tr, kUnpaidLine), {UnpaidItems(z, tr)}));
  return lines;
}

std::string ArchiveLine(const TOverviewArchive& a, const TOverviewTranslate& tr) {
  return FillPlaceholders(Text(tr, kArchiveLine),
                          {std::to_string(a.ArchiveNo), std::to_string(a.EcrId), std::to_string(a.Records)});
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
    "... and %1 more",
    "Z report",
    "Receipts",
    "Documents",
    "Sales",
    "Discounts/surcharges",
    "Payments",
    "First payment",
    "Last payment",
    "Total",
};

namespace {

std::string Text(const TOverviewTranslate& tr, size_t text) {
  const char* english = TDecodeJournalVer0ToOverview::kTexts[text];
  return tr ? tr(english) : std::string(english);
}

std::string Joined(const std::vector<std::string>& items, int64_t more, const TOverviewTranslate& tr) {
  std::string out;
  for (const std::string& item : items) {
    if (!out.empty()) out += ", ";
    out += item;
  }
  if (more > 0) out += ", " + FillPlaceholders(Text(tr, kMoreItems), {std::to_string(more)});
  return out;
}

}  // namespace

// ---- The text form ----

void AppendOverviewArchive(std::string& out, const TOverviewArchive& archive, const TOverviewTranslate& tr) {
  out += ArchiveLine(archive, tr);
  out += "\n";
}

void AppendOverviewZReport(std::string& out, const TOverviewZReport& z, const TOverviewTranslate& tr) {
  out += FillPlaceholders(Text(tr, kZReportLine),
                          {std::to_string(z.ZReportNo), std::to_string(z.Receipts), std::to_string(z.FirstDoc),
                           std::to_string(z.LastDoc), std::to_string(z.Sales), std::to_string(z.Discounts),
                           std::to_string(z.Payments)});
  if (z.Earliest)
    out += FillPlaceholders(Text(tr, kDatesPart), {IsoDateTime(*z.Earliest), IsoDateTime(*z.Latest)});
  else
    out += Text(tr, kNoDatesPart);
  out += FillPlaceholders(Text(tr, kTotalPart), {TwoDecimals(z.Total)});
  out += "\n";
  for (const std::string& line : FindingLines(z, tr)) {
    out += line;
    out += "\n";
  }
}

void AppendOverviewEnd(std::string& out, bool anyMissing, const TOverviewTranslate& tr) {
  if (!anyMissing) return;
  out += Text(tr, kGapNote);
  out += "\n";
}

// ---- The overview as the window shows it ----

std::string TJournalOverview::Text(const TOverviewTranslate& tr) const {
  std::string out;
  for (const TEntry& entry : Entries) {
    if (entry.Archive)
      AppendOverviewArchive(out, *entry.Archive, tr);
    else
      AppendOverviewZReport(out, entry.ZReport, tr);
  }
  AppendOverviewEnd(out, AnyMissing, tr);
  return out;
}

void TOverviewCollector::Archive(const TOverviewArchive& archive) {
  overview_.Entries.push_back({archive, {}});
}

void TOverviewCollector::ZReport(const TOverviewZReport& report) {
  overview_.Entries.push_back({std::nullopt, report});
}

void TOverviewCollector::End(bool anyMissing) {
  overview_.AnyMissing = anyMissing;
}

const std::vector<TOverviewColumn>& OverviewColumns() {
  using T = TDecodeJournalVer0ToOverview;
  static const std::vector<TOverviewColumn> columns = {
      {T::kTexts[kColumnZReport], true},      {T::kTexts[kColumnReceipts], true},
      {T::kTexts[kColumnDocuments], true},    {T::kTexts[kColumnSales], true},
      {T::kTexts[kColumnDiscounts], true},    {T::kTexts[kColumnPayments], true},
      {T::kTexts[kColumnFirstPayment], false}, {T::kTexts[kColumnLastPayment], false},
      {T::kTexts[kColumnTotal], true},
  };
  return columns;
}

std::vector<TOverviewRow> OverviewRows(const TJournalOverview& overview, const TOverviewTranslate& tr) {
  std::vector<TOverviewRow> rows;
  for (const TJournalOverview::TEntry& entry : overview.Entries) {
    if (entry.Archive) {
      rows.push_back({TOverviewRow::TKind::Archive, ArchiveLine(*entry.Archive, tr), {}});
      continue;
    }
    const TOverviewZReport& z = entry.ZReport;
    TOverviewRow row;
    row.Cells = {std::to_string(z.ZReportNo),
                 std::to_string(z.Receipts),
                 std::to_string(z.FirstDoc) + "-" + std::to_string(z.LastDoc),
                 std::to_string(z.Sales),
                 std::to_string(z.Discounts),
                 std::to_string(z.Payments),
                 z.Earliest ? IsoDateTime(*z.Earliest) : std::string(),
                 z.Latest ? IsoDateTime(*z.Latest) : std::string(),
                 TwoDecimals(z.Total)};
    rows.push_back(std::move(row));
    for (std::string& line : FindingLines(z, tr)) {
      // Without the text form's indent: the row stands under its Z report.
      line.erase(0, line.find_first_not_of(' '));
      rows.push_back({TOverviewRow::TKind::Finding, std::move(line), {}});
    }
  }
  if (overview.AnyMissing) rows.push_back({TOverviewRow::TKind::Note, Text(tr, kGapNote), {}});
  return rows;
}

// ---- The renderer ----

void TDecodeJournalVer0ToOverview::EmitArchive(const TOverviewArchive& archive) {
  if (Sink) {
    Sink->Archive(archive);
  } else {
    AppendOverviewArchive(Out(), archive, Translate);
    Written();
  }
}

void TDecodeJournalVer0ToOverview::CloseGroup() {
  if (!group_) return;
  if (Sink) {
    Sink->ZReport(*group_);
  } else {
    AppendOverviewZReport(Out(), *group_, Translate);
    Written();
  }
  group_.reset();
}

void TDecodeJournalVer0ToOverview::DoHeader(const RJHeader& rec) {
  CloseReceipt();
  CloseGroup();
  // The archive's records up to the next header: the archive is in memory, so they are counted
  // ahead instead of its Z reports being held until its end.
  TOverviewArchive archive;
  archive.ArchiveNo = rec.ArchiveNo;
  archive.EcrId = rec.EcrId;
  archive.Records = 1;
  const uint8_t* data = InStream->Data();
  const size_t size = std::min(InStream->Size(), InEnd);
  for (size_t at = RecordOffset + kRecordSize; at + kRecordSize <= size && data[at] != kCmdHeader;
       at += kRecordSize)
    ++archive.Records;
  EmitArchive(archive);
}

void TDecodeJournalVer0ToOverview::DoBonHeader(const RJBonHeader& rec) {
  CloseReceipt();
  if (!group_ || group_->ZReportNo != rec.ZReportNo) {
    CloseGroup();
    group_.emplace();
    group_->ZReportNo = rec.ZReportNo;
    group_->FirstDoc = rec.DocNo;
  } else if (rec.DocNo > group_->LastDoc + 1) {
    group_->Missing.Add({group_->LastDoc + 1, rec.DocNo - 1});
    anyMissing_ = true;
  } else if (rec.DocNo <= group_->LastDoc) {
    group_->Backwards.Add({rec.DocNo, group_->LastDoc});
  }
  ++group_->Receipts;
  group_->LastDoc = rec.DocNo;
  receiptOpen_ = true;
  firstPaymentSeen_ = false;
}

void TDecodeJournalVer0ToOverview::DoItemSell(const RJItemSell&) {
  if (receiptOpen_) ++group_->Sales;
}

void TDecodeJournalVer0ToOverview::DoDiscountSurcharge(const RJDiscountSurcharge&) {
  if (receiptOpen_) ++group_->Discounts;
}

void TDecodeJournalVer0ToOverview::DoPayment(const RJPayment& rec) {
  if (!receiptOpen_) return;
  TOverviewZReport& group = *group_;
  ++group.Payments;
  if (!rec.DateTime.IsZero()) {
    if (!group.Earliest || Earlier(rec.DateTime, *group.Earliest)) group.Earliest = rec.DateTime;
    if (!group.Latest || Earlier(*group.Latest, rec.DateTime)) group.Latest = rec.DateTime;
  }
  if (!firstPaymentSeen_) {
    // The amount due, as the register states it, exact in units of 10^-9.
    TOverviewSum units = rec.TotalSumStored;
    for (int i = Decimals; i < kSumDecimals; ++i) units *= 10;
    group.Total += units;
    firstPaymentSeen_ = true;
  }
  if (rec.NotLast == 0) receiptOpen_ = false;
}

void TDecodeJournalVer0ToOverview::CloseReceipt() {
  if (receiptOpen_) group_->Unpaid.Add(group_->LastDoc);
  receiptOpen_ = false;
}

void TDecodeJournalVer0ToOverview::EndOutput() {
  CloseReceipt();
  CloseGroup();
  if (Sink) {
    Sink->End(anyMissing_);
  } else {
    AppendOverviewEnd(Out(), anyMissing_, Translate);
  }
}

}  // namespace talonex
