/*
 * Converts the GFXINFO record between its 46 bytes and the fields of TGraphicsInfo. Reading and
 * writing both go through RecordFields, so the two directions share one field order.
 */
#include "graphics/graphics_info.hpp"

#include <array>
#include <vector>

#include "streams/stream_util.hpp"

namespace zentrova {

namespace {

constexpr size_t FIELD_COUNT = 23;

// The order of these pointers is the order in the file. The reader takes two bytes per pointer
// from a buffer of RECORD_BYTES, so a field added here needs RECORD_BYTES and FIELD_COUNT raised
// as well. The font fields and NumChunks are left out and so are not saved.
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

int TGraphicsInfo::SaveToFile(const TStreamSource& target, bool* written) const {
  if (written) *written = false;
  StreamPtr out = OpenStream(target, OpenMode::Write);
  if (!out) return 0;
  TScopedClose close(out);
  std::vector<uint8_t> bytes;
  for (const uint16_t* field : RecordFields(*this)) {
    // Low byte first: 300 is written as 2C 01.
    bytes.push_back(static_cast<uint8_t>(*field));
    bytes.push_back(static_cast<uint8_t>(*field >> 8));
  }
  const bool complete =
      out->Write(bytes.data(), static_cast<int64_t>(bytes.size())) == static_cast<int64_t>(bytes.size());
  // A full write counts only once the flush has succeeded too; the return value stays 0 either
  // way, so written is the one sign of failure.
  if (written) *written = complete && out->Flush() == 0;
  return 0;
}

GraphicsInfoPtr ReadGraphicsInfo(const TStreamSource& source) {
  StreamPtr in = OpenStream(source, OpenMode::Read);
  if (!in) return nullptr;
  TScopedClose close(in);
  uint8_t bytes[TGraphicsInfo::RECORD_BYTES];
  if (in->Read(bytes, TGraphicsInfo::RECORD_BYTES) != TGraphicsInfo::RECORD_BYTES) return nullptr;
  auto info = std::make_shared<TGraphicsInfo>();
  size_t at = 0;
  for (uint16_t* field : RecordFields(*info)) {
    *field = static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
    at += 2;
  }
  return info;
}

}  // namespace zentrova
