// The layout records of a chunked graphics archive: GFXINFO (which chunks hold which tiles, pictures
// and sprites, 23 16-bit values), and the records of its picture size and sprite tables.
#pragma once

#include <cstdint>
#include <memory>

#include "streams/stream_open.hpp"

namespace zentrova {

class TGraphicsInfo {
 public:
  static constexpr int64_t RECORD_BYTES = 46;

  // Writes the GFXINFO record; 0 also when the target cannot be opened. False there, for callers
  // that need to know, through written.
  int SaveToFile(const TStreamSource& target, bool* written = nullptr) const;

  // The 23 record fields, in record order.
  uint16_t Tile8Count = 0, Tile8MCount = 0, Tile16Count = 0, Tile16MCount = 0, Tile32Count = 0,
           Tile32MCount = 0;
  uint16_t Tile8Start = 0, Tile8MStart = 0, Tile16Start = 0, Tile16MStart = 0, Tile32Start = 0,
           Tile32MStart = 0;
  uint16_t PicCount = 0, PicMCount = 0, SpriteCount = 0;
  uint16_t PicStart = 0, PicMStart = 0, SpriteStart = 0;
  uint16_t PicInfo = 0, PicMInfo = 0, SpriteInfo = 0;
  uint16_t ExternCount = 0, ExternStart = 0;
  // Carried along; the readers keep fonts of their own.
  uint16_t FontStart = 0;
  int32_t FontCount = 0;
  uint16_t FontMStart = 0;
  int32_t FontMCount = 0;
  int32_t NumChunks = 0;
};
using GraphicsInfoPtr = std::shared_ptr<TGraphicsInfo>;

// A GFXINFO record read back; null when the source cannot be opened or holds fewer than 46 bytes.
GraphicsInfoPtr ReadGraphicsInfo(const TStreamSource& source);

struct TPictureInfo {
  uint16_t Width = 0;  // bytes per row of one plane (EGA; CGA 4 pixels per byte; VGA pixels)
  uint16_t Height = 0;
  int32_t size = 0;  // expected expanded size of the picture's chunk
};
using PictureInfoPtr = std::shared_ptr<TPictureInfo>;

struct TSpriteInfo {
  uint16_t Width = 0, Height = 0, XOff = 0, YOff = 0, Shifts = 0;
  uint16_t ClipLeft = 0, ClipTop = 0, ClipRight = 0, ClipBottom = 0;
  int32_t size = 0;
};
using SpriteInfoPtr = std::shared_ptr<TSpriteInfo>;

}  // namespace zentrova
