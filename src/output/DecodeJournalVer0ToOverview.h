// The journal overview: what a journal holds and where it has holes, only what the records state.
// One entry per archive header (its number, the ECR id and its records, the header included, up to
// the next header); one per Z report (consecutive receipts whose headers carry the same Z-report
// number; a number met again after another starts a new group) with its receipts, sales,
// discounts/surcharges, payments, first and last document number, earliest and latest payment
// date-time and the total of its receipts (the exact Total Sum of each receipt's first payment,
// printed with two decimals); and under it its findings: document numbers missing between two
// consecutive receipts, document numbers going backwards or repeated, and receipts without a last
// payment, each kind listing at most kMaxFindingItems entries and then how many more.
//
// The renderer gives these records to a sink as it meets them (a Z report once it has ended), so
// that it holds no more than one Z report whatever the archive's size; without a sink it writes the
// overview's text form (UTF-8, LF line ends), the one FORMAT:OVERVIEW writes. The window gathers the
// records (TJournalOverview) and shows them as a table; its Copy and Save write the text form made
// from the same records by the same functions.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "JournalExport.h"

namespace talonex {

// The labels in the user's language; empty: English. Numbers and dates stay as they are.
using TOverviewTranslate = std::function<std::string(const char* english)>;

// Sums in units of 10^-9 (the finest decimal point): exact whatever the receipts' decimal points.
// Two 64-bit halves would do; __int128 is what both compilers of the program have.
__extension__ using TOverviewSum = __int128;

// A findings line lists at most this many entries, then says how many more there are.
inline constexpr size_t kMaxFindingItems = 100;

// The entries of one kind of finding: the first kMaxFindingItems, and the count of the rest.
template <class T>
struct TFindingList {
  std::vector<T> Items;
  int64_t More = 0;
  bool Empty() const { return Items.empty(); }
  void Add(const T& item) {
    if (Items.size() < kMaxFindingItems)
      Items.push_back(item);
    else
      ++More;
  }
};

struct TOverviewArchive {
  int64_t ArchiveNo = 0;
  int64_t EcrId = 0;
  int64_t Records = 0;
};

struct TOverviewZReport {
  uint16_t ZReportNo = 0;
  int64_t Receipts = 0, Sales = 0, Discounts = 0, Payments = 0;
  int32_t FirstDoc = 0, LastDoc = 0;
  std::optional<TDateTime> Earliest, Latest;
  TOverviewSum Total = 0;
  TFindingList<std::pair<int32_t, int32_t>> Missing;    // first and last number of each gap
  TFindingList<std::pair<int32_t, int32_t>> Backwards;  // the number and the one before it
  TFindingList<int32_t> Unpaid;                         // document numbers
};

// Where the renderer's records go, in the order of the text form.
class TOverviewSink {
 public:
  virtual ~TOverviewSink() = default;
  virtual void Archive(const TOverviewArchive& archive) = 0;
  virtual void ZReport(const TOverviewZReport& report) = 0;
  // After the last record: whether any document numbers were missing (the text form then ends with
  // a note).
  virtual void End(bool anyMissing) = 0;
};

// ---- The text form ----

// The lines of each record, each with its "\n".
void AppendOverviewArchive(std::string& out, const TOverviewArchive& archive, const TOverviewTranslate& tr = {});
void AppendOverviewZReport(std::string& out, const TOverviewZReport& report, const TOverviewTranslate& tr = {});
void AppendOverviewEnd(std::string& out, bool anyMissing, const TOverviewTranslate& tr = {});

// ---- The overview as the window shows it ----

// The records of a whole journal, gathered.
struct TJournalOverview {
  struct TEntry {
    std::optional<TOverviewArchive> Archive;  // empty: a Z report
    TOverviewZReport ZReport;
  };
  std::vector<TEntry> Entries;
  bool AnyMissing = false;
  // The text form, as FORMAT:OVERVIEW writes it.
  std::string Text(const TOverviewTranslate& tr = {}) const;
};

class TOverviewCollector : public TOverviewSink {
 public:
  explicit TOverviewCollector(TJournalOverview& overview) : overview_(overview) {}
  void Archive(const TOverviewArchive& archive) override;
  void ZReport(const TOverviewZReport& report) override;
  void End(bool anyMissing) override;

 private:
  TJournalOverview& overview_;
};

// A row of the overview's table, the same in every face: an archive's line, a Z report's cells, a
// finding's line under its Z report, the closing note.
struct TOverviewRow {
  enum class TKind { Archive, ZReport, Finding, Note };
  TKind Kind = TKind::ZReport;
  std::string Text;                // the line of an archive, a finding, the note (translated)
  std::vector<std::string> Cells;  // a Z report's, one per column
};

// The table's columns: the English heading (the key of its translation, context "TOverview") and
// whether its cells are numbers (right-aligned).
struct TOverviewColumn {
  const char* Heading;
  bool Number;
};
const std::vector<TOverviewColumn>& OverviewColumns();
std::vector<TOverviewRow> OverviewRows(const TJournalOverview& overview, const TOverviewTranslate& tr = {});

// ---- The renderer ----

class TDecodeJournalVer0ToOverview : public TDecodeJournalVer0ToFile {
 public:
  static constexpr const char* StaticClassName = "TDecodeJournalVer0ToOverview";
  const char* ClassName() const noexcept override { return StaticClassName; }

  // The labels in the user's language; empty: English.
  TOverviewTranslate Translate;
  // Borrowed: where the records go; without one, the text form is written.
  TOverviewSink* Sink = nullptr;

  // The English texts of the report and its table (the sources of their translations).
  static const char* const kTexts[];

 protected:
  void EndOutput() override;
  void DoHeader(const RJHeader& rec) override;
  void DoBonHeader(const RJBonHeader& rec) override;
  void DoItemSell(const RJItemSell& rec) override;
  void DoDiscountSurcharge(const RJDiscountSurcharge& rec) override;
  void DoPayment(const RJPayment& rec) override;

 private:
  void CloseReceipt();
  // The Z report being gathered goes to the sink, or into the text.
  void CloseGroup();
  void EmitArchive(const TOverviewArchive& archive);

  std::optional<TOverviewZReport> group_;
  bool receiptOpen_ = false;
  bool firstPaymentSeen_ = false;
  bool anyMissing_ = false;
};

}  // namespace talonex
