/*
 * Puts the files of an edited export folder back into a chunked archive. ReadChunkImport runs
 * through the items ForEachExport gives, finds the folder's file for each by its name in capitals,
 * and has TChunkImporter compare the two; contents that differ are kept as expanded bytes by chunk
 * number. Items that touch the same chunk build on each other, because each step starts from the
 * chunk as replaced so far. ImportChunkArchive then codes the result into a head, a dictionary and
 * a graphics file, and starts writing only once all reading and coding has succeeded.
 */
#include "graphics/chunk_archive_import.hpp"

#include <algorithm>
#include <set>

#include "base/file_system.hpp"
#include "graphics/image_import.hpp"
#include "graphics/xga_font.hpp"
#include "streams/file_stream.hpp"
#include "streams/memory_stream.hpp"
#include "streams/safe_file.hpp"
#include "streams/stream_util.hpp"

namespace zentrova {

namespace {

using TKind = TChunkExport::TKind;

// The largest plane (EGA) or block (CGA) of any image the games draw: what video memory holds.
constexpr int64_t IMAGE_PLANE_BYTES = 65536;
constexpr int64_t PICTURE_RECORD = 4;  // width in bytes, height

std::string N(int64_t value) {
  return std::to_string(value);
}

std::string SizeText(int32_t width, int32_t height) {
  return N(width) + " x " + N(height) + " pixels";
}

std::string SizeText(const BitmapPtr& image) {
  return SizeText(image->fWidth, image->fHeight);
}

// Compares size and colour indices but not the colour tables, so both images must use the same
// table for the answer to mean anything; callers read the file with the table of the export for
// that reason.
bool SamePixels(const BitmapPtr& a, const BitmapPtr& b) {
  return a->fWidth == b->fWidth && a->fHeight == b->fHeight && a->fPixels == b->fPixels;
}

// Copies the bytes into a vector the stream shares, so a temporary such as the result of Current
// may be passed in.
std::shared_ptr<TMemoryStream> StreamOf(const std::vector<uint8_t>& bytes) {
  return std::make_shared<TMemoryStream>(std::make_shared<std::vector<uint8_t>>(bytes));
}

// The names the export could give a file of this archive; a file so named that matches none of its
// exports names something the archive does not hold.
bool LooksExported(const std::string& upperName) {
  // The starts are in capitals because the names compared are; rfind from position 0 can match
  // only at the start of the name, so "MASKED " does not match inside "UNMASKED 3.PNG".
  for (const char* start : {"UNMASKED ", "MASKED ", "SPRITE ", "FONT ", "TILE", "CHUNK "}) {
    if (upperName.rfind(start, 0) == 0) return true;
  }
  return false;
}

bool IsImportable(const std::string& upperName) {
  for (const char* end : {".PNG", ".BIN", ".TXT"}) {
    const std::string suffix = end;
    // The size must be larger than the suffix, so a file called just ".PNG" is not taken.
    if (upperName.size() > suffix.size() &&
        upperName.compare(upperName.size() - suffix.size(), suffix.size(), suffix) == 0)
      return true;
  }
  return false;
}

// The folder's files the import may take, by their names in capitals.
std::map<std::string, std::string> FilesByName(const std::string& folder) {
  if (GetFileKind(folder) != FileKind::Folder) throw ImageImportError(folder, "is no folder");
  std::map<std::string, std::string> files;
  for (const std::string& name : ListDirectory(folder)) {
    const std::string path = JoinPath(folder, name);
    const std::string upper = UpperCase(name);
    // The export's own log.txt is no graphic.
    if (!IsImportable(upper) || upper == "LOG.TXT" || GetFileKind(path) != FileKind::File) continue;
    // On a file system that tells case apart, "Font 1.png" and "FONT 1.PNG" get the same key.
    // emplace keeps the first, and the second is an error, since picking either would silently
    // drop the other's edits.
    auto [at, added] = files.emplace(upper, path);
    if (!added)
      throw ImageImportError(path, "and " + FilePart(at->second) + " have the same name to the archive");
  }
  return files;
}

std::vector<uint8_t> FileBytes(const std::string& path) {
  const int64_t size = GetFileSize(path);
  // Checked before opening, so that an oversized file is never read into memory.
  if (size > TEGAGraphReader::MAX_GRAPHICS_BYTES) {
    throw ImageImportError(path, "holds " + N(size) + " bytes, more than any chunk of an archive");
  }
  StreamPtr in = TFileStream::Open(path, OpenMode::Read);
  if (!in) throw ImageImportError(path, "cannot be opened");
  TScopedClose close(in);
  return Contents(*in);
}

// Low byte first: 320 (0x0140) is stored as 0x40, 0x01. The caller makes sure that the value fits
// 16 bits and that both bytes lie inside the vector.
void Put16(std::vector<uint8_t>& bytes, int64_t at, uint32_t value) {
  bytes[static_cast<size_t>(at)] = static_cast<uint8_t>(value);
  bytes[static_cast<size_t>(at + 1)] = static_cast<uint8_t>(value >> 8);
}

// One import: the chunks replaced so far, each export's file taken in turn.
class TChunkImporter {
 public:
  TChunkImporter(TEGAGraphReader& reader, bool nearest) : r(reader), fNearest(nearest) {}

