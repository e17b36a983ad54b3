// Level files: a 32-byte header and up to four planes of 16-bit cell values, plain or RLEW-compressed
// (nothing in the file says which). Damaged files give partial levels and log lines, never a crash.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "streams/stream_open.hpp"

namespace zentrova {

class TVorticonMapHeader {
 public:
  static constexpr int32_t HEADERSIZE = 32;
  static constexpr uint16_t RLEW_FLAG = 0xFEFE;

  // Reads the eight header words and skips the 16 unused bytes; a short stream raises StreamReadError.
  int ReadHeaderData(TStream& stream);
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
  // Cell (x, y) of plane p, 0 where the plane is missing or shorter than the cell index.
  uint16_t Cell(int plane, int32_t x, int32_t y) const;
  bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }

  std::vector<std::vector<uint16_t>> Planes;
  TMapShortfall Missing;
};

using MapPtr = std::shared_ptr<TVorticonMap>;

MapPtr ReadVorticonMap(const TStreamSource& source, bool compressed);

}  // namespace zentrova
