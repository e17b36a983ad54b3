#include "graphics/pics_archive.hpp"

#include <algorithm>
#include <iostream>
#include <unordered_map>
#include <unordered_set>

#include "base/file_system.hpp"
#include "base/log.hpp"
#include "graphics/latch_archive.hpp"
#include "graphics/palettes.hpp"
#include "graphics/planar_ega.hpp"
#include "streams/endian_stream.hpp"
#include "streams/memory_stream.hpp"
#include "streams/stream_util.hpp"

namespace zentrova {

namespace {

constexpr int32_t GLYPH = 8;
constexpr int32_t TILE = 16;
constexpr int32_t CELLS_PER_ROW = 16;
// The font and the tiles are one column each, whose height (in rows) is a 16-bit record field.
constexpr int64_t MAX_GLYPHS = 0xFFFF / GLYPH;
// The limits keep count x cell height inside 16 bits: 8191 glyphs make 65528 rows, while 8192
// would make 65536 and wrap to 0. For tiles the limit is 4095, or 65520 rows.
constexpr int64_t MAX_TILES = 0xFFFF / TILE;

std::string Number(int64_t value) {
  return std::to_string(value);
}

// A count from the header, or worked out from its positions, kept between 0 and what the file can
// hold; what names the records in the log line that tells about a cut.
int64_t CountWithin(int64_t count, int64_t there, const std::string& what) {
  if (count < 0) {
    LogLine("WARNING: The PICS header gives " + Number(count) + " " + what + "; none are read.");
    return 0;
  }
  if (count > there) {
    LogLine("WARNING: The PICS file has room for only " + Number(there) + " of its " + Number(count) + " " +
            what + ".");
    return there;
  }
  return count;
}

// A name from the file as part of an export's file name: no folder separators, no characters file
// systems refuse, no "..".
std::string SafeNamePart(const std::string& name) {
  std::string safe = TSlordaxGraphicsReader::StripInvalidCharacters(name);
  // This runs after the stripping, since taking out a character could join two dots. Searching
  // again after each cut handles longer runs: "...." loses two pairs, "..." keeps one dot.
  for (size_t dots; (dots = safe.find("..")) != std::string::npos;) safe.erase(dots, 2);
  return Trim(safe);
}

// The export names of one run: prefix + name + ".PNG", or with "_2", "_3", ... before the extension
// when an earlier export already took that name (compared without case, as on the game's own file
// systems). Each name remembers the suffix it reached, so thousands of pictures of one name cost one
// try each, not one per earlier twin.
class TExportNames {
 public:
  std::string Take(const std::string& prefix, const std::string& name) {
    const std::string base = prefix + name;
    int& next = fNextSuffix[UpperCase(base)];
    if (next == 0) {
      next = 2;
      if (fTaken.insert(UpperCase(base + ".PNG")).second) return base + ".PNG";
    }
    while (true) {
      std::string candidate = base + "_" + Number(next++) + ".PNG";
      if (fTaken.insert(UpperCase(candidate)).second) return candidate;
    }
  }

