/*
 * Tests how a decoder class is chosen by the version in an archive header, and how Convert and
 * GetEcrId work on the decoder so chosen. Archive builds the input from text, one 32-byte record a
 * line. CreateDecoder reads the header at the stream position and builds the first registered
 * class of that version; SetupDecoder then has to hand over the stream before the decoder can
 * read. Errors are compared by their text, and the tests also check that looking at a header
 * leaves the stream position as it was.
 */
#include <gtest/gtest.h>

#include "Recorder.h"

namespace talonex {
namespace {

using test::Archive;
using test::ErrorOf;
using test::TRecorder;

// A second class of version 0, and one of version 1, to see which one the front end picks.
class TOtherRecorder : public TRecorder {
 public:
  static constexpr const char* StaticClassName = "TOtherRecorder";
  const char* ClassName() const noexcept override { return StaticClassName; }
};

class TVersion1 : public TRecorder {
 public:
  static constexpr const char* StaticClassName = "TVersion1";
  // Static, so the version can be asked of the class before an object exists.
  static int32_t DecoderVersion() { return 1; }
  const char* ClassName() const noexcept override { return StaticClassName; }
};

// A front end that gives the decoder its input stream and keeps a look at it.
class TStart : public TDecoderStartBase {
 public:
  // Not an owner: Convert frees the decoder before it returns, so a test may compare this with
  // null afterwards but must not follow it.
  TRecorder* Last = nullptr;

