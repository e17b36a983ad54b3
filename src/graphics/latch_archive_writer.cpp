#include "graphics/latch_archive_writer.hpp"

#include <algorithm>
#include <numeric>

#include "base/file_system.hpp"
#include "codecs/lzw_encoder.hpp"
#include "graphics/latch_layout.hpp"
#include "graphics/planar_ega.hpp"
#include "streams/memory_stream.hpp"

namespace zentrova {

namespace {

constexpr int64_t PLANE_LIMIT = TSlordaxGraphicsReader::MAX_IMAGE_PLANE_BYTES;
constexpr int LATCH_PLANES = 4;
constexpr int SPRITE_PLANES = 5;    // the fifth is the mask
constexpr int64_t GLYPH_BYTES = 8;  // per plane: 8 x 8 pixels
constexpr int64_t TILE_BYTES = 32;  // per plane: 16 x 16 pixels
constexpr int64_t MAX_PARAGRAPH_OFFSET = 0xFFFFF;
// Both data files compressed; the shareware game's head says 3 as well.
constexpr uint16_t COMPRESSED = 3;

// An image as errors name it.
struct TImageName {
  TLatchImageKind kind = TLatchImageKind::None;
  uint16_t index = 0;
  std::string text;
};

// A name from a file as a message shows it: control characters (a zero byte would end the message) as '?'.
std::string Shown(const std::string& name) {
  std::string shown = name;
  std::replace_if(
      shown.begin(), shown.end(), [](char c) { return static_cast<unsigned char>(c) < 32; }, '?');
  return shown;
}

TImageName EntryName(TLatchImageKind kind, const char* what, uint16_t i, const std::string& name) {
  return {kind, i, what + std::to_string(i) + (name.empty() ? "" : " (" + Shown(name) + ")")};
}

TImageName PictureName(uint16_t i, const std::string& name) {
  return EntryName(TLatchImageKind::Picture, "picture ", i, name);
}

TImageName SpriteName(uint16_t i, const std::string& name) {
  return EntryName(TLatchImageKind::Sprite, "sprite ", i, name);
}

[[noreturn]] void Refuse(const TImageName& name, const std::string& why) {
  throw LatchArchiveError(name.text + " " + why, name.kind, name.index);
}

// Checks what every image must be: whole, a multiple of 8 pixels wide, its sizes within the 16-bit
// fields and no colour above maxColour.
void CheckImage(const BitmapPtr& image, uint8_t maxColour, const TImageName& name) {
  if (!image || image->fWidth <= 0 || image->fHeight <= 0 || image->fPixels.size() < image->PixelCount()) {
    Refuse(name, "is empty");
  }
  if (image->fWidth % 8 != 0) {
    Refuse(name, "is " + std::to_string(image->fWidth) + " pixels wide, which is no multiple of 8");
  }
  if (image->fWidth / 8 > 0xFFFF || image->fHeight > 0xFFFF) Refuse(name, "is too large for its table");
  const auto end = image->fPixels.begin() + static_cast<ptrdiff_t>(image->PixelCount());
  const auto high = std::find_if(image->fPixels.begin(), end, [&](uint8_t v) { return v > maxColour; });
  if (high != end) {
    const auto at = high - image->fPixels.begin();
    Refuse(name, "has colour " + std::to_string(*high) + " at (" + std::to_string(at % image->fWidth) + ", " +
                     std::to_string(at / image->fWidth) + "); the format holds 0 to " +
                     std::to_string(maxColour));
  }
}

// A column of cells cellWidth pixels wide and cellHeight high. Its height is in 16 bits, as the
// reader's font and tile bitmaps are: NumFont x 8 and NumTiles x 16 rows.
void CheckColumn(const BitmapPtr& image, int32_t cellWidth, int32_t cellHeight, const TImageName& name) {
  CheckImage(image, 15, name);
  if (image->fWidth != cellWidth || image->fHeight % cellHeight != 0) {
    Refuse(name,
           "is no column of " + std::to_string(cellWidth) + " x " + std::to_string(cellHeight) + " cells");
  }
}

// A picture or sprite: no larger than the reader reads.
void CheckPicture(const BitmapPtr& image, uint8_t maxColour, const TImageName& name) {
  CheckImage(image, maxColour, name);
  if (int64_t{image->fWidth / 8} * image->fHeight > PLANE_LIMIT) Refuse(name, "is larger than an EGA plane");
}

// A name field holds the bytes up to the first zero byte.
void CheckName(const std::string& text, size_t room, const TImageName& name) {
  if (text.find('\0') != std::string::npos) Refuse(name, "has a zero byte in its name");
  if (text.size() > room) {
    Refuse(name, "has a name longer than the " + std::to_string(room) + " characters its entry holds");
  }
}

// The bytes one image takes in each plane: where they lay as read, what they take now, and the image
// that replaces them (null: they are kept). An anchor is a base offset of the head that moves with
// the images but has none of its own.
struct TRegion {
  int64_t start = 0;
  int64_t bytes = 0;
  int64_t newBytes = 0;
  const TBitmap* image = nullptr;
  TImageName name;
  int64_t newStart = 0;
};

TRegion KeptRegion(int64_t start, int64_t bytes, TImageName name) {
  return {start, bytes, bytes, nullptr, std::move(name)};
}

TRegion AnchorRegion(int64_t start) {
  return KeptRegion(start, 0, {});
}

// The region of an image the edits may replace; the new image takes newBytes in each plane.
TRegion EditedRegion(int64_t start, int64_t bytes, const BitmapPtr& image, int64_t newBytes,
                     TImageName name) {
  if (!image) return KeptRegion(start, bytes, std::move(name));
  return {start, bytes, newBytes, image.get(), std::move(name)};
}

int64_t PlaneBytes(const TBitmap& image) {
  return int64_t{image.fWidth / 8} * image.fHeight;
}

// count stored bytes from position at of from into to at dest; bytes that from lacks stay 0.
void CopyStored(const std::vector<uint8_t>& from, int64_t at, int64_t count, std::vector<uint8_t>& to,
                int64_t dest) {
  const int64_t there = std::min(static_cast<int64_t>(from.size()) - at, count);
  if (there <= 0) return;
  std::copy_n(from.begin() + at, there, to.begin() + dest);
}

// The regions in plane order; equal starts keep the order given (font, tiles, anchor, pictures).
std::vector<size_t> PlaneOrder(const std::vector<TRegion>& regions) {
  std::vector<size_t> order(regions.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return regions[a].start < regions[b].start; });
  return order;
}

// Images can move only when they lie in the planes and share no bytes.
void CheckMovable(const std::vector<TRegion>& regions, const std::vector<size_t>& order, int64_t planeSize,
                  const std::string& what) {
  const TRegion* previous = nullptr;
  for (size_t k : order) {
    const TRegion& region = regions[k];
    if (region.bytes == 0) continue;
    if (region.start < 0 || region.start + region.bytes > planeSize) {
      Refuse(region.name, "lies outside the " + what + " planes, so no image there can change its size");
    }
    if (previous && region.start < previous->start + previous->bytes) {
      Refuse(region.name, "shares bytes of the " + what + " planes with " + previous->name.text +
                              ", so no image there can change its size");
    }
    previous = &region;
  }
}

struct TPlanes {
  std::vector<uint8_t> data;
  int64_t planeSize = 0;
};

// Every image after one that changes size moves by the change; the bytes between images move with
// the image that follows them, and those after the last image with the end of the plane. Anchors
// and empty images outside the plane stay where they are.
TPlanes Relaid(const std::vector<uint8_t>& data, int64_t planeSize, int planes, std::vector<TRegion>& regions,
               const std::string& what) {
  const std::vector<size_t> order = PlaneOrder(regions);
  CheckMovable(regions, order, planeSize, what);
  int64_t move = 0;
  for (size_t k : order) {
    TRegion& region = regions[k];
    const bool outside = region.start < 0 || region.start > planeSize;
    region.newStart = outside ? region.start : region.start + move;
    move += region.newBytes - region.bytes;
  }
  TPlanes out;
  out.planeSize = planeSize + move;
  if (out.planeSize > PLANE_LIMIT) {
    throw LatchArchiveError("the " + what + " images would take " + std::to_string(out.planeSize) +
                            " bytes of each plane, more than the " + std::to_string(PLANE_LIMIT) +
                            " of an EGA plane");
  }
  out.data.assign(static_cast<size_t>(planes * out.planeSize), 0);
  for (int p = 0; p < planes; ++p) {
    const int64_t from = p * planeSize;
    const int64_t to = p * out.planeSize;
    int64_t storedEnd = 0;  // of the images so far
    int64_t shift = 0;      // what they grew by
    for (size_t k : order) {
      const TRegion& region = regions[k];
      const int64_t gapEnd = std::clamp(region.start, storedEnd, planeSize);
      CopyStored(data, from + storedEnd, gapEnd - storedEnd, out.data, to + storedEnd + shift);
      if (!region.image) CopyStored(data, from + region.start, region.bytes, out.data, to + region.newStart);
      storedEnd = std::max(storedEnd, std::min(region.start + region.bytes, planeSize));
      shift += region.newBytes - region.bytes;
    }
    CopyStored(data, from + storedEnd, planeSize - storedEnd, out.data, to + storedEnd + shift);
  }
  return out;
}

// The planes with the replaced images coded into them.
TPlanes WithEdits(const std::vector<uint8_t>& data, int64_t planeSize, int planes,
                  std::vector<TRegion>& regions, const std::string& what) {
  const bool resized =
      std::any_of(regions.begin(), regions.end(), [](const TRegion& r) { return r.newBytes != r.bytes; });
  const bool edited = std::any_of(regions.begin(), regions.end(), [](const TRegion& r) { return r.image; });
  // Also what keeps a damaged plane size from costing gigabytes here.
  if (edited && (planeSize < 0 || planeSize > PLANE_LIMIT)) {
    throw LatchArchiveError("the " + what + " planes are said to take " + std::to_string(planeSize) +
                            " bytes each, which no EGA plane holds, so no image in them can be replaced");
  }
  TPlanes out;
  if (resized) {
    out = Relaid(data, planeSize, planes, regions, what);
  } else {
    for (TRegion& region : regions) region.newStart = region.start;
    out = {data, planeSize};
    // Planes the file did not hold in full are completed, so that an edit lands where it belongs.
    if (edited && static_cast<int64_t>(out.data.size()) < planes * planeSize) {
      out.data.resize(static_cast<size_t>(planes * planeSize), 0);
    }
  }
  const TPlanarLayout layout = SequentialPlanes(out.planeSize, planes == SPRITE_PLANES);
  for (const TRegion& region : regions) {
    if (!region.image) continue;
    if (region.newStart < 0 || region.newStart + region.newBytes > out.planeSize) {
      Refuse(region.name, "lies outside the " + what + " planes");
    }
    EncodePlanar(*region.image, layout, out.data, region.newStart);
  }
  return out;
}

BitmapPtr EditOf(const std::map<uint16_t, BitmapPtr>& edits, uint16_t index) {
  auto found = edits.find(index);
  return found == edits.end() ? nullptr : found->second;
}

void CheckTables(const TSlordaxGraphicsReader& archive) {
  if (archive.NumPics != archive.PicEntries.size() || archive.NumSprites != archive.SpriteEntries.size()) {
    throw LatchArchiveError("the archive counts " + std::to_string(archive.NumPics) + " pictures and " +
                            std::to_string(archive.NumSprites) + " sprites but its tables hold " +
                            std::to_string(archive.PicEntries.size()) + " and " +
                            std::to_string(archive.SpriteEntries.size()));
  }
}

void CheckEdits(const TSlordaxGraphicsReader& archive, const TLatchArchiveEdits& edits) {
  CheckTables(archive);
  if (edits.Font) CheckColumn(edits.Font, 8, 8, {TLatchImageKind::Font, 0, "the font"});
  if (edits.Tiles) CheckColumn(edits.Tiles, 16, 16, {TLatchImageKind::Tiles, 0, "the tileset"});
  for (const auto& [i, image] : edits.Pictures) {
    if (i >= archive.PicEntries.size()) Refuse(PictureName(i, ""), "is not in the archive");
    CheckPicture(image, 15, PictureName(i, archive.PicEntries[i].Name));
  }
  for (const auto& [i, image] : edits.Sprites) {
    if (i >= archive.SpriteEntries.size()) Refuse(SpriteName(i, ""), "is not in the archive");
    CheckPicture(image, 31, SpriteName(i, archive.SpriteEntries[i].Name));
  }
}

// A size as stored in a 16-bit field, moved by a change and kept inside the field.
uint16_t Moved(uint16_t size, int64_t change) {
  return static_cast<uint16_t>(std::clamp<int64_t>(size + change, 0, 0xFFFF));
}

// Where each kind of region sits in the lists ApplyLatchEdits builds.
constexpr size_t FONT_REGION = 0;
constexpr size_t TILES_REGION = 1;
constexpr size_t PICTURES_ANCHOR = 2;
constexpr size_t FIRST_PICTURE = 3;
constexpr size_t SPRITES_ANCHOR = 0;
constexpr size_t FIRST_SPRITE = 1;

// A sprite's offset from SpritesOff is stored as a low part and a 16-bit paragraph part.
void CheckSpriteOffsets(const TSlordaxGraphicsReader& archive, const std::vector<TRegion>& sprites) {
  for (size_t i = 0; i < archive.SpriteEntries.size(); ++i) {
    const TRegion& region = sprites[FIRST_SPRITE + i];
    const int64_t offset = region.newStart - sprites[SPRITES_ANCHOR].newStart;
    if (offset != archive.SpriteEntries[i].Offset && (offset < 0 || offset > MAX_PARAGRAPH_OFFSET)) {
      Refuse(region.name, "would start further into the sprite planes than its entry can say");
    }
  }
}

// Left, top, right and bottom in 1/256 pixels, as the game's own hit boxes are: the whole sprite.
uint64_t WholeSpriteHitbox(const TSpriteEntry& sprite) {
  const uint64_t right = static_cast<uint64_t>(8 * sprite.Width - 1) << 8;
  const uint64_t bottom = static_cast<uint64_t>(sprite.Height - 1) << 8;
  return right << 32 | bottom << 48;
}

}  // namespace

