/*
 * Tells whether a receipt repeats, contradicts or adds to those of earlier parts by comparing
 * archive bytes. When the part changes, Note has Merge move the finished part's receipts into the
 * sorted Before lists; it searches there and queues whatever is no repeat in Current. The pointers
 * in files_ must stay valid while later parts are noted.
 */
#include "ReceiptIndex.h"

#include <algorithm>
#include <cstring>

#include "DecodeJournalVer0.h"

namespace talonex {

void TReceiptIndex::Merge(TRegister& reg) {
  if (reg.Current.empty()) return;
  auto byNumber = [](const TEntry& a, const TEntry& b) { return a.DocNo < b.DocNo; };
  // A file numbers its receipts as they come: mostly in order already.
  if (!std::is_sorted(reg.Current.begin(), reg.Current.end(), byNumber))
    std::stable_sort(reg.Current.begin(), reg.Current.end(), byNumber);
  size_t middle = reg.Before.size();
  reg.Before.insert(reg.Before.end(), reg.Current.begin(), reg.Current.end());
  reg.Current.clear();
  // Both halves are sorted, so the two entries at the seam decide: 1..50 then 51..90 stays as it
  // is, 1..50 then 40..60 is merged.
  if (middle > 0 && reg.Before[middle].DocNo < reg.Before[middle - 1].DocNo)
    std::inplace_merge(reg.Before.begin(), reg.Before.begin() + static_cast<std::ptrdiff_t>(middle), reg.Before.end(),
                       byNumber);
}

TReceiptIndex::TSeen TReceiptIndex::Note(int32_t ecrId, int32_t docNo, size_t part, std::span<const uint8_t> file,
                                         size_t offset, size_t size) {
  if (part != current_) {
    for (auto& [id, reg] : registers_) Merge(reg);
    current_ = part;
  }
  if (files_.size() <= part) files_.resize(part + 1);
  files_[part] = file.data();
  TRegister& reg = registers_[ecrId];
  TSeen seen;
  // Only numbers the earlier files reach can be theirs.
  if (!reg.Before.empty() && docNo <= reg.Before.back().DocNo) {
    auto [first, last] = std::equal_range(reg.Before.begin(), reg.Before.end(), TEntry{docNo, 0, 0, 0},
                                          [](const TEntry& a, const TEntry& b) { return a.DocNo < b.DocNo; });
    const uint8_t* bytes = file.data() + offset;
    for (auto it = first; it != last; ++it) {
      if (size_t{it->Records} * kRecordSize == size &&
          std::memcmp(files_[it->Part] + size_t{it->Record} * kRecordSize, bytes, size) == 0)
        return {TKind::Repeat, it->Part};
      // The search goes on after a difference, since another entry of this number may still match.
      if (seen.Kind == TKind::New || it->Part > seen.Part) seen = {TKind::Differs, it->Part};
    }
  }
  // The divisions drop remainders, so offset and size must be multiples of kRecordSize.
  reg.Current.push_back({docNo, static_cast<uint32_t>(part), static_cast<uint32_t>(offset / kRecordSize),
                         static_cast<uint32_t>(size / kRecordSize)});
  return seen;
}

}  // namespace talonex
