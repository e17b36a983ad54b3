/*
 * Loads tilesets named by a game's list file and exports them as PNG pictures. LoadHeader reads
 * the names into TilesetFiles; GetTileSet opens an entry by its index and keeps the result in
 * Tilesets; ExportAll goes through GetTileSet for the names it has not exported yet.
 * ReadOpenedTileset fills a TTilesetLayout from a file's header, or from its size when it has
 * none, and checks the parts against that size on the way to the picture and the attributes. A
 * file that is refused, or fails while being read, is logged and gives a null tileset.
 */
#include "tiles/extended_tilesets.hpp"

#include <algorithm>
#include <set>
#include <span>

#include "base/file_system.hpp"
#include "base/log.hpp"
#include "graphics/latch_archive.hpp"
#include "graphics/planar_ega.hpp"
#include "image/png.hpp"
#include "streams/endian_stream.hpp"
#include "streams/file_redirect.hpp"
#include "streams/stream_util.hpp"

namespace zentrova {

namespace {

constexpr int64_t LIST_ENTRY_SIZE = 16;
// Three 16-bit words, which are the tile count, animations and plane size, and four 32-bit
// offsets: 6 + 16 bytes.
constexpr int64_t HEADER_SIZE = 22;
constexpr int64_t MIN_FILE_SIZE = 19;  // anything of 18 bytes or less is refused before its header is read
// Headerless files: a TILEINFO record (12 bytes) and a tile (128 bytes) per tile, plus 5600 bytes.
constexpr int64_t HEADERLESS_BASE = 5600;
constexpr int64_t HEADERLESS_TILE_BYTES = 140;
constexpr int64_t TILE_PLANE_BYTES = 32;  // one plane of a 16x16 tile
constexpr int64_t PLANES = 4;
constexpr int32_t TILE_EDGE = 16;
constexpr size_t PALETTE_COLOURS = 16;

// Game files of the manager go through the viewer's redirections when they are installed.
StreamPtr OpenListedFile(const std::string& path) {
  // The hook may be unset, or may return null for a path it does not redirect; either way the file
  // itself is opened.
  if (const TFileRedirectHook& hook = FileRedirectHook()) {
    if (StreamPtr stream = hook(path)) return stream;
  }
  return OpenStream(path, OpenMode::Read);
}

// Where the parts of a tileset file lie, as its header (or its size) says.
struct TTilesetLayout {
  int64_t tiles = 0;  // N, the size of the attribute and animation tables
  uint16_t animations = 4;
  // ReadOpenedTileset sets this and animations from the first words of the file. The headerless
  // reader then replaces both, because those words are tile attributes there.
  uint16_t planeSize = 0;  // P
  int64_t attributeOffset = 0;
  int64_t animationOffset = 0;
  int64_t tilesOffset = 0;
};

// The offsets come from 32-bit fields or from the file size, and the lengths are small multiples
// of a tile count, so the 64-bit sum cannot overflow. A part that ends exactly at the end of the
// file is inside.
bool Inside(int64_t offset, int64_t length, int64_t size) {
  return offset >= 0 && offset + length <= size;
}

// The headed form's five byte tables; behaviour bytes are signed.
std::shared_ptr<TVorticonTileAttributes> ReadByteAttributes(const StreamPtr& in,
                                                            const TTilesetLayout& layout) {
  auto attributes = std::make_shared<TVorticonTileAttributes>();
  const auto n = static_cast<uint16_t>(layout.tiles);
  attributes->SlopeType = 1;
  attributes->numtiles = n;
  attributes->maxanims = layout.animations;
  for (TVorticonTileAttributes::Table* table :
       {&attributes->numframes, &attributes->behavior, &attributes->block_down, &attributes->block_left,
        &attributes->block_up, &attributes->block_right}) {
    // Gives each table its n entries before the loop below indexes into them. numframes is not
    // among the five byte tables and is only zeroed here.
    table->assign(n, 0);
  }
  // The tables follow one another, n bytes each. With n = 3, behaviour is bytes 0 to 2, down 3 to
  // 5, left 6 to 8, up 9 to 11 and right 12 to 14.
  std::vector<uint8_t> bytes(static_cast<size_t>(n) * 5);
  in->Seek(layout.attributeOffset);
  in->ReadBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
  for (size_t t = 0; t < n; ++t) {
    // The casts extend the sign before the value goes into an unsigned word: 0xFF becomes -1 and
    // is stored as 0xFFFF. The block tables take 0xFF as plain 255.
    attributes->behavior[t] = static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(bytes[t])));
    attributes->block_down[t] = bytes[n + t];
    attributes->block_left[t] = bytes[2 * n + t];
    attributes->block_up[t] = bytes[3 * n + t];
    attributes->block_right[t] = bytes[4 * n + t];
  }
  // ReadAnims is given no offset, so the stream has to stand at the animation table before the
  // call.
  in->Seek(layout.animationOffset);
  attributes->ReadAnims(in);
  return attributes;
}