void ApplyLatchEdits(TSlordaxGraphicsReader& archive, const TLatchArchiveEdits& edits) {
  CheckEdits(archive, edits);
  const TSlordaxGraphicsReader& a = archive;

  // The latch planes: font, tiles and pictures, each where it lay; PicsOff moves with the pictures.
  std::vector<TRegion> latch = {
      EditedRegion(a.FontOff, GLYPH_BYTES * a.NumFont, edits.Font, edits.Font ? PlaneBytes(*edits.Font) : 0,
                   {TLatchImageKind::Font, 0, "the font"}),
      EditedRegion(a.TilesOff, TILE_BYTES * a.NumTiles, edits.Tiles,
                   edits.Tiles ? PlaneBytes(*edits.Tiles) : 0, {TLatchImageKind::Tiles, 0, "the tileset"}),
      AnchorRegion(a.PicsOff)};
  for (uint16_t i = 0; i < a.PicEntries.size(); ++i) {
    const TPicEntry& pic = a.PicEntries[i];
    const BitmapPtr image = EditOf(edits.Pictures, i);
    latch.push_back(EditedRegion(int64_t{a.PicsOff} + pic.Offset, int64_t{pic.Width} * pic.Height, image,
                                 image ? PlaneBytes(*image) : 0, PictureName(i, pic.Name)));
  }
  std::vector<TRegion> sprites = {AnchorRegion(a.SpritesOff)};
  for (uint16_t i = 0; i < a.SpriteEntries.size(); ++i) {
    const TSpriteEntry& sprite = a.SpriteEntries[i];
    const BitmapPtr image = EditOf(edits.Sprites, i);
    sprites.push_back(EditedRegion(int64_t{a.SpritesOff} + sprite.Offset,
                                   int64_t{sprite.Width} * sprite.Height, image,
                                   image ? PlaneBytes(*image) : 0, SpriteName(i, sprite.Name)));
  }
  TPlanes latchPlanes = WithEdits(a.LatchData, a.LatchPlaneSize, LATCH_PLANES, latch, "latch");
  TPlanes spritePlanes = WithEdits(a.SpriteData, a.SpritePlaneSize, SPRITE_PLANES, sprites, "sprite");
  CheckSpriteOffsets(archive, sprites);

  // Everything is checked: the archive takes the new planes and what describes them.
  if (edits.Font) archive.NumFont = static_cast<uint16_t>(edits.Font->fHeight / 8);
  archive.FontOff = static_cast<int32_t>(latch[FONT_REGION].newStart);
  if (edits.Tiles) archive.NumTiles = static_cast<uint16_t>(edits.Tiles->fHeight / 16);
  archive.TilesOff = static_cast<int32_t>(latch[TILES_REGION].newStart);
  archive.PicsOff = static_cast<int32_t>(latch[PICTURES_ANCHOR].newStart);
  for (size_t i = 0; i < archive.PicEntries.size(); ++i) {
    TPicEntry& pic = archive.PicEntries[i];
    const TRegion& region = latch[FIRST_PICTURE + i];
    pic.Offset = static_cast<int32_t>(region.newStart - archive.PicsOff);
    if (region.image) {
      pic.Width = static_cast<uint16_t>(region.image->fWidth / 8);
      pic.Height = static_cast<uint16_t>(region.image->fHeight);
    }
  }
  archive.LatchPlaneSize = static_cast<int32_t>(latchPlanes.planeSize);
  archive.LatchData = std::move(latchPlanes.data);

  archive.SpritesOff = static_cast<int32_t>(sprites[SPRITES_ANCHOR].newStart);
  for (size_t i = 0; i < archive.SpriteEntries.size(); ++i) {
    TSpriteEntry& sprite = archive.SpriteEntries[i];
    const TRegion& region = sprites[FIRST_SPRITE + i];
    sprite.Offset = static_cast<int32_t>(region.newStart - archive.SpritesOff);
    if (!region.image) continue;
    const int64_t wider = region.image->fWidth / 8 - int64_t{sprite.Width};
    const int64_t taller = region.image->fHeight - int64_t{sprite.Height};
    sprite.Width = static_cast<uint16_t>(region.image->fWidth / 8);
    sprite.Height = static_cast<uint16_t>(region.image->fHeight);
    // The shifted entries describe the same sprite shifted: their sizes change as its size does.
    for (TSpriteEntry& shift : sprite.Shifts) {
      shift.Width = Moved(shift.Width, wider);
      shift.Height = Moved(shift.Height, taller);
    }
  }
  archive.SpritePlaneSize = static_cast<int32_t>(spritePlanes.planeSize);
  archive.SpriteData = std::move(spritePlanes.data);
}

