#include "DecodeJournalVer0ToOverview.h"

#include <algorithm>
#include <map>
#include <utility>
#include <tuple>

#include "Exception.h"
#include "Platform.h"
#include "ReceiptIndex.h"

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
  // A journal of several files.
  kFileLine,
  kFileDocumentsPart,
  kFileNoReceiptsPart,
  kMixedLine,
  kFileMissingLine,
  kFileRepeatsLine,
  kFileDiffersLine,
  kFileDiffersManyLine,
  kFileOutOfOrderLine,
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

// The items joined with ", ", and how many more there are after them.
std::string Joined(const std::vector<std::string>& items, int64_t more, const TOverviewTranslate& tr);

std::string Text(const TOverviewTranslate& tr, size_t text);

std::string Range(int32_t first, int32_t last) {
  return first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last);
}

std::string MissingItems(const TOverviewZReport& z, const TOverviewTranslate& tr) {
  std::vector<std::string> items;
  for (auto [first, last] : z.Missing.Items) items.push_back(Range(first, last));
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

std::string FileLine(const TOverviewFile& f, const TOverviewTranslate& tr) {
  std::string line = FillPlaceholders(Text(tr, kFileLine), {f.Name, std::to_string(f.ArchiveNo), std::to_string(f.EcrId),
                                                            std::to_string(f.Records)});
  if (f.HasReceipts)
    line += FillPlaceholders(Text(tr, kFileDocumentsPart), {std::to_string(f.FirstDoc), std::to_string(f.LastDoc)});
  else
    line += Text(tr, kFileNoReceiptsPart);
  if (f.FirstPayment)
    line += FillPlaceholders(Text(tr, kDatesPart), {IsoDateTime(*f.FirstPayment), IsoDateTime(*f.LastPayment)});
  else
    line += Text(tr, kNoDatesPart);
  return line;
}

std::string MixedLine(const TOverviewFiles& files, const TOverviewTranslate& tr) {
  std::string ids;
  for (int64_t id : files.EcrIds) ids += (ids.empty() ? "" : ", ") + std::to_string(id);
  return FillPlaceholders(Text(tr, kMixedLine), {std::to_string(files.EcrIds.size()), ids});
}

// The items of a list that name the same earlier file, in the order that file first comes; each
// group with that file's name.
template <class T, class F>
std::vector<std::pair<std::string, std::vector<std::string>>> ByFile(const TFindingList<T>& list, F item) {
  std::vector<std::pair<std::string, std::vector<std::string>>> groups;
  for (const T& entry : list.Items) {
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == entry.Of; });
    if (it == groups.end()) it = groups.insert(groups.end(), {entry.Of, {}});
    it->second.push_back(item(entry));
  }
  return groups;
}

// The finding lines of a file, with their indent.
std::vector<std::string> FileFindingLines(const TOverviewFile& f, const TOverviewTranslate& tr) {
  std::vector<std::string> lines;
  if (f.OutOfOrder)
    lines.push_back(FillPlaceholders(Text(tr, kFileOutOfOrderLine), {f.Name, IsoDateTime(*f.FirstOwnPayment), f.Previous,
                                                                     IsoDateTime(*f.PreviousLastPayment)}));
  if (!f.Missing.Empty()) {
    std::vector<std::string> items;
    for (auto [first, last] : f.Missing.Items) items.push_back(Range(first, last));
    lines.push_back(FillPlaceholders(Text(tr, kFileMissingLine), {f.Previous, f.Name, Joined(items, f.Missing.More, tr)}));
  }
  auto repeats = ByFile(f.Repeats, [](const TOverviewFile::TRange& r) { return Range(r.First, r.Last); });
  for (size_t i = 0; i < repeats.size(); ++i)
    lines.push_back(FillPlaceholders(Text(tr, kFileRepeatsLine),
                                     {f.Name, Joined(repeats[i].second, i + 1 == repeats.size() ? f.Repeats.More : 0, tr),
                                      repeats[i].first}));
  auto differs = ByFile(f.Differs, [](const TOverviewFile::TNumber& n) { return std::to_string(n.DocNo); });
  for (size_t i = 0; i < differs.size(); ++i) {
    int64_t more = i + 1 == differs.size() ? f.Differs.More : 0;
    bool one = differs[i].second.size() == 1 && more == 0;
    lines.push_back(FillPlaceholders(Text(tr, one ? kFileDiffersLine : kFileDiffersManyLine),
                                     {Joined(differs[i].second, more, tr), differs[i].first, f.Name}));
  }
  return lines;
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
    "File %1: archive %2, ECR id %3, records %4",
    ", documents %1-%2",
    ", no receipts",
    "Files of %1 ECR ids (%2): document numbers are checked for each ECR id on its own",
    "  missing between %1 and %2: documents %3",
    "  %1 repeats documents %2 of %3",
    "  document %1 differs between %2 and %3",
    "  documents %1 differ between %2 and %3",
    "  %1 is out of order: its first payment (%2) is before the last of %3 (%4)",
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

void AppendOverviewFiles(std::string& out, const TOverviewFiles& files, const TOverviewTranslate& tr) {
  if (files.EcrIds.size() > 1) out += MixedLine(files, tr) + "\n";
  for (const TOverviewFile& file : files.Files) {
    out += FileLine(file, tr) + "\n";
    for (const std::string& line : FileFindingLines(file, tr)) out += line + "\n";
  }
}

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
  AppendOverviewFiles(out, Files, tr);
  for (const TEntry& entry : Entries) {
    if (entry.Archive)
      AppendOverviewArchive(out, *entry.Archive, tr);
    else
      AppendOverviewZReport(out, entry.ZReport, tr);
  }
  AppendOverviewEnd(out, AnyMissing, tr);
  return out;
}

