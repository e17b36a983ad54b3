/*
 * Turns the bytes of a chunk offset table into signed 32-bit offsets and the stored size of each
 * chunk. ReadEGAHEAD settles the entry width first, from the caller, the file's length or, where
 * both widths fit, its values. It then decodes the entries and may append one for the end of the
 * graphics file. ComputeSizes must come after that, or the chunk before the appended entry would
 * get size 0.
 */
#include "graphics/chunk_head.hpp"

#include <string>

#include "base/log.hpp"
#include "streams/stream_util.hpp"

namespace zentrova {

namespace {

constexpr uint8_t DETECT = 0;
constexpr uint8_t FOUR_BYTES = 1;

// A file divisible by both widths: read as 32-bit values, offsets only grow, so any decrease among
// the non-empty ones gives the 3-byte reading away.
uint8_t WidthOfAmbiguousTable(const std::vector<uint8_t>& bytes) {
  // The 3-byte entries 0, 0x100, 0x200, 0x300 read as 32-bit values give 0, 0x02000001 and
  // 0x00030000; the third is below the second, so the answer is 3.
  int32_t last = 0;
  for (size_t at = 0; at + 4 <= bytes.size(); at += 4) {
    const auto value = static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                            static_cast<uint32_t>(bytes[at + 3]) << 24);
    if (at > 0 && value == -1) continue;
    if (at > 0 && value < last) return 3;
    last = value;
  }
  return 4;
}

// Offsets 0, 10, -1, 25 give the sizes 10, 15, 0, 0: the empty entry is skipped and the last one
// has nothing to be measured against.
void ComputeSizes(TEGAHEAD& head) {
  head.Sizes.assign(head.Offsets.size(), 0);
  int64_t previous = -1;
  for (size_t i = 0; i < head.Offsets.size(); ++i) {
    if (head.Offsets[i] < 0) continue;
    if (previous >= 0) {
      head.Sizes[static_cast<size_t>(previous)] =
          static_cast<int32_t>(int64_t{head.Offsets[i]} - head.Offsets[static_cast<size_t>(previous)]);
    }
    previous = static_cast<int64_t>(i);
  }
}

}  // namespace

EGAHEADPtr ReadEGAHEAD(const TStreamSource& source, uint8_t entryWidth, int64_t graphicsSize,
                       uint8_t* widthOut, IUserChannel& channel) {
  StreamPtr in = OpenSeekableStream(source);
  if (!in) return nullptr;
  TScopedClose close(in);
  const int64_t size = RemainingBytes(*in);
  if (size > TEGAHEAD::MAX_FILE_BYTES) {
    LogLine("ERROR: The offset table is too large (" + std::to_string(size) + " bytes; at most " +
            std::to_string(TEGAHEAD::MAX_FILE_BYTES) + ").");
    return nullptr;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // A short read cuts the table to what arrived, and a failed one leaves it empty.
  bytes.resize(static_cast<size_t>(std::max<int64_t>(in->Read(bytes.data(), size), 0)));

  uint8_t width = entryWidth == DETECT ? 0 : entryWidth == FOUR_BYTES ? 4 : 3;
  if (width == 0) {
    const int64_t n = static_cast<int64_t>(bytes.size());
    if (n >= 4 && n % 3 == 0 && n % 4 != 0) width = 3;
    if (n >= 4 && n % 4 == 0 && n % 3 != 0) width = 4;
    if (n >= 4 && n % 12 == 0) width = WidthOfAmbiguousTable(bytes);
    if (width == 0) {
      channel.Message("ERROR: EGAHEAD has illegal file size!", true);
      return nullptr;
    }
  }

  auto head = std::make_shared<TEGAHEAD>();
  for (size_t at = 0; at + width <= bytes.size(); at += width) {
    uint32_t value = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16;
    if (width == 4) {
      value |= static_cast<uint32_t>(bytes[at + 3]) << 24;
    } else if (value == 0xFFFFFF) {
      value = 0xFFFFFFFFu;
    }
    head->Offsets.push_back(static_cast<int32_t>(value));
  }
  head->EntryCount = static_cast<int32_t>(head->Offsets.size());
  if (widthOut) *widthOut = width;

  // With a graphics file of 1000 bytes, a last offset of 996 is left alone and one of 995 gets an
  // entry of 1000 after it.
  if (graphicsSize > 0 && !head->Offsets.empty() && head->Offsets.back() < graphicsSize - 4) {
    LogLine("Increasing EGAHEAD entry count from " + std::to_string(head->EntryCount) + " to " +
            std::to_string(head->EntryCount + 1) + " because final offset was " +
            std::to_string(graphicsSize - head->Offsets.back()) + " bytes before end of graphics file.");
    head->Offsets.push_back(static_cast<int32_t>(std::min<int64_t>(graphicsSize, INT32_MAX)));
    head->EntryCount += 1;
  }
  ComputeSizes(*head);
  return head;
}

}  // namespace zentrova
