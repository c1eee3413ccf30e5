#include "ReceiptIndex.h"

#include <cstring>

namespace talonex {

TReceiptIndex::TSeen TReceiptIndex::Note(int32_t ecrId, int32_t docNo, size_t part, std::span<const uint8_t> bytes) {
  const uint64_t key = static_cast<uint64_t>(static_cast<uint32_t>(ecrId)) << 32 | static_cast<uint32_t>(docNo);
  TSeen seen;
  auto [first, last] = entries_.equal_range(key);
  for (auto it = first; it != last; ++it) {
    const TEntry& entry = it->second;
    if (entry.Part >= part) continue;
    if (entry.Size == bytes.size() && std::memcmp(entry.Data, bytes.data(), bytes.size()) == 0)
      return {TKind::Repeat, entry.Part};
    if (seen.Kind == TKind::New || entry.Part > seen.Part) seen = {TKind::Differs, entry.Part};
  }
  entries_.emplace(key, TEntry{bytes.data(), bytes.size(), part});
  return seen;
}

}  // namespace talonex
