// The receipts of a journal read from several files, by ECR id and document number: whether a receipt
// of a later file is one that an earlier file held already (the same bytes from its receipt header to
// its last payment: two downloads that overlap, the register's journal not cleared between them),
// another receipt under a number an earlier file used, or new. A receipt is looked at through its
// bytes in the archive, which stay where they are for the whole walk: the index keeps where they lie.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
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
  // By ECR id, the receipts of the files before the one being noted, by document number (and file),
  // and those of that file, in their order; 16 bytes a receipt. Numbers mostly grow from file to file:
  // a file's receipts then only go on the end; a file of lower numbers is merged in once, when the
  // next file comes. Offsets and sizes are counted in records: a journal is read up to 1 GiB.
  struct TEntry {
    int32_t DocNo = 0;
    uint32_t Part = 0;
    uint32_t Record = 0;
    uint32_t Records = 0;
  };
  struct TRegister {
    std::vector<TEntry> Before, Current;
  };
  void Merge(TRegister& reg);
  std::map<int32_t, TRegister> registers_;
  size_t current_ = 0;                 // the file being noted
  std::vector<const uint8_t*> files_;  // each file's bytes, by its part
};

}  // namespace talonex