TSlordaxGraphicsReader NewLatchArchive(const TLatchArchiveSet& set) {
  // A plain head without tiles would read as the Vorticon variant, which keeps its tiles further on.
  if (!set.Tiles) throw LatchArchiveError("the tileset is missing", TLatchImageKind::Tiles);
  if (set.Pictures.size() > 0xFFFF || set.Sprites.size() > 0xFFFF) {
    throw LatchArchiveError("an archive holds at most 65535 pictures and 65535 sprites");
  }
  TSlordaxGraphicsReader archive;
  archive.Compression = set.Compressed ? COMPRESSED : 0;
  archive.PicEntryStart = static_cast<int32_t>(LATCH_PLAIN_HEAD_BYTES);
  archive.SpriteEntryStart = static_cast<int32_t>(
      LATCH_PLAIN_HEAD_BYTES + LATCH_PIC_RECORD * static_cast<int64_t>(set.Pictures.size()));
  TLatchArchiveEdits edits{set.Font, set.Tiles, {}, {}};
  for (uint16_t i = 0; i < set.Pictures.size(); ++i) {
    const TNamedImage& picture = set.Pictures[i];
    CheckName(picture.Name, 8, PictureName(i, picture.Name));
    archive.PicEntries.push_back({0, 0, 0, picture.Name});
    edits.Pictures[i] = picture.Image;
  }
  for (uint16_t i = 0; i < set.Sprites.size(); ++i) {
    const TNamedImage& sprite = set.Sprites[i];
    CheckName(sprite.Name, 12, SpriteName(i, sprite.Name));
    TSpriteEntry entry{0, 0, 0, 0, sprite.Name, 0};
    // As in the game's files, each shifted entry is a byte wider than the sprite; its offset is 0.
    TSpriteEntry shifted = entry;
    shifted.Width = 1;
    entry.Shifts.assign(LATCH_SPRITE_SHIFTS - 1, shifted);
    archive.SpriteEntries.push_back(std::move(entry));
    edits.Sprites[i] = sprite.Image;
  }
  archive.NumPics = static_cast<uint16_t>(archive.PicEntries.size());
  archive.NumSprites = static_cast<uint16_t>(archive.SpriteEntries.size());
  ApplyLatchEdits(archive, edits);
  for (TSpriteEntry& sprite : archive.SpriteEntries) {
    sprite.Hitbox = WholeSpriteHitbox(sprite);
    for (TSpriteEntry& shift : sprite.Shifts) shift.Hitbox = sprite.Hitbox;
  }
  return archive;
}