// The headerless form's TILEINFO words and its four-frame animation table; false (logged) when the
// table cannot lie inside the file, which happens beyond 700 tiles.
bool ReadHeaderlessAttributes(const StreamPtr& in, int64_t size, TTilesetLayout& layout,
                              std::shared_ptr<TVorticonTileAttributes>& attributes) {
  // A file of 19600 bytes has (19600 - 5600) / 140 = 100 tiles, which puts the images at 1200 and
  // the animation table at 14000, with planes of 3200 bytes. Under 5740 bytes the count is 0;
  // TilesFit then refuses the file because its tile offset is 0.
  const int64_t n = (size - HEADERLESS_BASE) / HEADERLESS_TILE_BYTES;
  LogLine("File appears to be headerless (as used by KESTRANE).");
  LogLine("  Number of tiles: " + std::to_string(n));
  layout.tiles = n;
  layout.animations = 4;
  layout.attributeOffset = 0;
  layout.tilesOffset = 12 * n;
  layout.animationOffset = HEADERLESS_TILE_BYTES * n;
  // The cast could wrap only from 2048 tiles on, and the check below has refused the file long
  // before that many.
  layout.planeSize = static_cast<uint16_t>(TILE_PLANE_BYTES * n);
  // The table takes 8 bytes per tile and starts where the images end. In a file of exactly 5600 +
  // 140n bytes that leaves 5600 bytes for it, enough for 700 tiles.
  if (!Inside(layout.animationOffset, 2 * layout.animations * n, size)) {
    LogLine("ERROR: The animation table of " + std::to_string(n) +
            " tiles reaches past the end of the file!");
    return false;
  }
  // The six bytes already read as a header belong to the first attributes, so reading starts over
  // at the beginning.
  in->Seek(0);
  attributes = TVorticonTileAttributes::ReadAttributes(in, static_cast<uint16_t>(n));
  in->Seek(layout.animationOffset);
  attributes->ReadAnims(in);
  return true;
}

// The header's fields, logged, with its warnings; false (logged) when it is cut off.
bool ReadHeader(const StreamPtr& in, int64_t size, uint16_t tiles, TTilesetLayout& layout) {
  // Files of 19 to 21 bytes get past the first size check but would end inside the offsets read
  // next.
  if (size < HEADER_SIZE) {
    LogLine("ERROR: file is too small");
    return false;
  }
  // The stream stands just behind the three words ReadOpenedTileset has read, so these four must
  // be read in this order.
  const int32_t attributeOffset = in->ReadInt();
  const int32_t animationOffset = in->ReadInt();
  const int32_t tilesOffset = in->ReadInt();
  const int32_t endOffset = in->ReadInt();
  LogLine("  Number of tiles?: " + std::to_string(tiles));
  LogLine("  Animations:       " + std::to_string(layout.animations));
  LogLine("  Tile Plane Size:  " + std::to_string(layout.planeSize));
  LogLine("  Attribute Offset: " + std::to_string(attributeOffset));
  LogLine("  Animation Offset: " + std::to_string(animationOffset));
  LogLine("  Tiles Offset:     " + std::to_string(tilesOffset));
  LogLine("  End Offset?:      " + std::to_string(endOffset));
  // The corrected value is stored in the layout, so TablesFit measures the table with 8 animations
  // and ReadByteAttributes passes 8 on as maxanims.
  if (layout.animations != 4 && layout.animations != 8) {
    LogLine("WARNING: Animations should be either 4 or 8! Setting it to 8.");
    layout.animations = 8;
  }
  // For 100 tiles the plane size should be 3200. A mismatch is only warned about: the picture
  // follows the plane size and the attribute tables follow the tile count, and each is checked
  // against the file by itself.
  if (layout.planeSize != TILE_PLANE_BYTES * tiles) {
    LogLine("WARNING: Tile plane size does NOT match number of tiles.");
  }
  if (endOffset != 0 && endOffset != int64_t{tilesOffset} + PLANES * layout.planeSize) {
    LogLine("WARNING: End offset does not match tiles offset and plane size.");
  }
  layout.tiles = tiles;
  layout.attributeOffset = attributeOffset;
  layout.animationOffset = animationOffset;
  layout.tilesOffset = tilesOffset;
  return true;
}