 private:
  std::unordered_set<std::string> fTaken;
  std::unordered_map<std::string, int> fNextSuffix;
};

// The fields both kinds of record start with.
void ReadSizeAndOffset(TStream& stream, TImageEntry& entry) {
  entry.Width = static_cast<uint16_t>(stream.ReadShort());
  entry.Height = static_cast<uint16_t>(stream.ReadShort());
  entry.Offset = stream.ReadInt();
}

// The first entry whose name is the given one, ignoring case and surrounding white space.
template <typename Entry>
const Entry* FindByName(const std::vector<Entry>& entries, const std::string& name) {
  const std::string wanted = UpperCase(Trim(name));
  for (const Entry& entry : entries) {
    if (UpperCase(Trim(entry.Name)) == wanted) return &entry;
  }
  return nullptr;
}

}  // namespace

TImageEntry CreateImageEntry(uint16_t width, uint16_t height, int32_t offset) {
  TImageEntry entry;
  entry.Width = width;
  entry.Height = height;
  entry.Offset = offset;
  return entry;
}

std::optional<TImageEntry> ReadImageEntry(const StreamPtr& stream) {
  if (!stream) return std::nullopt;
  TImageEntry entry;
  // The fields add up to 2 + 2 + 4 + 8 = 16 bytes and must agree with IMAGE_RECORD, by which the
  // counts are cut; a sprite record likewise has to fill the 32 of SPRITE_RECORD.
  ReadSizeAndOffset(*stream, entry);
  entry.Name = ReadFixedString(*stream, 8);
  return entry;
}

std::optional<TPicSpriteEntry> ReadPicSpriteEntry(const StreamPtr& stream) {
  if (!stream) return std::nullopt;
  TPicSpriteEntry entry;
  ReadSizeAndOffset(*stream, entry);
  entry.MaskOffset = stream->ReadInt();
  entry.HitBox = static_cast<uint64_t>(stream->ReadLong());
  entry.Name = ReadFixedString(*stream, 12);
  return entry;
}

// The offset word comes before the paragraph word, so the order of the reads matters. Offset 4
// with paragraph 16 gives 4 + 16 x 16 = 260 from Value.
TSegmentedOffset ReadSegmentedOffset(TStream& stream) {
  TSegmentedOffset position;
  position.Offset = static_cast<uint16_t>(stream.ReadShort());
  position.Paragraph = static_cast<uint16_t>(stream.ReadShort());
  return position;
}

TPics::TPics(uint8_t planes, uint8_t bitsPerPixel, ColorTable colours)
    : NumPlanes(planes), BitsPerPixel(bitsPerPixel) {
  palette = std::move(colours);
}

// Planes x bits per pixel sets the size of the colour index and has to suit the palette: 4 x 1
// gives 16 colours, 1 x 2 gives 4 and 1 x 8 gives 256.
TEGAPics::TEGAPics() : TPics(4, 1, EGAPalette()) {}
TCGAPics::TCGAPics() : TPics(1, 2, CGAPalette()) {}
TVGAPics::TVGAPics() : TPics(1, 8, GreyPalette()) {}

bool TPics::LoadPicsFile(const TStreamSource& source) {
  StreamPtr opened = OpenSeekableStream(source);
  if (!opened) return false;
  const int64_t size = RemainingBytes(*opened);
  if (size > MAX_FILE_BYTES) {
    LogLine("ERROR: The PICS file is too large (" + std::to_string(size) + " bytes; at most " +
            std::to_string(MAX_FILE_BYTES) + ").");
    return false;
  }
  auto bytes = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(size));
  bytes->resize(static_cast<size_t>(
      std::max<int64_t>(opened->Read(bytes->data(), static_cast<int64_t>(bytes->size())), 0)));
  opened->Close();

  // The positions count from where the data starts, so the header is read from the copy.
  StreamPtr in = LittleEndianStream(std::make_shared<TMemoryStream>(bytes));
  if (!ReadHeader(*in)) {
    LogLine("ERROR: The PICS file ends inside its header.");
    return false;
  }
  ReadRecords(in);
  RawData = std::move(*bytes);
  LogDataProblems();
  return true;
}

bool TPics::ReadHeader(TStream& in) {
  try {
    // The order of this array is the order in the file, at 4 bytes a position; changing it would
    // put positions into the wrong fields.
    int32_t* const fields[] = {&FontStart,         &TileStart,          &ImageStart,     &SpriteStart,
                               &ImageEntriesStart, &SpriteEntriesStart, &BluePlaneStart, &GreenPlaneStart,
                               &RedPlaneStart,     &IntensityPlaneStart};
    for (int32_t* field : fields) {
      TSegmentedOffset position = ReadSegmentedOffset(in);
      if (position.Offset > 15) {
        std::cout << "WARNING: Unexpected Offset value : " << position.Offset
                  << " (Value should be smaller than 16.)\n";
      }
      *field = position.Value();
    }
    // The font opens the first plane; a header that says otherwise has all four items moved with it.
    if (int32_t d = FontStart - BluePlaneStart; d != 0) {
      std::cout << "WARNING: FontStart differs from BluePlaneStart by " << d << "! ... FIXED!\n";
      // Afterwards FontStart equals BluePlaneStart, while the distances between the four items,
      // from which ReadCounts may derive its counts, stay the same.
      for (int32_t* item : {&FontStart, &TileStart, &ImageStart, &SpriteStart}) *item -= d;
    }
    ReadCounts(in);
  } catch (const StreamReadError&) {
    return false;
  }
  return true;
}

