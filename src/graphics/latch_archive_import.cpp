/*
 * Matches the PNG files of a folder to the archive's images by a short key and puts the changed
 * ones back into the game's files. The archive's own export, made again in memory, is the
 * reference: it gives the known keys, the colours a file may use and the pixels it is compared
 * with. A changed image goes into the edits, and its path is kept under the same key, so that an
 * error found when the edits are applied can still name the file. Reading, applying and writing
 * run in that order, and nothing is written before the first two have succeeded.
 */
#include "graphics/latch_archive_import.hpp"

#include <algorithm>
#include <cctype>
#include <optional>

#include "base/file_system.hpp"
#include "graphics/image_import.hpp"

namespace zentrova {

namespace {

constexpr int32_t GLYPH = 8;
constexpr int32_t TILE = 16;
constexpr int32_t TILES_PER_ROW = 13;  // as the tile sheet is exported
// A plane byte covers 8 pixels of a row, hence 8 pixels for each byte of the limit.
constexpr int64_t LARGEST_IMAGE_PIXELS = 8 * TSlordaxGraphicsReader::MAX_IMAGE_PLANE_BYTES;
// Nine digits give at most 999999999, which std::stoul converts and 32 bits hold without overflow.
constexpr size_t MAX_NUMBER_DIGITS = 9;

const std::string FONT_KEY = "FONT";
const std::string TILES_KEY = "TILES";
const std::string PICTURE_KEY = "PIC";
const std::string SPRITE_KEY = "SPR";

bool EndsWithPng(const std::string& name) {
  return name.size() > 4 && UpperCase(name.substr(name.size() - 4)) == ".PNG";
}

// An image the archive gives out as its export writes it.
struct TExported {
  BitmapPtr image;
  std::string name;  // the file name the export gives it
};

std::map<std::string, TExported> Exports(TSlordaxGraphicsReader& archive) {
  std::map<std::string, TExported> exports;
  archive.ForEachExport("", [&](const BitmapPtr& image, const std::string& path, bool) {
    const std::string name = FilePart(path);
    exports[LatchImageKey(name)] = {image, name};
  });
  return exports;
}

// The kind and number of a key that looks like a picture's or sprite's ("PIC45"), else none.
std::optional<std::pair<std::string, uint32_t>> NumberedKey(const std::string& key) {
  for (const std::string& kind : {PICTURE_KEY, SPRITE_KEY}) {
    // std::min keeps substr within a key shorter than the kind: "PI" leaves no digits and so is no
    // number. The kind itself is compared only below, so "FONT" gets as far as the digit test with
    // "T" and fails there.
    const std::string digits = key.substr(std::min(kind.size(), key.size()));
    const bool number =
        !digits.empty() && digits.size() <= MAX_NUMBER_DIGITS &&
        std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(c) != 0; });
    if (number && key.compare(0, kind.size(), kind) == 0) {
      return std::make_pair(kind, static_cast<uint32_t>(std::stoul(key.substr(kind.size()))));
    }
  }
  return std::nullopt;
}

// No images is a case of its own, as count - 1 would wrap around at 0. With 5 pictures the message
// says "has 5 pictures, 0 to 4".
[[noreturn]] void RefuseUnknownNumber(const std::string& path, const std::string& kind, uint32_t number,
                                      size_t count) {
  const std::string what = kind == PICTURE_KEY ? "picture" : "sprite";
  const std::string has =
      count == 0 ? "has no " + what + "s"
                 : "has " + std::to_string(count) + " " + what + "s, 0 to " + std::to_string(count - 1);
  throw ImageImportError(path, "names " + what + " " + std::to_string(number) + ", but the game " + has);
}

std::string SizeText(const BitmapPtr& image) {
  return std::to_string(image->fWidth) + " x " + std::to_string(image->fHeight) + " pixels";
}

