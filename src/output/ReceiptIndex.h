// The receipts of a journal read from several files, by ECR id and document number: whether a receipt
// of a later file is one that an earlier file held already (the same bytes from its receipt header to
// its last payment: two downloads that overlap, the register's journal not cleared between them),
// another receipt under a number an earlier file used, or new. A receipt is looked at through its
// bytes in the archive, which stay where they are for the whole walk: the index keeps where they lie.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace talonex {

class TReceiptIndex {
 public:
  enum class TKind { New, Repeat, Differs };
  struct TSeen {
    TKind Kind = TKind::New;
    size_t Part = 0;  // Repeat: the file that held it first; Differs: the latest earlier file of the number
  };

  // Notes the receipt at `offset` of file `part`, `size` bytes long (files are noted in their order,
  // each given whole as `file`), and tells what it is. Receipts of the same file are never compared: a
  // number that repeats within one file is that file's own matter.
  TSeen Note(int32_t ecrId, int32_t docNo, size_t part, std::span<const uint8_t> file, size_t offset, size_t size);

 private:
  // One table of slots, found by the key's hash and the slots after it (a key may fill several: the
  // same number in several files), at most three quarters full: 20 bytes a slot, no allocation per
  // receipt. Offsets and sizes are counted in records: a journal is read up to 1 GiB.
  struct TEntry {
    uint32_t EcrId = kFree;
    uint32_t DocNo = 0;
    uint32_t Part = 0;
    uint32_t Record = 0;
    uint32_t Records = 0;
  };
  static constexpr uint32_t kFree = UINT32_MAX;  // ECR ids have eight digits
  size_t Home(uint32_t ecrId, uint32_t docNo) const;
  void Grow();
  std::vector<TEntry> slots_;
  size_t used_ = 0;
  int shift_ = 64;
  std::vector<const uint8_t*> files_;  // each file's bytes, by its part
};

}  // namespace talonex
