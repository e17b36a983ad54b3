// The head file of the latch and sprite archives, described once: the reader walks these lists to
// read the fields, the writer walks the same lists to write them, so the two cannot drift apart. A
// walker has Word (16-bit), Int (32-bit), Long (64-bit), Paragraphs (an offset as a low part and a
// paragraph part), Text (a zero-padded field) and Skip (bytes no field holds).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/latch_archive.hpp"
#include "streams/stream.hpp"
#include "streams/stream_util.hpp"

namespace zentrova {

inline constexpr int64_t LATCH_PIC_RECORD = 16;
// A sprite record holds one entry per pixel shift of the sprite; the game fills in the shifted ones.
inline constexpr int64_t LATCH_SPRITE_SHIFT = 32;
inline constexpr int LATCH_SPRITE_SHIFTS = 4;
inline constexpr int64_t LATCH_SPRITE_RECORD = LATCH_SPRITE_SHIFT * LATCH_SPRITE_SHIFTS;
inline constexpr int64_t LATCH_UNKNOWN_HEAD_BYTES = 6;  // after the font fields; no reader uses them
inline constexpr int64_t LATCH_TILE_PAIR_BYTES = 6;     // a tile count and offset
inline constexpr int64_t LATCH_PLAIN_HEAD_BYTES = 48;   // the fixed fields of the plain layout

// Head is TSlordaxGraphicsReader, const for writing.
template <class Walker, class Head>
void WalkLeadingFields(Walker& w, Head& h) {
  w.Int(h.LatchPlaneSize);
  w.Int(h.SpritePlaneSize);
  w.Int(h.PicEntryStart);
  w.Int(h.SpriteEntryStart);
  w.Word(h.NumFont);
  w.Int(h.FontOff);
}

template <class Walker, class Head>
void WalkImageCounts(Walker& w, Head& h) {
  w.Word(h.NumPics);
  w.Int(h.PicsOff);
  w.Word(h.NumSprites);
  w.Int(h.SpritesOff);
}

// The fixed fields of the head in the layout the stored form names (Plain or SecondTilePair).
template <class Walker, class Head>
void WalkHeadFields(Walker& w, Head& h) {
  WalkLeadingFields(w, h);
  w.Skip(LATCH_UNKNOWN_HEAD_BYTES);
  // The Vorticon variant: a first tile pair whose count is 0 and whose offset nothing uses.
  if (h.Stored.HeadLayout == TLatchHeadLayout::SecondTilePair) w.Skip(LATCH_TILE_PAIR_BYTES);
  w.Word(h.NumTiles);
  w.Int(h.TilesOff);
  WalkImageCounts(w, h);
  w.Word(h.Compression);
}

inline int64_t HeadFieldBytes(TLatchHeadLayout layout) {
  return LATCH_PLAIN_HEAD_BYTES + (layout == TLatchHeadLayout::SecondTilePair ? LATCH_TILE_PAIR_BYTES : 0);
}

// Entry is TPicEntry.
template <class Walker, class Entry>
void WalkPicRecord(Walker& w, Entry& pic) {
  w.Word(pic.Width);
  w.Word(pic.Height);
  w.Int(pic.Offset);
  w.Text(pic.Name, 8);
}

// One pixel-shift entry of a sprite record; Entry is TSpriteEntry.
template <class Walker, class Entry>
void WalkSpriteShift(Walker& w, Entry& sprite) {
  w.Word(sprite.Width);
  w.Word(sprite.Height);
  w.Paragraphs(sprite.Offset);
  w.Long(sprite.Hitbox);
  w.Text(sprite.Name, 12);
  w.Int(sprite.Handle);
}

// Reads the fields a walk names, from the stream's position on.
class TFieldReader {
 public:
  explicit TFieldReader(TStream& in) : fIn(in) {}

  void Word(uint16_t& value) { value = static_cast<uint16_t>(fIn.ReadShort()); }
  void Int(int32_t& value) { value = fIn.ReadInt(); }
  void Long(uint64_t& value) { value = static_cast<uint64_t>(fIn.ReadLong()); }
  void Paragraphs(int32_t& offset) {
    const uint32_t low = fIn.ReadShort();
    const uint32_t paragraph = fIn.ReadShort();
    offset = static_cast<int32_t>(low | (paragraph << 4));
  }
  // The bytes up to the first zero byte; "" when the field is cut off.
  void Text(std::string& text, int32_t room) { text = ReadFixedString(fIn, room); }
  void Skip(int64_t bytes) { fIn.SkipBytes(bytes); }

 private:
  TStream& fIn;
};

}  // namespace zentrova