void TPics::ReadCounts(TStream& in) {
  const int64_t size = in.Size();
  int64_t fonts, tiles, images, sprites;
  // The stream stands at byte 40 after the ten positions. With ImageEntriesStart at 48 the eight
  // count bytes fit and are read; at 40 they do not, and the counts come from the gaps between
  // positions, which can be negative.
  if (in.Pos() <= int64_t{ImageEntriesStart} - COUNT_BYTES) {
    fonts = in.ReadShort();
    tiles = in.ReadShort();
    images = in.ReadShort();
    sprites = in.ReadShort();
  } else {
    fonts = (int64_t{TileStart} - FontStart) / (GLYPH * BitsPerPixel);
    tiles = (int64_t{ImageStart} - TileStart) / (2 * TILE * BitsPerPixel);
    images = (int64_t{SpriteEntriesStart} - ImageEntriesStart) / IMAGE_RECORD;
    sprites = (int64_t{BluePlaneStart} - SpriteEntriesStart) / SPRITE_RECORD;
  }
  // In every plane a glyph takes 8 rows of BitsPerPixel bytes and a tile 16 rows of twice as many;
  // the file has to hold one plane of them at least.
  FontCount = static_cast<uint16_t>(
      CountWithin(fonts, std::min(MAX_GLYPHS, size / (GLYPH * BitsPerPixel)), "font glyphs"));
  TileCount = static_cast<int32_t>(
      CountWithin(tiles, std::min(MAX_TILES, size / (2 * TILE * BitsPerPixel)), "tiles"));
  // ReadRecords goes on from the current stream position, not from ImageEntriesStart, so the room
  // is measured from here. Images are cut first and sprites get what is left, which therefore
  // cannot go below 0.
  const int64_t records = std::max<int64_t>(size - in.Pos(), 0);
  ImageCount = static_cast<int32_t>(CountWithin(images, records / IMAGE_RECORD, "image records"));
  SpriteCount = static_cast<int32_t>(
      CountWithin(sprites, (records - IMAGE_RECORD * ImageCount) / SPRITE_RECORD, "sprite records"));
}

void TPics::ReadRecords(const StreamPtr& in) {
  // The counts fit the file, so no read below runs short.
  Images.clear();
  Sprites.clear();
  for (int32_t i = 0; i < ImageCount; ++i) Images.push_back(*ReadImageEntry(in));
  for (int32_t i = 0; i < SpriteCount; ++i) Sprites.push_back(*ReadPicSpriteEntry(in));
}

int64_t TPics::PlaneDistance(int plane) const {
  const int32_t starts[] = {BluePlaneStart, GreenPlaneStart, RedPlaneStart, IntensityPlaneStart};
  return plane <= 0 || plane > 3 ? 0 : int64_t{starts[plane]} - BluePlaneStart;
}

// A row of 8 pixels takes 8 x BitsPerPixel bits, hence BitsPerPixel bytes; 256 glyphs give 2048
// rows. The offset is 0 because the font begins at its base.
TImageEntry TPics::FontEntry() const {
  return CreateImageEntry(BitsPerPixel, static_cast<uint16_t>(FontCount * GLYPH), 0);
}

TImageEntry TPics::TilesEntry() const {
  return CreateImageEntry(static_cast<uint16_t>(2 * BitsPerPixel), static_cast<uint16_t>(TileCount * TILE),
                          0);
}