  void Take(const TChunkExport& item, const std::string& path) {
    switch (item.kind) {
      case TKind::Picture:
      case TKind::MaskedPicture:
        Picture(item, path);
        break;
      case TKind::Sprite:
        Sprite(item, path);
        break;
      case TKind::Tiles:
        Tiles(item, path);
        break;
      case TKind::FontChunk:
        // The index of a font chunk counts fonts, so the first font's chunk is added: with
        // FontStart 3, font 1 is chunk 4. The index of a plain Chunk item below is already the
        // chunk number.
        Bytes(r.FontStart + item.index, item.bytes, path);
        break;
      case TKind::Font:
        Font(item, path);
        break;
      case TKind::Chunk:
        Bytes(item.index, item.bytes, path);
        break;
    }
  }

  // Call after the last Take. It counts changed files, not chunks: a resized picture replaces two
  // chunks and a tile sheet may replace hundreds, yet each is one file.
  TChunkImport& Result() {
    result.replaced = fChanged.size();
    return result;
  }

 private:
  TImportedImage Read(const std::string& path, const ColorTable& colours, int64_t maxPixels,
                      const std::string& limitName) {
    TImportedImage imported = ImportImage(path, {colours, maxPixels, limitName, fNearest});
    // Added before the caller compares pixels, so files that turn out to be unchanged count here
    // too.
    result.nearestPixels += imported.nearestPixels;
    return imported;
  }

  TImportedImage ReadPicture(const TChunkExport& item, const std::string& path) {
    if (!item.image) {
      throw ImageImportError(
          path, "names a graphic whose chunk is empty or cannot hold it, so it cannot be put back");
    }
    // The limit is PPB planes' worth of pixels, but at least 4: EGA with 8 pixels a byte allows
    // 524288 pixels, CGA with 4 allows 262144, and VGA with 1 is raised to 4 and allows the same.
    return Read(path, item.image->fColorTable, std::max<int64_t>(r.PPB, 4) * IMAGE_PLANE_BYTES,
                "a 64 KB image plane holds");
  }

  // The contents of a chunk as they stand: as replaced so far, else as it expands.
  std::vector<uint8_t> Current(int64_t chunk, int64_t tileBytes = 0) {
    auto replaced = result.chunks.find(chunk);
    if (replaced != result.chunks.end()) return replaced->second.expanded;
    // A tile chunk has no length prefix, so its size must be handed in; with tileBytes 0 the
    // chunk's own prefix decides, and INT64_MAX adds no limit to it.
    return tileBytes > 0 ? r.ExpandTileChunk(chunk, tileBytes) : r.ExpandNormalChunk(chunk, INT64_MAX);
  }

  // A second call for the same chunk replaces the first, so callers must build the new bytes from
  // Current or lose earlier edits. The path kept is that of the last file to touch the chunk;
  // ImportChunkArchive blames it if the chunk cannot be coded. prefixed is false for tile chunks
  // only.
  void Replace(int64_t chunk, std::vector<uint8_t> bytes, bool prefixed, const std::string& path) {
    result.chunks[chunk] = {std::move(bytes), prefixed};
    result.files[chunk] = path;
    fChanged.insert(path);
  }