namespace {

// Writes a walk's fields over the stored head at the stream's position, but only the fields whose
// value differs from what the stored bytes read as: the rest keep their bytes, down to a name
// field's bytes after its end and an offset's split into low and paragraph parts.
class TFieldPatcher {
 public:
  explicit TFieldPatcher(TStream& head) : fHead(head), fStored(head) {}

  void Word(const uint16_t& value) {
    Patch<uint16_t>(value, &TFieldReader::Word, [&] { fHead.WriteShort(value); });
  }
  void Int(const int32_t& value) {
    Patch<int32_t>(value, &TFieldReader::Int, [&] { fHead.WriteInt(value); });
  }
  void Long(const uint64_t& value) {
    Patch<uint64_t>(value, &TFieldReader::Long, [&] { fHead.WriteLong(static_cast<int64_t>(value)); });
  }
  void Paragraphs(const int32_t& offset) {
    Patch<int32_t>(offset, &TFieldReader::Paragraphs, [&] {
      if (offset < 0 || offset > MAX_PARAGRAPH_OFFSET) Refuse(record, "has an offset its entry cannot hold");
      fHead.WriteShort(static_cast<uint32_t>(offset) & 15);
      fHead.WriteShort(static_cast<uint32_t>(offset) >> 4);
    });
  }
  void Text(const std::string& text, int32_t room) {
    const int64_t at = fHead.Pos();
    std::string stored;
    fStored.Text(stored, room);
    if (stored == text) return;
    CheckName(text, static_cast<size_t>(room), record);
    std::string field = text;
    field.resize(static_cast<size_t>(room), '\0');
    fHead.Seek(at);
    fHead.WriteText(field);
  }
  void Skip(int64_t bytes) { fHead.SkipBytes(bytes); }

