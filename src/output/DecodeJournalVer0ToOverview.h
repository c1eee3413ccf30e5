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
// A journal of several files (Parts) begins with one entry per file (its name, archive number, ECR id,
// records, first and last document number and payment date-time) and, under each, what sets it apart
// from the file before it of the same ECR id: document numbers that no file holds between the last
// receipt of the one and the first of the other, receipts the file repeats (the same bytes from the
// receipt header to its last payment as an earlier file's: counted once in the Z reports), document
// numbers an earlier file holds with other contents, and a first payment before the earlier file's
// last (out of order); files of several ECR ids are said to be mixed, once. A Z report that runs on
// from one file into the next of the same ECR id (a download in the middle of a day) is one.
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

// A file of a journal of several, and what sets it apart from the file before it of its ECR id.
struct TOverviewFile {
  std::string Name;  // without its folder
  int64_t ArchiveNo = 0, EcrId = 0, Records = 0;
  bool HasReceipts = false;
  int32_t FirstDoc = 0, LastDoc = 0;
  std::optional<TDateTime> FirstPayment, LastPayment;
  // The first payment of a receipt that no earlier file holds: the one its order is told by (a download
  // that repeats the end of the one before is not out of order).
  std::optional<TDateTime> FirstOwnPayment;
  // The file before it of the same ECR id; empty: it is the first of its ECR id.
  std::string Previous;
  bool OutOfOrder = false;  // its first own payment before the last of Previous, which was that
  std::optional<TDateTime> PreviousLastPayment;
  TFindingList<std::pair<int32_t, int32_t>> Missing;  // number ranges between Previous and it that no file holds
  // Receipts an earlier file holds with the same bytes (the ranges of their numbers, each with that
  // file's name), and numbers an earlier file holds with other contents.
  struct TRange {
    int32_t First = 0, Last = 0;
    std::string Of;
  };
  TFindingList<TRange> Repeats;
  struct TNumber {
    int32_t DocNo = 0;
    std::string Of;
  };
  TFindingList<TNumber> Differs;
};

struct TOverviewFiles {
  std::vector<TOverviewFile> Files;
  std::vector<int64_t> EcrIds;  // in the order first met; more than one: mixed
};

// Where the renderer's records go, in the order of the text form.
class TOverviewSink {
 public:
  virtual ~TOverviewSink() = default;
  // First of all, for a journal of several files.
  virtual void Files(const TOverviewFiles& files) = 0;
  virtual void Archive(const TOverviewArchive& archive) = 0;
  virtual void ZReport(const TOverviewZReport& report) = 0;
  // After the last record: whether any document numbers were missing (the text form then ends with
  // a note).
  virtual void End(bool anyMissing) = 0;
};

// ---- The text form ----

// The lines of each record, each with its "\n".
void AppendOverviewFiles(std::string& out, const TOverviewFiles& files, const TOverviewTranslate& tr = {});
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
  TOverviewFiles Files;  // of a journal of several files
  std::vector<TEntry> Entries;
  bool AnyMissing = false;
  // The text form, as FORMAT:OVERVIEW writes it.
  std::string Text(const TOverviewTranslate& tr = {}) const;
};

class TOverviewCollector : public TOverviewSink {
 public:
  explicit TOverviewCollector(TJournalOverview& overview) : overview_(overview) {}
  void Files(const TOverviewFiles& files) override;
  void Archive(const TOverviewArchive& archive) override;
  void ZReport(const TOverviewZReport& report) override;
  void End(bool anyMissing) override;

 private:
  TJournalOverview& overview_;
};

// A row of the overview's table, the same in every face: a file's line and the findings under it, the
// line of files of several ECR ids, an archive's line, a Z report's cells, a finding's line under its
// Z report, the closing note.
struct TOverviewRow {
  enum class TKind { Archive, ZReport, Finding, Note, File };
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
  void BeginOutput() override;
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
  // Of several files: their entries, and the receipts they repeat (by file, their offsets in order).
  TOverviewFiles ReadFiles();
  // At a file's first header: whether its first receipt (of those counted) is of that Z report.
  bool RunsOn(uint16_t zReportNo) const;

  std::optional<TOverviewZReport> group_;
  int64_t groupEcrId_ = 0;
  int64_t ecrId_ = 0;  // of the latest archive header
  bool several_ = false;
  // The Z report open when a file's first header came: it runs on if the file's first receipt is of it.
  bool spanning_ = false;
  // The receipt being walked is one an earlier file held: it is counted there.
  bool repeated_ = false;
  std::vector<std::vector<size_t>> repeats_;
  size_t nextRepeat_ = 0;
  bool receiptOpen_ = false;
  bool firstPaymentSeen_ = false;
  bool anyMissing_ = false;
};

}  // namespace talonex