  // The image's bytes over the chunk's first bytes (what follows an image in its chunk stays), or
  // the chunk replaced by them when the image's size changed.
  std::vector<uint8_t> Over(int64_t chunk, const std::vector<uint8_t>& raw, bool resized) {
    if (resized) return raw;
    std::vector<uint8_t> contents = Current(chunk);
    // A chunk that expands to less than the image is filled up with zeros first, so the copy stays
    // inside it. With 1000 bytes of contents and 960 of image, the last 40 bytes are kept.
    if (contents.size() < raw.size()) contents.resize(raw.size());
    std::copy(raw.begin(), raw.end(), contents.begin());
    return contents;
  }

  void Picture(const TChunkExport& item, const std::string& path) {
    const bool masked = item.kind == TKind::MaskedPicture;
    const TImportedImage imported = ReadPicture(item, path);
    const BitmapPtr& image = imported.image;
    if (SamePixels(image, item.image)) return;
    // EGA keeps 8 pixels in a byte, so a width of 320 passes and 325 is refused. With VGA's single
    // pixel per byte any width passes.
    if (image->fWidth % r.PPB != 0) {
      throw ImageImportError(path, "is " + N(image->fWidth) +
                                       " pixels wide; the archive keeps widths in whole bytes of " +
                                       N(r.PPB) + " pixels");
    }
    const bool resized = image->fWidth != item.image->fWidth || image->fHeight != item.image->fHeight;
    // The table holds the size the picture is decoded with, so it has to change along with the
    // picture's chunk.
    if (resized) Record(masked ? r.info->PicMInfo : r.info->PicInfo, item.index, image, path);
    const int64_t chunk = (masked ? r.MaskedStart : r.UnmaskStart) + item.index;
    Replace(chunk, Over(chunk, r.BitmapToRaw(*image, masked ? 3 : 0), resized), true, path);
  }

  // The picture's record in its table chunk takes its new size.
  void Record(int64_t table, int64_t index, const BitmapPtr& image, const std::string& path) {
    // The record keeps the width in bytes: 320 EGA pixels become 40. Both fields have 16 bits,
    // hence the check that follows.
    const int64_t width = image->fWidth / r.PPB;
    if (width > 0xFFFF || image->fHeight > 0xFFFF)
      throw ImageImportError(path, "is too large for its picture table");
    // Taken through Current, so that sizes already changed by other pictures of the same table
    // stay.
    std::vector<uint8_t> records = Current(table);
    // Records are changed in place and never added. Picture 2 has its width at byte 8 and its
    // height at byte 10, so the table must hold at least 12 bytes.
    if (static_cast<int64_t>(records.size()) < PICTURE_RECORD * (index + 1)) {
      throw ImageImportError(
          path, "changes the size of a picture whose table (chunk " + N(table) + ") holds no record for it");
    }
    Put16(records, PICTURE_RECORD * index, static_cast<uint32_t>(width));
    Put16(records, PICTURE_RECORD * index + 2, static_cast<uint32_t>(image->fHeight));
    Replace(table, std::move(records), true, path);
  }

  void Sprite(const TChunkExport& item, const std::string& path) {
    const TImportedImage imported = ReadPicture(item, path);
    const BitmapPtr& image = imported.image;
    if (SamePixels(image, item.image)) return;
    // Nothing here rewrites the sprite table, so a sprite of another size would no longer fit its
    // record.
    if (image->fWidth != item.image->fWidth || image->fHeight != item.image->fHeight) {
      throw ImageImportError(path, "is " + SizeText(image) + ", but sprite " + N(item.index) + " is " +
                                       SizeText(item.image) + ": sprites keep their size");
    }
    const int64_t chunk = r.SpriteStart + item.index;
    Replace(chunk, Over(chunk, r.BitmapToRaw(*image, 3), false), true, path);
  }