  TImageName record;  // the entry being written, for errors

 private:
  template <class T, class Read, class Write>
  void Patch(const T& value, Read read, Write write) {
    const int64_t at = fHead.Pos();
    T stored{};
    (fStored.*read)(stored);
    if (stored == value) return;
    fHead.Seek(at);
    write();
  }

  TStream& fHead;
  TFieldReader fStored;
};

// Where the tables lie in a head: [start, end), empty when a table has no records.
struct TSpan {
  int64_t start = 0;
  int64_t end = 0;
  bool Empty() const { return end <= start; }
  bool Overlaps(const TSpan& other) const {
    return !Empty() && !other.Empty() && start < other.end && other.start < end;
  }
};

TSpan PictureTable(const TSlordaxGraphicsReader& archive) {
  const int64_t start = archive.PicEntryStart;
  return {start, start + LATCH_PIC_RECORD * static_cast<int64_t>(archive.PicEntries.size())};
}

// The last record ends after the shift entries it holds (the reader keeps a record cut off after
// its first entry).
TSpan SpriteTable(const TSlordaxGraphicsReader& archive) {
  const int64_t start = archive.SpriteEntryStart;
  const auto& entries = archive.SpriteEntries;
  if (entries.empty()) return {start, start};
  for (uint16_t i = 0; i < entries.size(); ++i) {
    if (entries[i].Shifts.size() >= LATCH_SPRITE_SHIFTS) {
      Refuse(SpriteName(i, entries[i].Name), "has more shifted entries than the " +
                                                 std::to_string(LATCH_SPRITE_SHIFTS - 1) +
                                                 " its record holds");
    }
  }
  const int64_t last = LATCH_SPRITE_SHIFT * static_cast<int64_t>(1 + entries.back().Shifts.size());
  return {start, start + LATCH_SPRITE_RECORD * static_cast<int64_t>(entries.size() - 1) + last};
}

// The stored head, grown where the fields and tables need it: a head read from a file holds them.
std::shared_ptr<std::vector<uint8_t>> HeadBytes(const TSlordaxGraphicsReader& archive) {
  if (archive.Stored.HeadLayout == TLatchHeadLayout::Foreign) {
    throw LatchArchiveError("the archive's head is of a layout this writer does not know");
  }
  CheckTables(archive);
  const TSpan fields{0, HeadFieldBytes(archive.Stored.HeadLayout)};
  const TSpan pictures = PictureTable(archive);
  const TSpan sprites = SpriteTable(archive);
  if (pictures.Overlaps(fields) || sprites.Overlaps(fields) || pictures.Overlaps(sprites) ||
      (!pictures.Empty() && pictures.start < 0) || (!sprites.Empty() && sprites.start < 0)) {
    throw LatchArchiveError("the picture and sprite tables would overlap each other or the head's fields");
  }
  const int64_t end = std::max({fields.end, pictures.end, sprites.end});
  if (end > TSlordaxGraphicsReader::MAX_STORED_BYTES) {
    throw LatchArchiveError("the head's tables would end at byte " + std::to_string(end));
  }
  auto bytes = std::make_shared<std::vector<uint8_t>>(archive.Stored.Head);
  if (static_cast<int64_t>(bytes->size()) < end) bytes->resize(static_cast<size_t>(end), 0);
  return bytes;
}

void WritePlaneFile(TStream& out, const std::vector<uint8_t>& planes, bool compressed,
                    const TPlaneFileForm& form) {
  if (compressed) {
    CompressLZW(planes, out, form.Coding);
  } else {
    out.WriteBytes(planes.data(), static_cast<int64_t>(planes.size()));
  }
  out.WriteBytes(form.Trailer.data(), static_cast<int64_t>(form.Trailer.size()));
}

}  // namespace