bool TilesFit(const TTilesetLayout& layout, int64_t size) {
  const int64_t t = layout.tilesOffset;
  // Offset 0 is no place for images in either form, as the header or the attribute records start
  // there.
  if (t <= 0 || t >= size) {
    LogLine("ERROR: Invalid tile offset!");
    return false;
  }
  if (t + PLANES * layout.planeSize > size) {
    LogLine("ERROR: Invalid plane size or tile offset!");
    return false;
  }
  // 32 bytes are one plane of one tile, so whatever passes gives a picture of at least one whole
  // tile.
  if (layout.planeSize < TILE_PLANE_BYTES) {
    LogLine("ERROR: Plane size is too small for a 16x16 pixel tile!");
    return false;
  }
  return true;
}

// The headed form's tables are read after the tiles; refusing them here keeps a damaged file from
// counting as a tileset with half its parts.
bool TablesFit(const TTilesetLayout& layout, int64_t size) {
  if (!Inside(layout.attributeOffset, 5 * layout.tiles, size)) {
    LogLine("ERROR: Invalid attribute offset!");
    return false;
  }
  if (!Inside(layout.animationOffset, 2 * int64_t{layout.animations} * layout.tiles, size)) {
    LogLine("ERROR: Invalid animation offset!");
    return false;
  }
  return true;
}

// Four planes of P bytes, plane p giving bit p; a plane's bits run over a 16-pixel-wide column.
BitmapPtr ReadTilePlanes(const StreamPtr& in, const TTilesetLayout& layout, const ColorTable& palette) {
  const int64_t planeSize = layout.planeSize;
  // A row of 16 pixels is 2 bytes of a plane, so 3200 bytes give 1600 rows, or 100 tiles one below
  // the other. Rounding up gives the last byte of an odd plane size a row too: 33 bytes make 17
  // rows.
  BitmapPtr bitmap = CreateBitmap(TILE_EDGE, static_cast<int32_t>((planeSize + 1) / 2), palette, 0);
  std::vector<uint8_t> planes(static_cast<size_t>(PLANES * planeSize));
  in->Seek(layout.tilesOffset);
  in->ReadBytes(planes.data(), static_cast<int64_t>(planes.size()));
  for (int64_t p = 0; p < PLANES; ++p) {
    // One plane at a time, so an odd plane size does not run into the next plane's first byte.
    std::span<const uint8_t> plane(planes.data() + p * planeSize, static_cast<size_t>(planeSize));
    DecodePlanar(plane, 0, TPlanarLayout{{static_cast<uint8_t>(p)}, 0, 0}, *bitmap);
  }
  return bitmap;
}

TilesetPtr ReadOpenedTileset(const StreamPtr& in, const ColorTable& palette) {
  const int64_t size = in->Size();
  if (size < MIN_FILE_SIZE) {
    // Ends the line that ReadTilesetFile began with LogText, so that the error stands on its own
    // line.
    LogLine("");
    LogLine("ERROR: file is too small");
    return nullptr;
  }
  LogLine("OK");
  in->Seek(0);
  TTilesetLayout layout;
  const auto tiles = static_cast<uint16_t>(in->ReadShort());
  layout.animations = static_cast<uint16_t>(in->ReadShort());
  layout.planeSize = static_cast<uint16_t>(in->ReadShort());
  std::shared_ptr<TVorticonTileAttributes> attributes;
  // Nothing in the file states its form. A plane size too small for a single tile cannot come from
  // a usable header, so in a file large enough for the headerless form the word is taken as part
  // of the first attributes.
  const bool headerless = layout.planeSize < TILE_PLANE_BYTES && size > HEADERLESS_BASE;
  if (headerless) {
    if (!ReadHeaderlessAttributes(in, size, layout, attributes)) return nullptr;
  } else if (!ReadHeader(in, size, tiles, layout)) {
    return nullptr;
  }
  if (!TilesFit(layout, size) || (!headerless && !TablesFit(layout, size))) return nullptr;

  auto tileset = std::make_shared<TEnhancedVorticonsTileset>();
  tileset->TileBitmap = ReadTilePlanes(in, layout, palette);
  // Counted from the picture rather than taken from the header, so it agrees with the images even
  // where the header does not. Rows that do not fill a tile are dropped: 17 rows are 1 tile.
  tileset->TileCount = tileset->TileBitmap->fHeight / TILE_EDGE;
  tileset->tileinf = attributes;
  LogLine("Tile images loaded! " + std::to_string(tileset->TileCount) + " tiles toal");
  // The headerless form already has its attributes from ReadHeaderlessAttributes; for the headed
  // form the pointer is still null until here.
  if (!headerless) tileset->tileinf = ReadByteAttributes(in, layout);
  return tileset;
}