void TPics::LogDataProblems() {
  const int64_t size = static_cast<int64_t>(RawData.size());
  int64_t planeBytes = 0;  // how far into its plane the items reach
  // start is the position in the first plane, and the loop tests the same stretch in each further
  // plane, stopping at the first bad one so that an item gets one line. Items that fail do not
  // count towards planeBytes, so they cannot set off the overlap warning.
  auto check = [&](const TImageEntry& entry, int32_t base, const std::string& what) {
    const int64_t n = int64_t{entry.Width} * entry.Height;
    const int64_t start = int64_t{base} + entry.Offset;
    if (n == 0) {
      LogLine("WARNING: The PICS " + what + " has no pixels (" + Number(entry.Width) + " x " +
              Number(entry.Height) + " bytes); it is left out.");
      return;
    }
    if (n > size) {
      LogLine("ERROR: The PICS " + what + " (" + Number(entry.Width) + " x " + Number(entry.Height) +
              " bytes) is larger than the whole file; it is left out.");
      return;
    }
    for (int i = 0; i < NumPlanes; ++i) {
      const int64_t p = start + PlaneDistance(i);
      if (p < 0 || p + n > size) {
        LogLine("WARNING: The PICS " + what +
                " lies outside the file in part or whole; the missing bytes read as 0.");
        return;
      }
    }
    planeBytes = std::max(planeBytes, start - BluePlaneStart + n);
  };
  if (FontCount > 0) check(FontEntry(), FontStart, "font");
  if (TileCount > 0) check(TilesEntry(), TileStart, "tileset");
  for (const TImageEntry& image : Images) check(image, ImageStart, "picture \"" + image.Name + "\"");
  for (const TPicSpriteEntry& sprite : Sprites) {
    check(sprite, SpriteStart, "sprite \"" + sprite.Name + "\"");
    check(CreateImageEntry(sprite.Width, sprite.Height, sprite.MaskOffset), SpriteStart,
          "mask of sprite \"" + sprite.Name + "\"");
  }
  for (int i = 1; i < NumPlanes; ++i) {
    // With items reaching 1200 bytes into a plane, planes 1000 bytes apart overlap. Archives with
    // one plane never enter this loop.
    const int64_t apart = PlaneDistance(i) - PlaneDistance(i - 1);
    if (apart < planeBytes) {
      LogLine("WARNING: The planes of the PICS file overlap: the items take " + Number(planeBytes) +
              " bytes of a plane, but plane " + Number(i + 1) + " starts " + Number(apart) +
              " bytes after plane " + Number(i) + ".");
      return;
    }
  }
}

BitmapPtr TPics::PicToBitmap(const TImageEntry& entry, int32_t base) {
  // The product is formed in 64 bits because 65535 x 65535 does not fit in 32. The size test comes
  // before the bitmap is created, so impossible sizes allocate nothing.
  const int64_t n = int64_t{entry.Width} * entry.Height;
  if (n == 0 || n > static_cast<int64_t>(RawData.size())) return nullptr;
  // The colour table is copied so that each bitmap has its own. A row of 5 bytes becomes 40 pixels
  // for EGA, 20 for CGA and 5 for VGA.
  BitmapPtr bitmap = CreateBitmap(PixelsPerByte() * int32_t{entry.Width}, entry.Height,
                                  std::make_shared<std::vector<uint32_t>>(*palette), 0);
  TPlanarLayout layout;
  for (int i = 0; i < NumPlanes; ++i) {
    layout.planeBits.push_back(static_cast<uint8_t>(i));
    layout.planeOffsets.push_back(PlaneDistance(i));
  }
  layout.bitsPerPixel = BitsPerPixel;
  DecodePlanar(RawData, int64_t{base} + entry.Offset, layout, *bitmap);
  return bitmap;
}

