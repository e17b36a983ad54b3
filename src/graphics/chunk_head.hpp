// The chunk offset table of a chunked graphics archive ("EGAHEAD" and its CGA/VGA twins): no header,
// just entries of 3 or 4 bytes, and nothing says which; -1 (FF FF FF in 3 bytes) marks an empty chunk.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/user_channel.hpp"
#include "streams/stream_open.hpp"

namespace zentrova {

class TEGAHEAD {
 public:
  // Four million entries: more than a thousand times the chunks of any archive of the family, so a
  // larger file is refused before it is read whole.
  static constexpr int64_t MAX_FILE_BYTES = 16 << 20;

  int32_t EntryCount = 0;
  // The last entry is normally the end of the graphics file, so there are EntryCount - 1 chunks.
  std::vector<int32_t> Offsets;
  // Stored size of each non-empty chunk: the distance to the next non-empty entry; 0 otherwise.
  std::vector<int32_t> Sizes;

  int32_t Offset(int64_t index) const {
    return index >= 0 && index < static_cast<int64_t>(Offsets.size()) ? Offsets[static_cast<size_t>(index)]
                                                                      : -1;
  }
  int32_t Size(int64_t index) const {
    return index >= 0 && index < static_cast<int64_t>(Sizes.size()) ? Sizes[static_cast<size_t>(index)] : 0;
  }
};
using EGAHEADPtr = std::shared_ptr<TEGAHEAD>;

// entryWidth: 0 = detect, 1 = 4-byte entries, anything else 3-byte entries. graphicsSize > 0 adds a
// final entry when the last one stops more than 4 bytes short of the graphics file's end. widthOut
// receives 3 or 4. Null when the source cannot be opened or is larger than MAX_FILE_BYTES (logged),
// or (detecting) its size fits neither width, which is told to channel as a serious message.
EGAHEADPtr ReadEGAHEAD(const TStreamSource& source, uint8_t entryWidth, int64_t graphicsSize,
                       uint8_t* widthOut = nullptr, IUserChannel& channel = UserChannel());

}  // namespace zentrova