void WriteLatchHeader(const TSlordaxGraphicsReader& archive, TStream& out) {
  const std::shared_ptr<std::vector<uint8_t>> bytes = HeadBytes(archive);
  TMemoryStream head(bytes);
  TFieldPatcher patch(head);
  WalkHeadFields(patch, archive);
  head.Seek(archive.PicEntryStart);
  for (uint16_t i = 0; i < archive.PicEntries.size(); ++i) {
    patch.record = PictureName(i, archive.PicEntries[i].Name);
    WalkPicRecord(patch, archive.PicEntries[i]);
  }
  for (uint16_t i = 0; i < archive.SpriteEntries.size(); ++i) {
    const TSpriteEntry& sprite = archive.SpriteEntries[i];
    patch.record = SpriteName(i, sprite.Name);
    head.Seek(archive.SpriteEntryStart + LATCH_SPRITE_RECORD * i);
    WalkSpriteShift(patch, sprite);
    for (const TSpriteEntry& shift : sprite.Shifts) WalkSpriteShift(patch, shift);
  }
  out.WriteBytes(bytes->data(), static_cast<int64_t>(bytes->size()));
}

void WriteLatchPlanes(const TSlordaxGraphicsReader& archive, TStream& out) {
  WritePlaneFile(out, archive.LatchData, archive.Compression != 0, archive.Stored.Latch);
}