 protected:
  void SetupDecoder(TDecodeJournalBase& decoder) override {
    // CreateDecoder leaves the decoder's stream null, so Convert and GetEcrId depend on this
    // assignment.
    decoder.InStream = InStream;
    Last = dynamic_cast<TRecorder*>(&decoder);
  }
};

TEST(CreateDecoder, FirstRegisteredClassOfTheVersionWins) {
  TByteStream in = Archive("header Version=0");
  TStart start;
  start.InStream = &in;
  // TVersion1 stands first but is passed over for its version; of the two classes that fit, the
  // earlier one is taken.
  start.Decoders = {TDecoderClass::Of<TVersion1>(), TDecoderClass::Of<TOtherRecorder>(),
                    TDecoderClass::Of<TRecorder>()};
  EXPECT_STREQ(start.CreateDecoder()->ClassName(), "TOtherRecorder");
  start.Decoders = {TDecoderClass::Of<TRecorder>(), TDecoderClass::Of<TOtherRecorder>()};
  auto decoder = start.CreateDecoder();
  EXPECT_STREQ(decoder->ClassName(), "TRecorder");
  EXPECT_EQ(decoder->InStream, nullptr);  // streams are the descendant's business
  EXPECT_EQ(in.Position(), 0u);

  TByteStream in1 = Archive("header Version=1");
  start.InStream = &in1;
  start.Decoders = {TDecoderClass::Of<TRecorder>(), TDecoderClass::Of<TVersion1>()};
  EXPECT_STREQ(start.CreateDecoder()->ClassName(), "TVersion1");
}

TEST(CreateDecoder, Failures) {
  // The version is a signed 32-bit little-endian number at byte 4 of the header: FF FF FF FF is
  // -1, and 00 00 00 01 is 1 shifted left by 24 bits, 16777216. The header is expected exactly at
  // the position given; one further on is not searched for.
  struct {
    const char* Description;
    size_t Position;  // where the caller put the stream
    const char* Message;
  } cases[] = {
      {"", 0, "No enough data"},
      {"header\nraw 10", 32, "No enough data"},  // 1 byte left
      {"raw 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", 0,
       "No enough data"},  // 31 bytes
      {"receipt\nheader", 0, "Invalid header sign!"},
      {"header\nsale", 32, "Invalid header sign!"},
      {"header Version=1", 0, "No such decoder! Version: 1"},
      {"header Version=-1", 0, "No such decoder! Version: -1"},
      {"header @4=FFFFFFFF", 0, "No such decoder! Version: -1"},
      {"header @4=00000001", 0, "No such decoder! Version: 16777216"},
      {"header\nheader Version=7", 32, "No such decoder! Version: 7"},
  };
  for (const auto& c : cases) {
    TByteStream in = Archive(c.Description);
    in.Seek(static_cast<int64_t>(c.Position));
    TStart start;
    start.InStream = &in;
    start.Decoders = {TDecoderClass::Of<TRecorder>()};
    EXPECT_EQ(ErrorOf([&] { start.CreateDecoder(); }), c.Message) << c.Description;
    EXPECT_EQ(in.Position(), c.Position) << c.Description;
    // Convert and GetEcrId need a decoder first, so they must fail with the same text and also
    // leave the position alone.
    EXPECT_EQ(ErrorOf([&] { start.Convert(); }), c.Message) << c.Description;
    EXPECT_EQ(ErrorOf([&] { start.GetEcrId(); }), c.Message) << c.Description;
    EXPECT_EQ(in.Position(), c.Position) << c.Description;
  }
}

TEST(CreateDecoder, WithoutAnyRegisteredClass) {
  TByteStream in = Archive("header");
  TStart start;
  start.InStream = &in;
  EXPECT_EQ(ErrorOf([&] { start.CreateDecoder(); }), "No such decoder! Version: 0");
}

TEST(CreateDecoder, WithoutInputStreamIsAnErrorNotACrash) {
  TStart start;
  start.Decoders = {TDecoderClass::Of<TRecorder>()};
  EXPECT_EQ(ErrorOf([&] { start.CreateDecoder(); }), "TDecoderStartBase: Stream not assigned !");
}

TEST(Convert, RunsTheWholeArchiveThroughTheChosenDecoderAndFreesIt) {
  TByteStream in = Archive("header\nreceipt\nsale\npayment");
  TStart start;
  start.InStream = &in;
  start.Decoders = {TDecoderClass::Of<TRecorder>()};
  // Compared with the count before the call, so the test does not depend on other recorders being
  // gone.
  int aliveBefore = TRecorder::Alive;
  start.Convert();
  EXPECT_EQ(TRecorder::Alive, aliveBefore);
  EXPECT_EQ(in.Position(), in.Size());

  // Also when the walk fails half-way.
  TByteStream bad = Archive("header\nreceipt\nrecord Type=0");
  // The first two records are good, so the exception leaves Convert while the decoder is in use,
  // and it must still be destroyed.
  start.InStream = &bad;
  EXPECT_EQ(ErrorOf([&] { start.Convert(); }), "Unknown command type ! CommandType: 0");
  EXPECT_EQ(TRecorder::Alive, aliveBefore);
}

TEST(GetEcrId, ThroughTheFrontEndLeavesThePositionUnchanged) {
  TByteStream in = Archive("header EcrId=87654321\nreceipt");
  TStart start;
  start.InStream = &in;
  start.Decoders = {TDecoderClass::Of<TRecorder>()};
  EXPECT_EQ(start.GetEcrId(), 87654321);
  EXPECT_EQ(in.Position(), 0u);
  // Shows that the number came through a decoder that had passed SetupDecoder.
  ASSERT_NE(start.Last, nullptr);
}

// Records start at 0, 32 and 64. Each call reads the header found there and returns to its start,
// whether it succeeds or throws.
TEST(GetEcrId, OfTheDecoderReadsTheHeaderAtThePosition) {
  TByteStream in = Archive("receipt\nheader EcrId=42\nheader EcrId=43");
  TRecorder d;
  d.InStream = &in;
  EXPECT_EQ(ErrorOf([&] { d.GetEcrId(); }), "Invalid data! No header byte is not 0x10 !");
  EXPECT_EQ(in.Position(), 0u);
  in.Seek(32);
  EXPECT_EQ(d.GetEcrId(), 42);
  EXPECT_EQ(in.Position(), 32u);
  in.Seek(64);
  EXPECT_EQ(d.GetEcrId(), 43);
  EXPECT_EQ(in.Position(), 64u);
  in.Seek(96);  // at the end: nothing to read
  EXPECT_EQ(ErrorOf([&] { d.GetEcrId(); }), "Invalid data! No header byte is not 0x10 !");
  EXPECT_EQ(in.Position(), 96u);
}

// The first byte is a valid header sign, so the error is about the missing bytes; at the end of
// the stream the complaint is about the sign instead.
TEST(GetEcrId, OfTheDecoderOnAShortHeaderKeepsThePosition) {
  TByteStream in = Archive("raw 10 00 00 00");
  TRecorder d;
  d.InStream = &in;
  EXPECT_EQ(ErrorOf([&] { d.GetEcrId(); }), "No enough data");
  EXPECT_EQ(in.Position(), 0u);
}

}  // namespace
}  // namespace talonex