// The font as the writer takes it, one column of glyphs; it keeps the size it was exported with.
BitmapPtr FontColumn(const BitmapPtr& font, const TExported& exported, const std::string& path) {
  // Compared before the rearranging, while both images still have the shape of the export.
  if (font->fWidth != exported.image->fWidth || font->fHeight != exported.image->fHeight) {
    throw ImageImportError(path, "is " + SizeText(font) + ", but the font is " + SizeText(exported.image));
  }
  font->RearrangeTiles(GLYPH, GLYPH, 1);
  return font;
}

// The tile sheet as one column: 13 tiles a row (as exported) or one column, any whole number of rows,
// no fewer tiles than the game has (its levels use them).
BitmapPtr TileColumn(const BitmapPtr& tiles, uint16_t tileCount, const std::string& path) {
  const bool sheet = tiles->fWidth == TILES_PER_ROW * TILE || tiles->fWidth == TILE;
  if (!sheet || tiles->fHeight % TILE != 0) {
    throw ImageImportError(path, "is " + SizeText(tiles) + ", but a tile sheet is " +
                                     std::to_string(TILES_PER_ROW * TILE) + " pixels wide (" +
                                     std::to_string(TILES_PER_ROW) + " tiles a row) or " +
                                     std::to_string(TILE) + " (one column), and whole rows of " +
                                     std::to_string(TILE) + " pixels high");
  }
  // A sheet of 208 x 128 pixels holds 13 * 8 = 104 tiles. All of them count, blank cells too, so a
  // game with 100 tiles has 104 once this sheet is applied.
  const int64_t count = int64_t{tiles->fWidth / TILE} * (tiles->fHeight / TILE);
  if (count < tileCount) {
    throw ImageImportError(path, "holds " + std::to_string(count) + " tiles, fewer than the game's " +
                                     std::to_string(tileCount) + ": tiles can be added, not taken away");
  }
  tiles->RearrangeTiles(TILE, TILE, 1);
  return tiles;
}

// The sizes matter as well as the pixels: 8 x 16 and 16 x 8 images of one colour have equal pixel
// lists.
bool SamePixels(const BitmapPtr& a, const BitmapPtr& b) {
  return a->fWidth == b->fWidth && a->fHeight == b->fHeight && a->fPixels == b->fPixels;
}

// Puts one imported image into the edits, in the form the writer takes, when it differs.
void AddEdit(TLatchImport& import, TSlordaxGraphicsReader& archive, const std::string& key,
             const TExported& exported, const BitmapPtr& image, const std::string& path) {
  // This has to come before the font and tiles are made into columns, because the export is still
  // laid out as a sheet. An unchanged image gets no entry in files either, so it isn't counted as
  // replaced.
  if (SamePixels(image, exported.image)) return;
  if (key == FONT_KEY) {
    import.edits.Font = FontColumn(image, exported, path);
  } else if (key == TILES_KEY) {
    import.edits.Tiles = TileColumn(image, archive.NumTiles, path);
  } else if (auto numbered = NumberedKey(key)) {
    auto& edits = numbered->first == PICTURE_KEY ? import.edits.Pictures : import.edits.Sprites;
    edits[static_cast<uint16_t>(numbered->second)] = image;
  }
  import.files[key] = path;
}

// The folder's PNG files by key; two for one key are refused.
std::map<std::string, std::string> PngFilesByKey(const std::string& folder) {
  if (GetFileKind(folder) != FileKind::Folder) throw ImageImportError(folder, "is no folder");
  std::map<std::string, std::string> files;
  for (const std::string& name : ListDirectory(folder)) {
    const std::string path = JoinPath(folder, name);
    // A folder whose name ends in ".png" is passed over too.
    if (!EndsWithPng(name) || GetFileKind(path) != FileKind::File) continue;
    const std::string key = LatchImageKey(name);
    // emplace leaves the first file in place when the key is taken, so "at" gives the other name
    // for the message.
    auto [at, added] = files.emplace(key, path);
    if (!added) {
      throw ImageImportError(path, "and " + FilePart(at->second) + " are both " + key + " of the game");
    }
  }
  return files;
}

}  // namespace