  void Tiles(const TChunkExport& item, const std::string& path) {
    // For a tile sheet the index is the tile kind, TILE8 to TILE32M.
    const uint8_t kind = static_cast<uint8_t>(item.index);
    const std::optional<TTileRun> run = r.TileRun(kind);
    if (!item.image || !run) return;
    const TImportedImage imported =
        Read(path, item.image->fColorTable, static_cast<int64_t>(item.image->PixelCount()),
             "its tile sheet holds");
    const BitmapPtr& sheet = imported.image;
    if (sheet->fWidth != item.image->fWidth || sheet->fHeight != item.image->fHeight) {
      throw ImageImportError(path, "is " + SizeText(sheet) + ", but the tile sheet is " +
                                       SizeText(item.image) + " (" + N(run->count) +
                                       " tiles): a tile sheet keeps its size");
    }
    if (SamePixels(sheet, item.image)) return;
    const int32_t edge = run->edge;
    // Both sheets are laid out again as a single column, on copies because the export's image
    // belongs to the caller. Each tile's pixels then follow one another: with an edge of 16 a cell
    // has 256 pixels, and tile 5 starts at pixel 1280.
    BitmapPtr tiles = sheet->Clone(), was = item.image->Clone();
    tiles->RearrangeTiles(edge, edge, 1);
    was->RearrangeTiles(edge, edge, 1);
    const size_t cell = static_cast<size_t>(edge) * edge;
    const bool shared = kind == TILE8 || kind == TILE8M;  // the 8x8 tiles of a kind are one chunk
    // The size of a shared chunk covers all its tiles, so it is divided by their count: 104 EGA
    // tiles in 3328 bytes give 32 each, and tile 10 starts at byte 320. The max keeps a count of 0
    // from dividing by zero.
    const int64_t tileBytes = r.TileChunkBytes(run->start) / (shared ? std::max<int64_t>(run->count, 1) : 1);
    for (int64_t i = 0; i < run->count; ++i) {
      // Tiles are compared one by one so that only edited ones are replaced; an untouched tile
      // leaves its chunk as it is, even when that chunk is empty.
      const auto from = tiles->fPixels.begin() + static_cast<ptrdiff_t>(i * cell);
      if (std::equal(from, from + static_cast<ptrdiff_t>(cell),
                     was->fPixels.begin() + static_cast<ptrdiff_t>(i * cell)))
        continue;
      BitmapPtr tile = CreateBitmap(edge, edge, sheet->fColorTable, 0);
      std::copy(from, from + static_cast<ptrdiff_t>(cell), tile->fPixels.begin());
      const std::vector<uint8_t> raw = r.BitmapToRaw(*tile, run->flags);
      if (shared) {
        // Read again for every changed tile, since Current then includes the tiles this loop has
        // already put into the shared chunk.
        std::vector<uint8_t> contents = Current(run->start, r.TileChunkBytes(run->start));
        // The chunk may expand to fewer bytes than its tiles need; growing it to the end of tile i
        // keeps the copy inside the vector.
        contents.resize(std::max(contents.size(), static_cast<size_t>((i + 1) * tileBytes)));
        std::copy(raw.begin(), raw.end(), contents.begin() + i * tileBytes);
        Replace(run->start, std::move(contents), false, path);
      } else {
        const int64_t chunk = run->start + i;
        if (r.IsSparse(chunk)) {
          throw ImageImportError(path, "draws tile " + N(i) + ", whose chunk (" + N(chunk) +
                                           ") is empty in the archive, so it cannot be put back");
        }
        Replace(chunk, raw, false, path);
      }
    }
  }

  // Compared with the bytes as exported, so a file that was not edited replaces nothing.
  void Bytes(int64_t chunk, const std::vector<uint8_t>& exported, const std::string& path) {
    std::vector<uint8_t> bytes = FileBytes(path);
    if (bytes != exported) Replace(chunk, std::move(bytes), true, path);
  }

