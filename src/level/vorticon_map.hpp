// Level files: a 32-byte header and up to four planes of 16-bit cell values, plain or RLEW-compressed
// (nothing in the file says which). Damaged files give partial levels and log lines, never a crash.
// The reader keeps what it does not interpret, so that the writer gives an unchanged level back byte
// for byte.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "codecs/rle_encoder.hpp"
#include "streams/stream_open.hpp"

namespace zentrova {

class TVorticonMapHeader {
 public:
  static constexpr int32_t HEADERSIZE = 32;
  static constexpr uint16_t RLEW_FLAG = 0xFEFE;
  static constexpr uint16_t MAXPLANES = 4;

  // The eight header words, then the 16 bytes after them as they are. A short stream raises
  // StreamReadError.
  int ReadHeaderData(TStream& stream);
  void WriteHeaderData(TStream& stream) const;
  int LogHeader() const;
  bool IsValid() const;
  int64_t ExpectedPlaneSize() const;
  // PlaneSize is the exact plane or that rounded up to a multiple of 16 or 32 bytes.
  bool PlaneSizeOkay() const;
  // Bytes of a complete uncompressed file.
  int32_t MinSize() const;

  uint16_t Height = 0;
  uint16_t Width = 0;
  uint16_t PlaneCount = 0;
  uint16_t PlaneSize = 0;
  int32_t Size = 0;
  uint16_t PortX = 0;
  uint16_t PortY = 0;
  uint16_t PortW = 0;
  uint16_t PortH = 0;
  std::array<uint8_t, 16> Unused{};  // the rest of the header, kept as read; nothing here interprets it
};

enum class LevelFileForm : uint8_t { Plain, Rlew };

// What a byte-exact write needs beyond the header and the planes. A map built in code keeps the
// defaults: RLEW as the game writes it, nothing after the planes.
struct TLevelStoredForm {
  // Bytes after the planes kept at most, so that a count of two billion costs no more than this.
  static constexpr size_t MAX_TRAILING = size_t{1} << 20;

  LevelFileForm Form = LevelFileForm::Rlew;
  uint32_t RunThreshold = RLE_GAME_RUN_THRESHOLD;  // of the file's RLEW writer, as far as it can be told
  // Only a map whose planes were read whole (PlanesWhole) has these two. Trailing: the bytes after the last
  // plane (plain: to the end of the file; RLEW: as far as the count reaches). AfterEncoded: the RLEW file's
  // bytes after the unit with which the count was reached.
  std::vector<uint8_t> Trailing;
  std::vector<uint8_t> AfterEncoded;
  bool TrailingCut = false;  // more than MAX_TRAILING bytes followed: the map cannot be written back whole
  bool PlanesWhole = true;   // false when the file ended or failed inside the planes
  // The RLEW count when it is not the length of header, planes and Trailing (the data promised more or
  // less than that).
  std::optional<int32_t> DecodedSize;
};

// Where the read of a damaged file stopped: the plane and the word not read in full, and how many
// bytes of the planes are missing from there to the end.
struct TMapShortfall {
  int Plane = 0;
  int32_t Index = 0;
  int64_t Bytes = 0;  // 0 after a complete read
};

class TVorticonMap : public TVorticonMapHeader {
 public:
  // Cell (x, y) of plane p, 0 where the plane is missing or shorter than the cell index. Inline, as
  // the view reads every cell of a large level for a frame.
  uint16_t Cell(int plane, int32_t x, int32_t y) const {
    if (plane < 0 || plane >= static_cast<int>(Planes.size()) || !Inside(x, y)) return 0;
    const size_t index = static_cast<size_t>(y) * Width + static_cast<size_t>(x);
    const std::vector<uint16_t>& cells = Planes[static_cast<size_t>(plane)];
    return index < cells.size() ? cells[index] : 0;
  }
  bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
  // Cells (x, y) to (x + out.size() - 1, y) of plane p, as Cell reads them.
  template <class T>
  void ReadRow(int plane, int32_t x, int32_t y, std::span<T> out) const {
    const auto last = static_cast<int64_t>(x) + static_cast<int64_t>(out.size()) - 1;
    const size_t start = static_cast<size_t>(y) * Width + static_cast<size_t>(x);
    if (out.empty() || plane < 0 || plane >= static_cast<int>(Planes.size()) || !Inside(x, y) ||
        last >= Width || start + out.size() > Planes[static_cast<size_t>(plane)].size()) {
      for (size_t i = 0; i < out.size(); ++i) out[i] = Cell(plane, x + static_cast<int32_t>(i), y);
      return;
    }
    std::copy_n(Planes[static_cast<size_t>(plane)].begin() + static_cast<std::ptrdiff_t>(start), out.size(),
                out.begin());
  }

  std::vector<std::vector<uint16_t>> Planes;
  TLevelStoredForm Stored;
  TMapShortfall Missing;
};

using MapPtr = std::shared_ptr<TVorticonMap>;

// The map's Stored keeps what WriteVorticonMap (vorticon_map_writer.hpp) needs to give the file back.
MapPtr ReadVorticonMap(const TStreamSource& source, bool compressed);

}  // namespace zentrova
