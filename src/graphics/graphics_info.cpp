/*
 * Writes and reads the graphics info record as a flat run of 16-bit fields. Both directions go
 * through RecordFields, so its order is the file layout and a change there affects saving and
 * loading alike.
 */
#include "graphics/graphics_info.hpp"

#include <array>
#include <vector>

#include "streams/safe_file.hpp"
#include "streams/stream_util.hpp"

namespace zentrova {

namespace {

// Compared below with RECORD_BYTES alone: 2 * 23 = 46 bytes. The list in RecordFields has to be
// kept at this count by hand, because the read loop takes two bytes of the buffer for each entry.
constexpr size_t FIELD_COUNT = 23;

template <typename Info>
auto RecordFields(Info& info) {
  return std::array{&info.Tile8Count,  &info.Tile8MCount,  &info.Tile16Count, &info.Tile16MCount,
                    &info.Tile32Count, &info.Tile32MCount, &info.Tile8Start,  &info.Tile8MStart,
                    &info.Tile16Start, &info.Tile16MStart, &info.Tile32Start, &info.Tile32MStart,
                    &info.PicCount,    &info.PicMCount,    &info.SpriteCount, &info.PicStart,
                    &info.PicMStart,   &info.SpriteStart,  &info.PicInfo,     &info.PicMInfo,
                    &info.SpriteInfo,  &info.ExternCount,  &info.ExternStart};
}
static_assert(2 * FIELD_COUNT == TGraphicsInfo::RECORD_BYTES);

}  // namespace

// The return value is 0 in every case; whether the record was written completely is told only
// through written, which may be null.
int TGraphicsInfo::SaveToFile(const TStreamSource& target, bool* written) const {
  if (written) *written = false;
  const bool complete = WriteTarget(target, [&](TStream& out) {
    for (const uint16_t* field : RecordFields(*this)) out.WriteShort(*field);
  });
  if (written) *written = complete;
  return 0;
}

GraphicsInfoPtr ReadGraphicsInfo(const TStreamSource& source) {
  StreamPtr in = OpenStream(source, OpenMode::Read);
  if (!in) return nullptr;
  TScopedClose close(in);
  uint8_t bytes[TGraphicsInfo::RECORD_BYTES];
  // A source shorter than the record gives null, not a partly filled one; bytes after the record
  // are not looked at.
  if (in->Read(bytes, TGraphicsInfo::RECORD_BYTES) != TGraphicsInfo::RECORD_BYTES) return nullptr;
  auto info = std::make_shared<TGraphicsInfo>();
  size_t at = 0;
  // The low byte comes first: 0x34 followed by 0x12 gives 0x1234.
  for (uint16_t* field : RecordFields(*info)) {
    *field = static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
    at += 2;
  }
  return info;
}

}  // namespace zentrova