PixmapPtr TPics::PicToPixmap(const TImageEntry& entry, int32_t base) {
  BitmapPtr colours = PicToBitmap(entry, base);
  if (!colours) return nullptr;
  // The cast finds a sprite only when the caller passes the TPicSpriteEntry itself; a copy made as
  // a plain TImageEntry has lost its mask offset.
  const auto* sprite = dynamic_cast<const TPicSpriteEntry*>(&entry);
  if (!sprite) return colours->ToPixmap(true);
  // The mask has the sprite's width and height, so it passes the same size checks in PicToBitmap
  // as colours did, and its pixels match one to one.
  BitmapPtr mask = PicToBitmap(CreateImageEntry(sprite->Width, sprite->Height, sprite->MaskOffset), base);
  auto masked = std::make_shared<TMaskedBitmap>();
  masked->fWidth = colours->fWidth;
  masked->fHeight = colours->fHeight;
  masked->fColorTable = colours->fColorTable;
  masked->fPixels = colours->fPixels;
  masked->fMaskPixels.resize(masked->fPixels.size());
  for (size_t i = 0; i < masked->fMaskPixels.size(); ++i) {
    masked->fMaskPixels[i] = mask->fPixels[i] == 0 ? 1 : 0;
  }
  return masked->ToPixmap(true);
}

BitmapPtr TPics::GetPicBM(uint16_t index) {
  if (index >= ImageCount || index >= Images.size()) return nullptr;
  return PicToBitmap(Images[index], ImageStart);
}

PixmapPtr TPics::GetImage(const std::string& name) {
  const TImageEntry* image = FindByName(Images, name);
  return image ? PicToPixmap(*image, ImageStart) : nullptr;
}

BitmapPtr TPics::GetSpriteBM(uint16_t index) {
  if (index >= SpriteCount || index >= Sprites.size()) return nullptr;
  return PicToBitmap(Sprites[index], SpriteStart);
}

PixmapPtr TPics::GetSprite(const std::string& name) {
  const TPicSpriteEntry* sprite = FindByName(Sprites, name);
  return sprite ? PicToPixmap(*sprite, SpriteStart) : nullptr;
}

BitmapPtr TPics::GetFontBM() {
  return FontCount == 0 ? nullptr : PicToBitmap(FontEntry(), FontStart);
}

PixmapPtr TPics::GetFont() {
  return FontCount == 0 ? nullptr : PicToPixmap(FontEntry(), FontStart);
}

BitmapPtr TPics::GetTileBM() {
  return TileCount <= 0 ? nullptr : PicToBitmap(TilesEntry(), TileStart);
}

PixmapPtr TPics::GetTiles() {
  return TileCount <= 0 ? nullptr : PicToPixmap(TilesEntry(), TileStart);
}

int TPics::ExportAll(const std::string& dir) {
  // The archive's own names made unique first; plain names may join two of them, and are unique again.
  TExportNamer plain(Names);
  if (BitmapPtr font = GetFontBM()) {
    font->RearrangeTiles(GLYPH, GLYPH, CELLS_PER_ROW);
    SaveExport(font, JoinPath(dir, plain.Name({"FONT.PNG"})), false);
  }
  if (BitmapPtr tiles = GetTileBM()) {
    tiles->RearrangeTiles(TILE, TILE, CELLS_PER_ROW);
    SaveExport(tiles, JoinPath(dir, plain.Name({"TILES.PNG"})), false);
  }
  TExportNames names;
  for (const TImageEntry& image : Images) {
    if (BitmapPtr picture = PicToBitmap(image, ImageStart)) {
      SaveExport(picture, JoinPath(dir, plain.Name({names.Take("PIC_", SafeNamePart(image.Name))})), false);
    }
  }
  for (const TPicSpriteEntry& sprite : Sprites) {
    BitmapPtr both = PicToBitmap(sprite, SpriteStart);
    if (!both) continue;
    // The mask goes below the colours, and the two cells are then laid side by side.
    if (BitmapPtr mask =
            PicToBitmap(CreateImageEntry(sprite.Width, sprite.Height, sprite.MaskOffset), SpriteStart)) {
      both->fPixels.insert(both->fPixels.end(), mask->fPixels.begin(), mask->fPixels.end());
      both->fHeight *= 2;
      both->RearrangeTiles(mask->fWidth, mask->fHeight, 2);
    }
    SaveExport(both, JoinPath(dir, plain.Name({names.Take("SPR_", SafeNamePart(sprite.Name))})), false);
  }
  return 0;
}

}  // namespace zentrova