// Opening is left to a callback so that the attempt is logged before it is made, and so that plain
// sources and redirected game files can share the rest.
TilesetPtr ReadTilesetFile(const std::string& name, const std::function<StreamPtr()>& open,
                           const ColorTable& palette) {
  LogText("Trying to open tileset file " + name + " ... ");
  StreamPtr opened = open();
  if (!opened) {
    LogLine("ERROR");
    return nullptr;
  }
  // The words and offsets in these files are stored low byte first.
  StreamPtr in = LittleEndianStream(opened);
  TilesetPtr tileset;
  try {
    tileset = ReadOpenedTileset(in, palette);
  } catch (const StreamReadError& error) {
    // Every part is checked against the size first, so only a failing device gets here.
    LogLine(std::string("ERROR: ") + error.what());
  }
  in->Close();
  return tileset;
}

// The start of a tileset's log line: a tab and the number with at least two digits.
std::string NumberedLine(int64_t i) {
  std::string line = i < 10 ? "\t0" : "\t";
  line += std::to_string(i);
  return line;
}

}  // namespace

TilesetPtr TEnhancedVorticonsTileset::ReadTileset(const TStreamSource& source, const ColorTable& palette) {
  return ReadTilesetFile(
      source.IsStream() ? std::string() : FilePart(source.Url()),
      [&source] { return OpenStream(source, OpenMode::Read); }, palette);
}

TEnhancedVorticonTilesetManager::TEnhancedVorticonTilesetManager()
    : Palette(std::make_shared<std::vector<uint32_t>>(PALETTE_COLOURS, 0)) {}

int TEnhancedVorticonTilesetManager::LoadHeader(const std::string& gameDir, const std::string& gameExt,
                                                const std::string& listName) {
  // The parts are joined as they are, so gameDir must end with its separator. If the list cannot
  // be opened, the earlier names and tilesets stay as they were.
  const std::string path = gameDir + listName + gameExt;
  LogText("Trying to open tileset list file " + FilePart(path) + " ... ");
  StreamPtr list = OpenListedFile(path);
  if (!list) {
    LogLine("ERROR");
    return 0;
  }
  LogLine("OK");
  const int64_t size = std::max<int64_t>(list->Size(), 0);
  int64_t count = size / LIST_ENTRY_SIZE;
  // A list of 40 bytes has two full entries and one of 8 bytes, which still counts as the third.
  if (size % LIST_ENTRY_SIZE != 0) {
    LogLine("WARNING: Final entry is " + std::to_string(size % LIST_ENTRY_SIZE) +
            " bytes instead of 16 bytes.");
    ++count;
  }
  LogLine("Number of entries: " + std::to_string(count));

  TilesetFiles.clear();
  // The cache is keyed by file name alone, so tilesets of a previous game folder would otherwise
  // be returned for the same names in the new one.
  Tilesets.clear();
  bool sawEmpty = false;
  for (int64_t i = 0; i < count; ++i) {
    const auto length = static_cast<int32_t>(std::min(LIST_ENTRY_SIZE, size - i * LIST_ENTRY_SIZE));
    const std::string raw = ReadFixedString(*list, length);
    if (raw.empty()) {
      sawEmpty = true;
      // An empty or refused entry keeps its place in the vector, because GetTileSet is called with
      // the position in the list; skipping it would shift every later number.
      TilesetFiles.emplace_back();
      continue;
    }
    const std::string tidy = TidyDosFileName(raw);
    if (tidy != raw) {
      LogLine(NumberedLine(i) + ": \"" + tidy + "\"" +
              std::string(16 - std::min<size_t>(tidy.size(), 16), ' ') + " (non-truncated: \"" + raw + "\")");
    } else {
      LogLine(NumberedLine(i) + ": \"" + raw + "\"");
    }
    // A name from the file never reaches outside the game folder ("../OUTSIDE.CK1").
    if (!IsPlainFileName(tidy)) {
      LogLine("ERROR: Tileset file name " + tidy + " leads out of the game dir; the entry is ignored!");
      TilesetFiles.emplace_back();
      continue;
    }
    TilesetFiles.push_back(tidy);
  }
  if (sawEmpty) LogLine("(The other entries are just empty strings.)");
  list->Close();

  // One existence check per file, however many levels (in whatever case) name it.
  std::set<std::string> checked;
  int32_t present = 0;
  for (const std::string& name : TilesetFiles) {
    // insert reports false for a name already in the set, so LEVEL.TLS and level.tls are looked up
    // and counted once.
    if (name.empty() || !checked.insert(UpperCase(name)).second) continue;
    const FileKind kind = GetFileKind(gameDir + name);
    if (kind == FileKind::File) {
      ++present;
    } else if (kind == FileKind::None) {
      LogLine("WARNING: Tileset file " + name + " does not exist!");
    } else {
      LogLine("WARNING: Tileset file " + name + " is not a file!");
    }
  }
  LogLine("Tileset files present in game dir: " + std::to_string(present));
  GameDir = gameDir;
  return present > 0 ? 1 : 0;
}

