#include "JournalLineSource.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "DecodeJournalToRichText.h"
#include "DecodeJournalVer0.h"
#include "LangTbl.h"

namespace talonex {

namespace {

// The line breaks a sale's name adds to its line: the name is the register's bytes up to the first
// zero, each translated by the character table; "\r\n", "\n" and a lone "\r" each break the line, as
// the line store reads them.
size_t NameBreaks(const uint8_t* name, const TCharTable& table) {
  size_t breaks = 0;
  constexpr size_t kNameBytes = 12;
  for (size_t i = 0; i < kNameBytes && name[i] != 0; ++i) {
    uint8_t c = table[name[i]];
    if (c == '\n') {
      ++breaks;
    } else if (c == '\r') {
      ++breaks;
      if (i + 1 < kNameBytes && name[i + 1] != 0 && table[name[i + 1]] == '\n') ++i;
    }
  }
  return breaks;
}

}  // namespace

TJournalLineSource::TJournalLineSource(const TByteStream& archive, size_t size,
                                       const TRegionalSettings& regional)
    : archive_(archive), size_(std::min(size, archive.Size())), regional_(regional) {
  Index();
}

size_t TJournalLineSource::IndexBytes() const noexcept {
  return blocks_.capacity() * sizeof(TBlock) + colors_.capacity() * sizeof(TColor);
}

size_t TJournalLineSource::MemoryBytes() const {
  size_t bytes = IndexBytes() + made_.capacity() * sizeof(TMade);
  for (const TMade& made : made_) bytes += made.Lines->MemoryBytes();
  return bytes;
}

void TJournalLineSource::Index() {
  const uint8_t* const data = archive_.Data();
  const size_t size = size_;
  records_ = size / kRecordSize;
  uint16_t langId = kLangIdBulgarian;
  const TCharTable& table = CharTableOf(FindLanguage(langId));
  // The colours in the order a line store numbers them: black first where sales bring its regular
  // text, then each record kind's colour at its first record.
  bool sales = false;
  std::vector<TColor> others;
  auto note = [&others](TColor color) {
    if (std::find(others.begin(), others.end(), color) == others.end()) others.push_back(color);
  };
  int decimals = -1;
  size_t record = 0;
  size_t breaks = 0;
  TBlock start{0, -1};
  bool failed = false;
  for (; record * kRecordSize < size; ++record) {
    if (record % kBlockRecords == 0) start = TBlock{breaks, static_cast<int8_t>(decimals)};
    const uint8_t* r = data + record * kRecordSize;
    if (size - record * kRecordSize < kRecordSize) {
      failed = true;
      break;
    }
    const uint8_t type = r[0];
    const bool money = type == kCmdItemSell || type == kCmdDiscountSurcharge || type == kCmdPayment;
    if (money && decimals < 0) {
      failed = true;
      break;
    }
    switch (type) {
      case kCmdHeader:
        note(kColorMaroon);
        breaks += 1;
        break;
      case kCmdBonHeader: {
        ++receipts_;
        // The decimal point is a BCD byte, each nibble counting its own value.
        const int point = (r[8] >> 4) * 10 + (r[8] & 0x0F);
        if (point > kMaxDecimals) {
          failed = true;
          break;
        }
        decimals = point;
        note(kColorBlue);
        breaks += 1;
        break;
      }
      case kCmdItemSell:
        sales = true;
        breaks += 1 + NameBreaks(r + 8, table);
        break;
      case kCmdDiscountSurcharge:
        note(kColorPurple);
        breaks += 1;
        break;
      case kCmdPayment:
        note(kColorGreen);
        // After a receipt's last payment an empty line.
        breaks += r[1] == 0 ? 2 : 1;
        break;
      default:
        failed = true;
        break;
    }
    if (failed) break;
    if (record % kBlockRecords == 0) blocks_.push_back(start);
  }
  shownRecords_ = record;
  lines_ = breaks;
  // The receipt headers after an error are counted too (the one at the error already is).
  if (failed)
    for (size_t i = record + 1; i < records_; ++i)
      if (data[i * kRecordSize] == kCmdBonHeader) ++receipts_;
  if (sales) colors_.push_back(kColorBlack);
  colors_.insert(colors_.end(), others.begin(), others.end());
  blocks_.shrink_to_fit();
  if (!failed) return;
  // The render itself raises the error, from the start of the error's block up to the record.
  TTextLineSource lines;
  try {
    Render(record / kBlockRecords * kBlockRecords, record + 1, start.Decimals, lines);
  } catch (...) {
    error_ = std::current_exception();
  }
}

void TJournalLineSource::Render(size_t first, size_t end, int8_t decimals, TTextLineSource& into) const {
  // A stream of its own over the archive's bytes: renders on several threads do not meet.
  TByteStream stream = TByteStream::Borrowing(archive_.Bytes());
  stream.Seek(static_cast<int64_t>(first * kRecordSize));
  TDecodeJournalVer0ToRichText renderer;
  renderer.InStream = &stream;
  renderer.InEnd = std::min(size_, end * kRecordSize);
  renderer.OutEdit = &into;
  renderer.Regional = regional_;
  if (decimals >= 0) renderer.SetDecimals(decimals);
  renderer.Decode();
}

size_t TJournalLineSource::BlockEnd(size_t block) const {
  return std::min(shownRecords_, (block + 1) * kBlockRecords);
}

void TJournalLineSource::RenderBlock(size_t block, TTextLineSource& into) const {
  try {
    Render(block * kBlockRecords, BlockEnd(block), blocks_[block].Decimals, into);
  } catch (...) {
    // The index showed the block without an error: whatever the render made stands.
  }
}

// The blocks ahead of a walk: a queue of blocks to make, the threads that make them, and those made
// and not yet taken. The threads only read the archive and write what they make.
struct TJournalLineSource::TAhead {
  std::mutex Mutex;
  std::condition_variable Wake;  // a block to make, or the end
  std::condition_variable Done;  // a block was made
  std::deque<size_t> Queue;
  std::set<size_t> Busy;
  std::map<size_t, std::unique_ptr<TTextLineSource>> Made;
  // Stores given back, filled again (their memory is taken once).
  std::vector<std::unique_ptr<TTextLineSource>> Spare;
  bool Stop = false;
  std::vector<std::thread> Threads;