  void Font(const TChunkExport& item, const std::string& path) {
    const int64_t chunk = r.FontStart + item.index;
    TxGAFont font;
    // Loaded from the chunk as replaced so far, so glyphs are edited on top of a font already put
    // in from its BIN file.
    font.LoadHeader(StreamOf(Current(chunk)));
    PixmapPtr grid = font.GetFont();
    if (!grid) throw ImageImportError(path, "is a font whose chunk (" + N(chunk) + ") cannot be drawn");
    const BitmapPtr expected = PixmapToMaskedBitmap(grid, *r.palette);
    // The larger of the two grids sets the limit, so that an unedited grid of the old font can
    // still be read, and recognised below, when the replaced font draws a smaller one.
    const int64_t largest =
        static_cast<int64_t>(std::max(expected->PixelCount(), item.image ? item.image->PixelCount() : 0));
    const TImportedImage imported = Read(path, expected->fColorTable, largest, "its font's grid holds");
    const BitmapPtr& image = imported.image;
    // The grid as exported changes nothing, also when FONT n.BIN gave the font new glyphs.
    if (item.image && SamePixels(image, item.image)) return;
    if (image->fWidth != expected->fWidth || image->fHeight != expected->fHeight) {
      // The position of the maximum is the number of the widest glyph, not its width; the message
      // names that glyph.
      const auto widest = std::max_element(font.Widths.begin(), font.Widths.end()) - font.Widths.begin();
      throw ImageImportError(path, "is " + SizeText(image) + ", but the font's 16 x 16 cells of " +
                                       SizeText(font.Width, font.Height) + " (as wide as its widest glyph, " +
                                       N(widest) + ") make " + SizeText(expected) +
                                       ": a glyph may be no wider than its cell");
    }
    if (SamePixels(image, expected)) return;
    const std::vector<uint32_t> colours = font.GlyphColours();
    if (colours.empty())
      throw ImageImportError(path, "is a font whose pixel format is unknown, so it cannot be put back");
    // The index the export gives each of the glyphs' colours, the same way.
    auto pixmap = std::make_shared<TPixmap>(static_cast<int32_t>(colours.size()), 1, PixmapFormat::RGBA32,
                                            std::vector<uint32_t>(colours));
    // Entry i is the palette index that glyph value i is drawn with. If two values give indices 0
    // and 15, a pixel of index 15 goes back into the font as value 1.
    const std::vector<uint8_t> indexOfValue = PixmapToMaskedBitmap(pixmap, *r.palette)->fPixels;
    bool changed = false;
    // The |= below calls Glyph for each glyph, even after one has changed; a short-circuiting ||
    // would leave the later ones out.
    for (int glyph = 0; glyph < TxGAFont::GLYPHS; ++glyph)
      changed |= Glyph(font, glyph, image, expected, indexOfValue, path);
    if (changed) Replace(chunk, font.RawData, true, path);
  }

  // Glyph g of the edited grid put into the font; true when it changed.
  bool Glyph(TxGAFont& font, int g, const BitmapPtr& image, const BitmapPtr& expected,
             const std::vector<uint8_t>& indexOfValue, const std::string& path) {
    // The grid has 16 cells a row: glyph 35 is in column 3 of row 2, so with cells of 10 x 12
    // pixels it starts at (30, 24).
    const int32_t w = font.Widths[static_cast<size_t>(g)], cellX = g % 16 * font.Width,
                  cellY = g / 16 * font.Height;
    std::vector<uint8_t> values;
    bool changed = false;
    for (int32_t y = 0; y < font.Height; ++y) {
      for (int32_t x = 0; x < font.Width; ++x) {
        const size_t at = static_cast<size_t>(cellY + y) * image->fWidth + cellX + x;
        const uint8_t index = image->fPixels[at];
        changed |= index != expected->fPixels[at];
        // Pixels right of the glyph's own width have no place in the font. They must be as drawn
        // before and are not collected, so values ends up with width times height entries, row by
        // row.
        if (x >= w) {
          if (index != expected->fPixels[at]) {
            throw ImageImportError(path, "draws glyph " + N(g) + " at (" + N(x) + ", " + N(y) +
                                             ") of its cell, beyond its width of " + N(w) +
                                             ": a glyph may be no wider than its width");
          }
          continue;
        }
        // Should two values share a palette index, the lower one is taken.
        const auto value = std::find(indexOfValue.begin(), indexOfValue.end(), index);
        if (value == indexOfValue.end()) {
          throw ImageImportError(path, "draws glyph " + N(g) + " at (" + N(x) + ", " + N(y) + ") in colour " +
                                           N(index) + " of the palette, which the font's glyphs do not have");
        }
        values.push_back(static_cast<uint8_t>(value - indexOfValue.begin()));
      }
    }
    // An unchanged glyph is not written back, so its bytes in the font stay exactly as they were.
    if (changed && !font.PutGlyph(g, values)) {
      throw ImageImportError(path, "changes glyph " + N(g) + ", whose bytes lie outside its font's chunk");
    }
    return changed;
  }

