/*
 * Checks the helpers that measure, open and read streams, in particular how they treat a stream
 * that cannot seek. A seekable stream is used in place through a view, while an unseekable one is
 * first copied into memory, so callers can seek in either.
 */
#include "streams/stream_util.hpp"

#include <gtest/gtest.h>

#include "support/image_fixtures.hpp"

namespace zentrova {
namespace {

using testing::BytesStream;

TEST(StreamUtil, RemainingBytes) {
  auto stream = BytesStream({1, 2, 3, 4, 5});
  EXPECT_EQ(RemainingBytes(*stream), 5);
  stream->Seek(3);
  EXPECT_EQ(RemainingBytes(*stream), 2);
  stream->Seek(9);  // clamped to the end
  EXPECT_EQ(RemainingBytes(*stream), 0);
  // Without a known size there is nothing to subtract from, and the result is 0 even though two
  // bytes could be read.
  testing::TUnseekableStream unknown({1, 2});
  EXPECT_EQ(RemainingBytes(unknown), 0);
}

TEST(StreamUtil, SeekableStreamsAreBorrowed) {
  auto stream = BytesStream({1, 2, 3, 4});
  stream->Seek(1);
  {
    StreamPtr opened = OpenSeekableStream(stream);
    ASSERT_NE(opened, nullptr);
    // Closes the view at the end of the block, before the checks on the underlying stream.
    TScopedClose closer(opened);
    EXPECT_EQ(opened->ReadByte(), 2);
  }
  EXPECT_EQ(stream->Pos(), 2);  // closing the view left the stream open where reading left it
  EXPECT_EQ(stream->ReadByte(), 3);
  EXPECT_EQ(OpenSeekableStream("/no/such/file"), nullptr);
}

TEST(StreamUtil, UnseekableStreamsAreReadIntoMemory) {
  auto pipe = std::make_shared<testing::TUnseekableStream>(testing::Bytes{7, 8, 9});
  StreamPtr opened = OpenSeekableStream(pipe);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->Pos(), 0);
  EXPECT_EQ(opened->Size(), 3);
  opened->Seek(2);
  EXPECT_EQ(opened->ReadByte(), 9);
  opened->Seek(0);
  EXPECT_EQ(opened->ReadByte(), 7);
  EXPECT_EQ(pipe->closed, 0);  // only the view over it was closed
}

TEST(ReadFixedString, StopsAtZeroAndNeedsEveryByte) {
  auto stream = BytesStream({'E', 'G', 'A', 0, 0, 0, 0, 0, 'X', 'Y', 'Z'});
  // The text ends at the first zero but the whole eight-byte field is consumed, so the next call
  // starts at X.
  EXPECT_EQ(ReadFixedString(*stream, 8), "EGA");
  EXPECT_EQ(ReadFixedString(*stream, 8), "") << "only 3 bytes left";
}

}  // namespace
}  // namespace zentrova