void TOverviewCollector::Files(const TOverviewFiles& files) {
  overview_.Files = files;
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
  // Without the text form's indent: the finding's row stands under its file or Z report.
  auto finding = [&](std::string line) {
    line.erase(0, line.find_first_not_of(' '));
    rows.push_back({TOverviewRow::TKind::Finding, std::move(line), {}});
  };
  if (overview.Files.EcrIds.size() > 1) rows.push_back({TOverviewRow::TKind::Note, MixedLine(overview.Files, tr), {}});
  for (const TOverviewFile& file : overview.Files.Files) {
    rows.push_back({TOverviewRow::TKind::File, FileLine(file, tr), {}});
    for (std::string& line : FileFindingLines(file, tr)) finding(std::move(line));
  }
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
    for (std::string& line : FindingLines(z, tr)) finding(std::move(line));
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

void TDecodeJournalVer0ToOverview::BeginOutput() {
  several_ = Parts.size() > 1;
  if (!several_) return;
  TOverviewFiles files = ReadFiles();
  for (const TOverviewFile& file : files.Files) anyMissing_ = anyMissing_ || !file.Missing.Empty();
  if (Sink) {
    Sink->Files(files);
  } else {
    AppendOverviewFiles(Out(), files, Translate);
    Written();
  }
}

TOverviewFiles TDecodeJournalVer0ToOverview::ReadFiles() {
  constexpr size_t kNone = SIZE_MAX;
  TOverviewFiles out;
  TReceiptIndex index;
  std::map<int64_t, std::vector<int32_t>> held;  // the document numbers of each ECR id
  repeats_.assign(Parts.size(), {});
  for (size_t part = 0; part < Parts.size(); ++part) {
    const std::span<const uint8_t> bytes = Parts[part].Stream->Bytes();
    const size_t end = bytes.size() / kRecordSize * kRecordSize;
    TOverviewFile& file = out.Files.emplace_back();
    file.Name = ExtractFileName(Parts[part].Name);
    file.Records = static_cast<int64_t>(end / kRecordSize);
    // Only the headers and payments are read; the walk after this meets whatever is wrong with the rest.
    bool headerSeen = false;
    int64_t ecrId = 0, receiptEcrId = 0;
    size_t start = kNone;
    int32_t docNo = 0;
    std::optional<TDateTime> receiptPayment;  // the receipt's first (while the file's first own is looked for)
    std::vector<int32_t>* numbers = nullptr;
    int64_t heldEcrId = 0;
    auto close = [&](size_t at) {
      if (start == kNone) return;
      TReceiptIndex::TSeen seen = index.Note(static_cast<int32_t>(receiptEcrId), docNo, part, bytes, start, at - start);
      const std::string of = seen.Kind == TReceiptIndex::TKind::New ? std::string() : ExtractFileName(Parts[seen.Part].Name);
      if (seen.Kind == TReceiptIndex::TKind::Repeat) {
        repeats_[part].push_back(start);
        auto& items = file.Repeats.Items;
        if (!items.empty() && file.Repeats.More == 0 && items.back().Of == of && items.back().Last + 1 == docNo)
          items.back().Last = docNo;
        else
          file.Repeats.Add({docNo, docNo, of});
      } else if (seen.Kind == TReceiptIndex::TKind::Differs) {
        file.Differs.Add({docNo, of});
      }
      if (seen.Kind != TReceiptIndex::TKind::Repeat && !file.FirstOwnPayment) file.FirstOwnPayment = receiptPayment;
      if (!numbers || heldEcrId != receiptEcrId) numbers = &held[heldEcrId = receiptEcrId];
      numbers->push_back(docNo);
      start = kNone;
    };
    for (size_t at = 0; at < end; at += kRecordSize) {
      TRecordBody body(bytes.data() + at + 1, kRecordSize - 1);
      switch (bytes[at]) {
        case kCmdHeader: {
          close(at);
          RJHeader header;
          ParseHeader(body, header);
          ecrId = header.EcrId;
          if (!headerSeen) {
            file.ArchiveNo = header.ArchiveNo;
            file.EcrId = header.EcrId;
            headerSeen = true;
          }
          break;
        }
        case kCmdBonHeader: {
          close(at);
          start = at;
          receiptPayment.reset();
          docNo = ReceiptDocNo(body);
          receiptEcrId = ecrId;
          if (!file.HasReceipts) file.FirstDoc = docNo;
          file.LastDoc = docNo;
          file.HasReceipts = true;
          break;
        }
        case kCmdPayment: {
          // The dates that the file's line and its order need: the first, the first of a receipt no
          // earlier file holds (the last is looked for at the end).
          std::optional<TDateTime>& first = start == kNone ? file.FirstOwnPayment : receiptPayment;
          if (!file.FirstPayment || (!file.FirstOwnPayment && !first)) {
            const TDateTime paid = PaymentDateTime(body);
            if (!paid.IsZero()) {
              if (!file.FirstPayment) file.FirstPayment = paid;
              if (!file.FirstOwnPayment && !first) first = paid;
            }
          }
          if (body[0] == 0) close(at + kRecordSize);  // its last payment
          break;
        }
        default:
          break;
      }
    }
    close(end);
    for (size_t at = end; at > 0 && file.FirstPayment && !file.LastPayment;) {
      at -= kRecordSize;
      if (bytes[at] != kCmdPayment) continue;
      const TDateTime paid = PaymentDateTime(TRecordBody(bytes.data() + at + 1, kRecordSize - 1));
      if (!paid.IsZero()) file.LastPayment = paid;
    }
  }
  for (auto& [ecrId, numbers] : held) {
    // Mostly in order already: a journal numbers its documents as they come.
    if (!std::is_sorted(numbers.begin(), numbers.end())) std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  }
  // Each file against the one before it of its ECR id.
  std::map<int64_t, size_t> latest;
  for (size_t i = 0; i < out.Files.size(); ++i) {
    TOverviewFile& file = out.Files[i];
    if (std::find(out.EcrIds.begin(), out.EcrIds.end(), file.EcrId) == out.EcrIds.end()) out.EcrIds.push_back(file.EcrId);
    auto [before, first] = latest.try_emplace(file.EcrId, i);
    if (first) continue;
    const TOverviewFile& previous = out.Files[std::exchange(before->second, i)];
    file.Previous = previous.Name;
    if (file.FirstOwnPayment && previous.LastPayment && Earlier(*file.FirstOwnPayment, *previous.LastPayment)) {
      file.OutOfOrder = true;
      file.PreviousLastPayment = previous.LastPayment;
    }
    if (!file.HasReceipts || !previous.HasReceipts || file.FirstDoc <= previous.LastDoc + 1) continue;
    // The numbers between them that no file of the ECR id holds (one that a file out of place holds is not missing).
    const std::vector<int32_t>& numbers = held[file.EcrId];
    int32_t from = previous.LastDoc + 1;
    auto it = std::lower_bound(numbers.begin(), numbers.end(), from);
    for (; from < file.FirstDoc; ++it) {
      int32_t next = it == numbers.end() ? file.FirstDoc : std::min(*it, file.FirstDoc);
      if (next > from) file.Missing.Add({from, next - 1});
      from = next + 1;
      if (it == numbers.end()) break;
    }
  }
  return out;
}

void TDecodeJournalVer0ToOverview::DoHeader(const RJHeader& rec) {
  CloseReceipt();
  repeated_ = false;
  ecrId_ = rec.EcrId;
  // A file's first header: its Z report may run on from the file before (a download in the middle of
  // a day); the next receipt tells.
  const bool fileStart = several_ && RecordOffset == 0;
  if (fileStart) nextRepeat_ = 0;
  if (!(fileStart && PartIndex > 0 && group_ && groupEcrId_ == rec.EcrId && RunsOn(group_->ZReportNo))) CloseGroup();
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

bool TDecodeJournalVer0ToOverview::RunsOn(uint16_t zReportNo) const {
  // The file's first receipt that is not one an earlier file held.
  const uint8_t* data = InStream->Data();
  const size_t size = InStream->Size() / kRecordSize * kRecordSize;
  const std::vector<size_t>& repeats = repeats_[PartIndex];
  for (size_t at = RecordOffset + kRecordSize; at < size; at += kRecordSize) {
    if (data[at] == kCmdHeader) return false;
    if (data[at] != kCmdBonHeader || std::binary_search(repeats.begin(), repeats.end(), at)) continue;
    RJBonHeader receipt;
    ParseBonHeader(TRecordBody(data + at + 1, kRecordSize - 1), receipt);
    return receipt.ZReportNo == zReportNo;
  }
  return false;
}

void TDecodeJournalVer0ToOverview::DoBonHeader(const RJBonHeader& rec) {
  CloseReceipt();
  // A receipt an earlier file held with the same bytes is counted there.
  const std::vector<size_t>* repeats = several_ ? &repeats_[PartIndex] : nullptr;
  repeated_ = repeats && nextRepeat_ < repeats->size() && (*repeats)[nextRepeat_] == RecordOffset;
  if (repeated_) {
    ++nextRepeat_;
    return;
  }
  if (!group_ || group_->ZReportNo != rec.ZReportNo) {
    CloseGroup();
    groupEcrId_ = ecrId_;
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
