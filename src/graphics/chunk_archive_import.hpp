// Edited graphics back into a chunked archive: every file of its export found in a folder under the
// name the export gives it (pictures, masked pictures, sprites, tile sheets and fonts as PNG; FONT
// n.BIN and CHUNK n.BIN or .TXT as the chunk's bytes) replaces that chunk's contents where they
// differ, and the archive's three files are written again.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "graphics/chunk_archive.hpp"
#include "graphics/chunk_archive_writer.hpp"

namespace zentrova {

struct TChunkImport {
  std::map<int64_t, TChunkContents> chunks;  // the new contents, by chunk number
  std::map<int64_t, std::string> files;      // the file each came from (a table: the picture's)
  size_t replaced = 0;                       // files that changed something
  int64_t nearestPixels = 0;
  std::vector<std::string> ignored;  // files of the folder that are no export of this archive
};

// Reads the folder's files named as the export of reader (set up and Init-ed) names them, with the
// colours each export was written with (nearest: the nearest for any other). Pictures and masked
// pictures may change size (their table chunk follows); sprites, tile sheets and font grids keep
// theirs; a glyph's pixels beyond its width stay clear. Throws ImageImportError naming the file
// for whatever cannot go back (also a file that names a graphic whose chunk is empty, and a folder
// holding no export of the archive).
TChunkImport ReadChunkImport(TEGAGraphReader& reader, const std::string& folder, bool nearest);

struct TChunkImportResult {
  size_t replaced = 0;
  int64_t nearestPixels = 0;
  std::vector<std::string> ignored;
  std::vector<std::string> written;
};

// ReadChunkImport, the chunks coded into files (entryWidth as the head was read, 3 or 4; with
// newDictionary every chunk with a dictionary built for all of them), and the three written to dir
// under names (head, dictionary, graphics file), all or none. What the archive cannot hold throws
// ImageImportError naming the file it came from, or ChunkArchiveError; FileWriteError.
TChunkImportResult ImportChunkArchive(TEGAGraphReader& reader, const TChunkArchiveFiles& files,
                                      int entryWidth, const std::string& folder, const std::string& dir,
                                      const std::array<std::string, 3>& names, bool nearest,
                                      bool newDictionary);

}  // namespace zentrova
