// The decoder framework: the abstract decoder and the front end that picks a decoder class by the
// archive's format version.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ByteStream.h"

namespace talonex {

// A decoder walks the records of a receipt archive. Decoders borrow their streams.
class TDecodeJournalBase {
 public:
  virtual ~TDecodeJournalBase() = default;

  TByteStream* InStream = nullptr;   // the receipt archive, read from its current position
  TByteStream* OutStream = nullptr;  // output for descendants that write bytes

  virtual void Decode() = 0;
  virtual int32_t GetEcrId() = 0;
  // The class name (it opens some messages, e.g. "...: Stream not assigned !").
  virtual const char* ClassName() const noexcept = 0;
};

// A decoder class as the front end registers it: it answers its format version and creates an
// instance without any instance existing beforehand.
struct TDecoderClass {
  const char* Name;
  int32_t (*DecoderVersion)();
  std::unique_ptr<TDecodeJournalBase> (*Create)();

  // The descriptor of a decoder class T, which provides `static int32_t DecoderVersion()` and
  // `static constexpr const char* StaticClassName`.
  template <class T>
  static TDecoderClass Of() {
    return {T::StaticClassName, &T::DecoderVersion,
            []() -> std::unique_ptr<TDecodeJournalBase> { return std::make_unique<T>(); }};
  }
};

// The front end of the export path: checks the archive header, creates the registered decoder class
// whose version matches the archive's, lets the descendant wire it up, and runs it.
class TDecoderStartBase {
 public:
  virtual ~TDecoderStartBase() = default;

  TByteStream* InStream = nullptr;     // borrowed; positioned at the archive header
  std::vector<TDecoderClass> Decoders;  // filled by a descendant's constructor

  // A new decoder of the class registered for the archive's version; streams not set.
  std::unique_ptr<TDecodeJournalBase> CreateDecoder();
  int32_t GetEcrId();
  void Convert();

 protected:
  virtual void SetupDecoder(TDecodeJournalBase& decoder) = 0;
};

}  // namespace talonex
