// Writes the latch and sprite archives of the Vorticon engine (EGAHEAD, EGALATCH, EGASPRIT) from what
// their reader holds: the head as read with only the fields that changed written over it, the planes
// coded as their files were, and the bytes that followed the planes put back. Edited images go into
// the planes first; an image that changes size moves every image after it in its planes.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphics/latch_archive.hpp"
#include "image/bitmap.hpp"
#include "streams/safe_file.hpp"
#include "streams/stream.hpp"

namespace zentrova {

enum class TLatchImageKind : uint8_t { None, Font, Tiles, Picture, Sprite };

// What an archive cannot hold. The message names the image; Kind and Index tell a caller which one,
// so that it can name the file the image came from.
class LatchArchiveError : public std::runtime_error {
 public:
  explicit LatchArchiveError(const std::string& what, TLatchImageKind kind = TLatchImageKind::None,
                             uint16_t index = 0)
      : std::runtime_error(what), fKind(kind), fIndex(index) {}
  TLatchImageKind Kind() const { return fKind; }
  uint16_t Index() const { return fIndex; }

 private:
  TLatchImageKind fKind;
  uint16_t fIndex;
};

// Images that replace an archive's own, in the form the reader gives them out (GetFontBM, GetTileBM,
// GetPicBM, GetSpriteBM).
struct TLatchArchiveEdits {
  BitmapPtr Font;   // a column of 8 x 8 glyphs, 8 pixels wide; the glyph count follows its height
  BitmapPtr Tiles;  // a column of 16 x 16 tiles, 16 pixels wide; the tile count follows its height
  std::map<uint16_t, BitmapPtr> Pictures;  // by number; a multiple of 8 pixels wide, colours 0 to 15
  std::map<uint16_t, BitmapPtr> Sprites;   // likewise, colours 0 to 31: 16 and up are transparent
};

// Puts the edits into archive: their planes into LatchData and SpriteData, with the counts, sizes
// and offsets following. Throws LatchArchiveError naming what the format cannot hold; the archive is
// then as it was.
void ApplyLatchEdits(TSlordaxGraphicsReader& archive, const TLatchArchiveEdits& edits);

struct TNamedImage {
  std::string Name;  // pictures keep up to 8 characters, sprites up to 12
  BitmapPtr Image;
};

struct TLatchArchiveSet {
  BitmapPtr Font;   // null for none
  BitmapPtr Tiles;  // at least one tile
  std::vector<TNamedImage> Pictures;
  std::vector<TNamedImage> Sprites;
  bool Compressed = true;  // both data files LZW-compressed, as the game's are
};

// A new archive of the images in the head layout both readers read alike: font, tiles and pictures
// one after the other in the latch planes, the sprites in theirs, each sprite's hit box its whole
// image. Throws LatchArchiveError.
TSlordaxGraphicsReader NewLatchArchive(const TLatchArchiveSet& set);

// EGAHEAD, EGALATCH and EGASPRIT, each to out. Throws LatchArchiveError for a head this writer cannot
// lay out (another family's, or tables that would overlap); a failed write raises StreamWriteError.
void WriteLatchHeader(const TSlordaxGraphicsReader& archive, TStream& out);
void WriteLatchPlanes(const TSlordaxGraphicsReader& archive, TStream& out);
void WriteSpritePlanes(const TSlordaxGraphicsReader& archive, TStream& out);

// dir + "EGAHEAD" + ext, dir + "EGALATCH" + ext and dir + "EGASPRIT" + ext (dir ending in "/"; a file
// there under another case of the name is the one replaced), together through the safe file writer:
// an archive that cannot be written, or a file that cannot be replaced, leaves every file as it was.
// Returns the paths written. Throws LatchArchiveError or FileWriteError.
std::vector<std::string> WriteLatchArchives(const TSlordaxGraphicsReader& archive, const std::string& dir,
                                            const std::string& ext, TBackup backup = TBackup::None);

}  // namespace zentrova
