// Edited graphics back into the latch and sprite archives: the PNG files the export writes (FONT,
// TILES, PICnnnn_NAME, SPRnnnn_NAME), matched by kind and number whatever follows the number, put
// in where their pixels differ from the archive's, and the three files written again.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "graphics/latch_archive.hpp"
#include "graphics/latch_archive_writer.hpp"
#include "streams/safe_file.hpp"

namespace zentrova {

// The name an export and its edited file share: the part before the first "_" or ".", in capitals,
// its number without leading zeros ("PIC0003_TITLE.PNG" and "pic3.png" are both "PIC3").
std::string LatchImageKey(const std::string& fileName);

struct TLatchImport {
  TLatchArchiveEdits edits;  // the images whose pixels differ from the archive's
  // The file of each edit, by its key, for errors the archive finds later.
  std::map<std::string, std::string> files;
  int64_t nearestPixels = 0;  // pixels mapped to the nearest colour
  // PNG files of the folder that name none of the archive's images (a BIGTILES.PNG, notes).
  std::vector<std::string> ignored;
};

// Reads the folder's PNG files that name the archive's images, with the colours each export was
// written with (nearest: the nearest of them for any other). Throws ImageImportError naming the
// file: one that cannot be read, has another colour, another size than its image can have (the
// font keeps its size; the tile sheet keeps its width, 13 tiles a row or one column, and may grow
// by whole rows), a number the archive has no image for, or two files for one image; and a folder
// holding none of the archive's images.
TLatchImport ReadLatchImport(TSlordaxGraphicsReader& archive, const std::string& folder, bool nearest);

struct TLatchImportResult {
  size_t replaced = 0;
  int64_t nearestPixels = 0;
  std::vector<std::string> ignored;
  std::vector<std::string> written;
};

// ReadLatchImport from folder, the edits put into archive and its three files written to dir + NAME
// + ext, all or none (backup as WriteLatchArchives takes it). What the archive cannot hold throws
// ImageImportError naming the file it came from, or LatchArchiveError when it is no one image's.
TLatchImportResult ImportLatchGraphics(TSlordaxGraphicsReader& archive, const std::string& folder,
                                       const std::string& dir, const std::string& ext, bool nearest,
                                       TBackup backup = TBackup::None);

}  // namespace zentrova