// Missing colours become 0 and those beyond 16 are ignored. A new table is made instead of
// changing the old one, so holders of the old pointer keep their colours; tilesets already in the
// cache were built with it and are not read again.
int TEnhancedVorticonTilesetManager::SetPalette(const std::vector<uint32_t>& colours) {
  auto palette = std::make_shared<std::vector<uint32_t>>(PALETTE_COLOURS, 0);
  std::copy_n(colours.begin(), std::min(colours.size(), PALETTE_COLOURS), palette->begin());
  Palette = palette;
  return 0;
}

// Null stands for a number outside the list, an unused entry or a file that could not be read. The
// key is in upper case, so entries that differ only in case share one tileset.
TilesetPtr TEnhancedVorticonTilesetManager::GetTileSet(int32_t n) {
  if (n < 0 || static_cast<size_t>(n) >= TilesetFiles.size()) return nullptr;
  const std::string& name = TilesetFiles[static_cast<size_t>(n)];
  if (name.empty()) return nullptr;
  const std::string key = UpperCase(name);
  auto found = Tilesets.find(key);
  if (found != Tilesets.end()) return found->second;
  const std::string path = GameDir + name;
  TilesetPtr tileset = ReadTilesetFile(
      FilePart(path), [&path] { return OpenListedFile(path); }, Palette);
  // Failures are not cached, so the next call tries the file again and logs again.
  if (tileset) Tilesets[key] = tileset;
  return tileset;
}

int TEnhancedVorticonTilesetManager::ExportAll(const std::string& directory) {
  std::set<std::string> exported;  // exact names: entries differing in case are written separately
  TExportNamer names(Names);
  for (size_t i = 0; i < TilesetFiles.size(); ++i) {
    const std::string& name = TilesetFiles[i];
    if (name.empty() || exported.count(name) != 0) continue;
    TilesetPtr tileset = GetTileSet(static_cast<int32_t>(i));
    if (!tileset || !tileset->TileBitmap) continue;
    // The cached tileset shares its bitmap with other users, so the rearranging is done on a copy.
    BitmapPtr picture = tileset->TileBitmap->Clone();
    picture->RearrangeTiles(TILE_EDGE, TILE_EDGE, 13);
    // The name comes from the list file: it must not choose a folder.
    const std::string path = JoinPath(
        directory, names.Name({"TILES_" + TSlordaxGraphicsReader::StripInvalidCharacters(name) + ".PNG"}));
    std::string reason;
    const bool written = SavePNG(picture, path, false, &reason);
    TellExported(OnFileExported, path, written, reason);
    // Marked even when saving failed, so a name listed twice is not tried twice. The caller learns
    // of failures through OnFileExported, not from the return value, which is 0 in every case.
    exported.insert(name);
  }
  return 0;
}

// "LEVEL1  . TLSX" becomes "LEVEL1.TLS". The last dot divides the name, so "A.B.CK1" keeps "A.B"
// as its base. A name without a dot, or made only of dots and spaces like "..", comes back
// unchanged for the caller to judge.
std::string TidyDosFileName(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || name.find_first_not_of(". ") == std::string::npos) return name;
  std::string base = name.substr(0, dot);
  std::string extension = name.substr(dot + 1);
  // For a base of spaces alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // base is erased.
  base.erase(base.find_last_not_of(' ') + 1);
  // An extension that is empty or all spaces has no first other character; min turns that npos
  // into the size, which erase accepts, and the name ends in its dot.
  extension.erase(0, std::min(extension.find_first_not_of(' '), extension.size()));
  return base + "." + extension.substr(0, 3);
}

}  // namespace zentrova