void WriteSpritePlanes(const TSlordaxGraphicsReader& archive, TStream& out) {
  WritePlaneFile(out, archive.SpriteData, archive.Compression != 0, archive.Stored.Sprites);
}

std::vector<std::string> WriteLatchArchives(const TSlordaxGraphicsReader& archive, const std::string& dir,
                                            const std::string& ext, TBackup backup) {
  struct TFile {
    const char* name;
    void (*write)(const TSlordaxGraphicsReader&, TStream&);
  };
  const TFile files[] = {
      {"EGAHEAD", WriteLatchHeader}, {"EGALATCH", WriteLatchPlanes}, {"EGASPRIT", WriteSpritePlanes}};
  std::vector<std::vector<uint8_t>> contents;
  for (const TFile& file : files) {
    TDynamicMemoryStream out;
    file.write(archive, out);
    contents.push_back(Contents(out));
  }
  std::vector<TFileToWrite> targets;
  for (size_t i = 0; i < contents.size(); ++i) {
    const std::vector<uint8_t>& bytes = contents[i];
    // A file already there under another case of the name is the one replaced (egahead.ck1 is
    // EGAHEAD.CK1 to the game).
    targets.push_back({ResolvePathCase(dir + files[i].name + ext), [&bytes](TStream& out) {
                         out.WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
                       }});
  }
  WriteFilesSafely(targets, backup);
  std::vector<std::string> written;
  for (const TFileToWrite& target : targets) written.push_back(target.path);
  return written;
}

}  // namespace zentrova