  void Work(const TJournalLineSource& source) {
    std::unique_lock lock(Mutex);
    for (;;) {
      Wake.wait(lock, [this] { return Stop || !Queue.empty(); });
      if (Stop) return;
      size_t block = Queue.front();
      Queue.pop_front();
      Busy.insert(block);
      std::unique_ptr<TTextLineSource> lines;
      if (!Spare.empty()) {
        lines = std::move(Spare.back());
        Spare.pop_back();
      }
      lock.unlock();
      if (!lines) lines = std::make_unique<TTextLineSource>();
      source.RenderBlock(block, *lines);
      lock.lock();
      Busy.erase(block);
      Made[block] = std::move(lines);
      Done.notify_all();
    }
  }
};

TJournalLineSource::~TJournalLineSource() {
  // The threads end before the archive goes.
  if (!ahead_) return;
  {
    std::lock_guard lock(ahead_->Mutex);
    ahead_->Stop = true;
  }
  ahead_->Wake.notify_all();
  for (std::thread& t : ahead_->Threads) t.join();
}

size_t TJournalLineSource::BlocksAhead() {
  static const size_t ahead = std::clamp<size_t>(std::thread::hardware_concurrency(), 2, 16);
  return ahead;
}

void TJournalLineSource::ReadAhead(size_t block, bool forward) const {
  if (!ahead_) {
    ahead_ = std::make_unique<TAhead>();
    try {
      TAhead* ahead = ahead_.get();
      for (size_t i = 0; i < BlocksAhead(); ++i) ahead->Threads.emplace_back([this, ahead] { ahead->Work(*this); });
    } catch (const std::system_error&) {
      // No more threads: the walk makes its blocks itself.
    }
  }
  if (ahead_->Threads.empty()) return;
  std::lock_guard lock(ahead_->Mutex);
  // What lies behind the walk is no longer wanted.
  auto behind = [&](size_t b) { return forward ? b <= block : b >= block; };
  for (auto it = ahead_->Made.begin(); it != ahead_->Made.end();) {
    if (!behind(it->first)) {
      ++it;
      continue;
    }
    if (ahead_->Spare.size() < BlocksAhead()) ahead_->Spare.push_back(std::move(it->second));
    it = ahead_->Made.erase(it);
  }
  ahead_->Queue.clear();
  for (size_t k = 1; k <= BlocksAhead(); ++k) {
    if (!forward && k > block) break;
    size_t next = forward ? block + k : block - k;
    if (next >= blocks_.size()) break;
    if (ahead_->Made.count(next) || ahead_->Busy.count(next) ||
        std::any_of(made_.begin(), made_.end(), [next](const TMade& m) { return m.Block == next; }))
      continue;
    ahead_->Queue.push_back(next);
  }
  ahead_->Wake.notify_all();
}

// A block made ahead (waited for while a thread makes it), or none.
std::unique_ptr<TTextLineSource> TJournalLineSource::TakeAhead(size_t block) const {
  if (!ahead_) return nullptr;
  std::unique_lock lock(ahead_->Mutex);
  ahead_->Done.wait(lock, [&] { return !ahead_->Busy.count(block); });
  auto it = ahead_->Made.find(block);
  if (it == ahead_->Made.end()) return nullptr;
  std::unique_ptr<TTextLineSource> lines = std::move(it->second);
  ahead_->Made.erase(it);
  return lines;
}

const TTextLineSource& TJournalLineSource::Made(size_t block) const {
  ++uses_;
  for (TMade& made : made_)
    if (made.Block == block) {
      made.Used = uses_;
      return *made.Lines;
    }
  TMade* slot;
  if (made_.size() < kCachedBlocks) {
    slot = &made_.emplace_back();
  } else {
    slot = &*std::min_element(made_.begin(), made_.end(),
                              [](const TMade& a, const TMade& b) { return a.Used < b.Used; });
  }
  slot->Block = block;
  slot->Used = uses_;
  if (std::unique_ptr<TTextLineSource> ahead = TakeAhead(block)) {
    std::swap(slot->Lines, ahead);
    // The store it replaces is filled again by the threads.
    if (ahead) {
      std::lock_guard lock(ahead_->Mutex);
      if (ahead_->Spare.size() < BlocksAhead()) ahead_->Spare.push_back(std::move(ahead));
    }
  } else {
    if (!slot->Lines) slot->Lines = std::make_unique<TTextLineSource>();
    RenderBlock(block, *slot->Lines);
  }
  longest_ = std::max(longest_, slot->Lines->LongestLine());
  // A walk in order: the blocks ahead are made meanwhile.
  if (lastMade_ != SIZE_MAX && (block == lastMade_ + 1 || block + 1 == lastMade_))
    ReadAhead(block, block > lastMade_);
  lastMade_ = block;
  return *slot->Lines;
}

size_t TJournalLineSource::BlockOfLine(size_t line) const {
  auto after = std::upper_bound(blocks_.begin(), blocks_.end(), line,
                                [](size_t l, const TBlock& b) { return l < b.FirstLine; });
  return static_cast<size_t>(after - blocks_.begin()) - 1;
}

std::string_view TJournalLineSource::Line(size_t line) const {
  if (blocks_.empty() || line > lines_) return {};
  size_t block = BlockOfLine(line);
  return Made(block).Line(line - blocks_[block].FirstLine);
}

void TJournalLineSource::ForEachPieceOfLine(size_t line, const TLinePieceFn& f) const {
  if (blocks_.empty() || line > lines_) {
    f({}, TTextStyle{kColorBlack, TCharStyle{}});
    return;
  }
  size_t block = BlockOfLine(line);
  Made(block).ForEachPieceOfLine(line - blocks_[block].FirstLine, f);
}

size_t TJournalLineSource::LongestLine() const {
  if (longest_ == 0 && !blocks_.empty()) Made(0);
  return longest_;
}

void TJournalLineSource::ForEachPiece(const TRichView::TPieceFn& f) const {
  ForEachPiece(f, {});
}

bool TJournalLineSource::ForEachPiece(const TRichView::TPieceFn& f, const TStepFn& step) const {
  for (size_t block = 0; block < blocks_.size(); ++block) {
    Made(block).ForEachPiece(f);
    size_t done = block + 1 < blocks_.size() ? blocks_[block + 1].FirstLine : lines_ + 1;
    if (step && !step(done, lines_ + 1)) return false;
  }
  return true;
}

}  // namespace talonex