std::string LatchImageKey(const std::string& fileName) {
  const std::string name = UpperCase(FilePart(fileName));
  const std::string base = name.substr(0, name.find_first_of("_."));
  // Ends as the index where the trailing digits start: for "PIC0003" it goes from 7 down to 3, and
  // "0003" becomes "3".
  size_t digits = base.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(base[digits - 1]))) --digits;
  // A name without a number, or with more digits than can be converted, is its own key.
  // NumberedKey has the same limit, so it takes such a long number for no picture or sprite.
  if (digits == base.size() || base.size() - digits > MAX_NUMBER_DIGITS) return base;
  return base.substr(0, digits) + std::to_string(std::stoul(base.substr(digits)));
}

TLatchImport ReadLatchImport(TSlordaxGraphicsReader& archive, const std::string& folder, bool nearest) {
  const std::map<std::string, TExported> exports = Exports(archive);
  TLatchImport import;
  bool any = false;
  for (const auto& [key, path] : PngFilesByKey(folder)) {
    auto exported = exports.find(key);
    if (exported == exports.end()) {
      // A picture or sprite number the game lacks is an error, while a PNG with another unknown
      // name is only listed as ignored.
      if (auto numbered = NumberedKey(key)) {
        RefuseUnknownNumber(path, numbered->first, numbered->second,
                            numbered->first == PICTURE_KEY ? archive.NumPics : archive.NumSprites);
      }
      import.ignored.push_back(path);
      continue;
    }
    // Set before the pixels are compared, so a folder of unedited exports is accepted and gives no
    // edits.
    any = true;
    const TImportColours colours{exported->second.image->fColorTable, LARGEST_IMAGE_PIXELS,
                                 "an EGA plane holds", nearest};
    TImportedImage imported = ImportImage(path, colours);
    import.nearestPixels += imported.nearestPixels;
    AddEdit(import, archive, key, exported->second, imported.image, path);
  }
  if (!any) {
    throw ImageImportError(folder,
                           "holds none of the game's graphics (FONT.PNG, TILES.PNG, PICnnnn_NAME.PNG, "
                           "SPRnnnn_NAME.PNG, as the export names them)");
  }
  return import;
}

namespace {

// Must build keys just as LatchImageKey does, without leading zeros: picture 3 is "PIC3".
// Otherwise the lookup in files would miss.
std::string KeyOf(const LatchArchiveError& error) {
  switch (error.Kind()) {
    case TLatchImageKind::Font:
      return FONT_KEY;
    case TLatchImageKind::Tiles:
      return TILES_KEY;
    case TLatchImageKind::Picture:
      return PICTURE_KEY + std::to_string(error.Index());
    case TLatchImageKind::Sprite:
      return SPRITE_KEY + std::to_string(error.Index());
    case TLatchImageKind::None:
      break;
  }
  return "";
}

}  // namespace

TLatchImportResult ImportLatchGraphics(TSlordaxGraphicsReader& archive, const std::string& folder,
                                       const std::string& dir, const std::string& ext, bool nearest,
                                       TBackup backup) {
  TLatchImport import = ReadLatchImport(archive, folder, nearest);
  try {
    // The edits are checked in full before the archive changes, so an error here leaves it as it
    // was. If the writing below fails, the archive in memory already holds the edits.
    ApplyLatchEdits(archive, import.edits);
  } catch (const LatchArchiveError& e) {
    auto file = import.files.find(KeyOf(e));
    // The error belongs to no imported file, so it goes on unchanged.
    if (file == import.files.end()) throw;
    throw ImageImportError(file->second, std::string("cannot go into the game: ") + e.what());
  }
  TLatchImportResult result;
  result.replaced = import.files.size();
  result.nearestPixels = import.nearestPixels;
  result.ignored = import.ignored;
  // Runs even when no image differed.
  result.written = WriteLatchArchives(archive, dir, ext, backup);
  return result;
}

}  // namespace zentrova
