// Writes a chunked graphics archive (offset table, graphics file, dictionary) again from its files as
// they were read: a chunk that is not replaced keeps its stored bytes, whatever follows its code (a
// 0 byte, "!ID!" signatures), a replaced one is Huffman-coded with the archive's dictionary, and
// the offsets follow. Empty entries, the entries' width and the bytes after the last entry stay.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace zentrova {

// What an archive cannot hold; Chunk says which chunk it is about (-1: none in particular).
class ChunkArchiveError : public std::runtime_error {
 public:
  // Coding: a byte value the dictionary has no code for, which a new dictionary would have.
  enum class TKind : uint8_t { Archive, Coding };
  explicit ChunkArchiveError(const std::string& what, int64_t chunk = -1, TKind kind = TKind::Archive)
      : std::runtime_error(what), fChunk(chunk), fKind(kind) {}
  int64_t Chunk() const { return fChunk; }
  TKind Kind() const { return fKind; }

 private:
  int64_t fChunk;
  TKind fKind;
};

// The archive's three files as they are on disk.
struct TChunkArchiveFiles {
  std::vector<uint8_t> head;
  std::vector<uint8_t> dictionary;  // its 255 nodes, and whatever the file holds after them
  std::vector<uint8_t> graphics;
  bool operator==(const TChunkArchiveFiles&) const = default;
};

// A chunk as it expands; prefixed for the chunks that carry their expanded length before their
// code (every chunk but the tiles').
struct TChunkContents {
  std::vector<uint8_t> expanded;
  bool prefixed = true;
};

// The archive with the chunks given replaced; the head's entries are entryWidth (3 or 4) bytes.
// Throws ChunkArchiveError for a head or dictionary that cannot be written again (entries out of
// order, past the graphics file, an offset its entries cannot hold), a replaced chunk that is
// empty or none of the head's, and a byte value the dictionary has no code for.
TChunkArchiveFiles WriteChunkArchive(const TChunkArchiveFiles& files, int entryWidth,
                                     const std::map<int64_t, TChunkContents>& replaced);

// The same with every chunk coded anew with a dictionary built from all of them: everything holds
// the contents of every chunk that is not empty. The bytes after their codes are not kept.
TChunkArchiveFiles WriteChunkArchiveWithNewDictionary(const TChunkArchiveFiles& files, int entryWidth,
                                                      const std::map<int64_t, TChunkContents>& everything);

}  // namespace zentrova
