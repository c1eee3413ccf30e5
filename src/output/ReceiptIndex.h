// The receipts of a journal read from several files, by ECR id and document number: whether a receipt
// of a later file is one that an earlier file held already (the same bytes from its receipt header to
// its last payment: two downloads that overlap, the register's journal not cleared between them),
// another receipt under a number an earlier file used, or new. A receipt is looked at through its
// bytes in the archive, which stay where they are for the whole walk: the index keeps where they lie.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>

namespace talonex {

class TReceiptIndex {
 public:
  enum class TKind { New, Repeat, Differs };
  struct TSeen {
    TKind Kind = TKind::New;
    size_t Part = 0;  // Repeat: the file that held it first; Differs: the latest earlier file of the number
  };

  // Notes the receipt of file `part` (files are noted in their order) and tells what it is. Receipts of
  // the same file are never compared: a number that repeats within one file is that file's own matter.
  TSeen Note(int32_t ecrId, int32_t docNo, size_t part, std::span<const uint8_t> bytes);

 private:
  struct TEntry {
    const uint8_t* Data;
    size_t Size;
    size_t Part;
  };
  std::unordered_multimap<uint64_t, TEntry> entries_;
};

}  // namespace talonex