  TEGAGraphReader& r;
  bool fNearest;
  TChunkImport result;
  // Paths of the files that changed something; being a set, it holds a file once however many
  // chunks it replaces.
  std::set<std::string> fChanged;
};

// Every chunk that is not empty, as replaced or as it expands: for a new dictionary.
std::map<int64_t, TChunkContents> EveryChunk(TEGAGraphReader& reader,
                                             const std::map<int64_t, TChunkContents>& replaced) {
  // A new dictionary changes the Huffman codes, so untouched chunks have to be coded again as
  // well. Starting from the replaced ones lets the loop skip them and keep the edits.
  std::map<int64_t, TChunkContents> everything = replaced;
  // Stops before the last entry of the head, which is not taken as a chunk: with 10 entries,
  // chunks 0 to 8 are visited.
  for (int64_t chunk = 0; chunk + 1 < reader.head->EntryCount; ++chunk) {
    if (reader.IsSparse(chunk) || everything.count(chunk)) continue;
    // A size of 0 means the chunk is not one of tiles; it then expands through its prefix and is
    // marked as having one.
    const int64_t tile = reader.TileChunkBytes(chunk);
    everything[chunk] = {
        tile > 0 ? reader.ExpandTileChunk(chunk, tile) : reader.ExpandNormalChunk(chunk, INT64_MAX),
        tile == 0};
  }
  return everything;
}

}  // namespace

TChunkImport ReadChunkImport(TEGAGraphReader& reader, const std::string& folder, bool nearest) {
  std::map<std::string, std::string> files = FilesByName(folder);
  TChunkImporter importer(reader, nearest);
  bool any = false;
  reader.ForEachExport([&](const TChunkExport& item) {
    auto file = files.find(UpperCase(item.name));
    if (file == files.end()) return;
    // Set for unchanged files too, so a folder of unedited exports is accepted and simply replaces
    // nothing.
    any = true;
    importer.Take(item, file->second);
    // What is left in the map after the walk are the files that no export claimed.
    files.erase(file);
  });
  TChunkImport& result = importer.Result();
  for (const auto& [name, path] : files) {
    // A leftover file with an export's kind of name is probably an edit that would be lost, so it
    // stops the import; other files are only listed as ignored.
    if (LooksExported(name)) {
      throw ImageImportError(path,
                             "is named as a graphic of the archive, but the archive holds no such graphic "
                             "(its chunk may be empty)");
    }
    result.ignored.push_back(path);
  }
  if (!any)
    throw ImageImportError(folder, "holds none of the archive's graphics (as export-archive names them)");
  // result refers to a member of importer, which ends here, so the caller gets a copy.
  return result;
}

TChunkImportResult ImportChunkArchive(TEGAGraphReader& reader, const TChunkArchiveFiles& files,
                                      int entryWidth, const std::string& folder, const std::string& dir,
                                      const std::array<std::string, 3>& names, bool nearest,
                                      bool newDictionary) {
  TChunkImport import = ReadChunkImport(reader, folder, nearest);
  TChunkArchiveFiles written;
  try {
    written = newDictionary
                  ? WriteChunkArchiveWithNewDictionary(files, entryWidth, EveryChunk(reader, import.chunks))
                  : WriteChunkArchive(files, entryWidth, import.chunks);
  } catch (const ChunkArchiveError& e) {
    // The writer knows only chunk numbers; the file that last replaced the chunk turns its error
    // into one the user can act on. A chunk that came from no file has its error passed on
    // unchanged.
    auto file = import.files.find(e.Chunk());
    if (file == import.files.end()) throw;
    const bool coding = e.Kind() == ChunkArchiveError::TKind::Coding;
    throw ImageImportError(file->second, std::string("cannot go into the archive: ") + e.what(),
                           coding ? ImageImportError::TKind::Coding : ImageImportError::TKind::File);
  }
  TChunkImportResult result{import.replaced, import.nearestPixels, import.ignored, {}};
  // The order must match names: head, dictionary, graphics.
  const std::vector<uint8_t>* contents[] = {&written.head, &written.dictionary, &written.graphics};
  std::vector<TFileToWrite> targets;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::vector<uint8_t>& bytes = *contents[i];
    // The lambda holds a reference into written, not a copy, so written must live until
    // WriteFilesSafely has run.
    targets.push_back({JoinPath(dir, names[i]), [&bytes](TStream& out) {
                         out.WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
                       }});
    result.written.push_back(targets.back().path);
  }
  // The three files belong together, since the head's offsets and the dictionary fit only these
  // graphics, so they are handed over in one call.
  WriteFilesSafely(targets);
  return result;
}

}  // namespace zentrova
