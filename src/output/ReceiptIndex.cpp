#include "ReceiptIndex.h"

#include <bit>
#include <cstring>

#include "DecodeJournalVer0.h"

namespace talonex {

size_t TReceiptIndex::Home(uint32_t ecrId, uint32_t docNo) const {
  // Fibonacci hashing: numbers that follow each other spread over the table.
  const uint64_t key = static_cast<uint64_t>(ecrId) << 32 | docNo;
  return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
}

void TReceiptIndex::Grow() {
  std::vector<TEntry> old = std::move(slots_);
  const size_t size = old.empty() ? 1024 : old.size() * 2;
  slots_.assign(size, TEntry{});
  shift_ = 64 - std::countr_zero(size);
  const size_t mask = size - 1;
  for (const TEntry& entry : old) {
    if (entry.EcrId == kFree) continue;
    size_t at = Home(entry.EcrId, entry.DocNo);
    while (slots_[at].EcrId != kFree) at = (at + 1) & mask;
    slots_[at] = entry;
  }
}

TReceiptIndex::TSeen TReceiptIndex::Note(int32_t ecrId, int32_t docNo, size_t part, std::span<const uint8_t> file,
                                         size_t offset, size_t size) {
  if ((used_ + 1) * 4 > slots_.size() * 3) Grow();
  if (files_.size() <= part) files_.resize(part + 1);
  files_[part] = file.data();
  const auto ecr = static_cast<uint32_t>(ecrId), doc = static_cast<uint32_t>(docNo);
  const uint8_t* bytes = file.data() + offset;
  const size_t mask = slots_.size() - 1;
  TSeen seen;
  size_t at = Home(ecr, doc);
  for (; slots_[at].EcrId != kFree; at = (at + 1) & mask) {
    const TEntry& entry = slots_[at];
    if (entry.EcrId != ecr || entry.DocNo != doc || entry.Part >= part) continue;
    if (size_t{entry.Records} * kRecordSize == size &&
        std::memcmp(files_[entry.Part] + size_t{entry.Record} * kRecordSize, bytes, size) == 0)
      return {TKind::Repeat, entry.Part};
    if (seen.Kind == TKind::New || entry.Part > seen.Part) seen = {TKind::Differs, entry.Part};
  }
  slots_[at] = {ecr, doc, static_cast<uint32_t>(part), static_cast<uint32_t>(offset / kRecordSize),
                static_cast<uint32_t>(size / kRecordSize)};
  ++used_;
  return seen;
}

}  // namespace talonex
