/*
 * Rebuilds the three files of a chunked archive in memory after some or all of its chunks have new
 * contents. Both public functions turn the head into offsets with Entries, then hand Laid a
 * callback that yields a chunk's bytes, either the stored ones or freshly coded ones. Laid appends
 * those bytes in entry order, notes where each chunk begins and writes the new head from that, so
 * a chunk that grows or shrinks moves the later ones. The input files are only read, and an
 * archive that cannot be rebuilt throws, so the caller gets a complete result or none.
 */
#include "graphics/chunk_archive_writer.hpp"

#include <functional>

#include "codecs/huffman.hpp"
#include "codecs/huffman_encoder.hpp"
#include "streams/memory_stream.hpp"
#include "streams/stream_util.hpp"

namespace zentrova {

namespace {

constexpr int64_t EMPTY = -1;
constexpr uint32_t EMPTY_THREE_BYTES = 0xFFFFFF;  // -1 as a 3-byte entry holds it

std::string N(int64_t value) {
  return std::to_string(value);
}

// The head's entries as they are stored, -1 for empty ones.
std::vector<int64_t> Entries(const std::vector<uint8_t>& head, int width) {
  // Checked first because the width is the divisor and the loop step below; a width of 0 would
  // divide by zero.
  if (width != 3 && width != 4)
    throw ChunkArchiveError("the offset table's entries are 3 or 4 bytes wide, not " + N(width));
  if (head.size() % static_cast<size_t>(width) != 0) {
    throw ChunkArchiveError("the offset table's " + N(static_cast<int64_t>(head.size())) +
                            " bytes are no whole number of " + N(width) + "-byte entries");
  }
  std::vector<int64_t> entries;
  for (size_t at = 0; at < head.size(); at += static_cast<size_t>(width)) {
    uint32_t value = 0;
    // The low byte comes first: 45 23 01 gives 0x012345.
    for (int b = 0; b < width; ++b) value |= uint32_t{head[at + static_cast<size_t>(b)]} << (8 * b);
    // Three bytes carry no sign, so FF FF FF is turned into -1 by hand; four bytes get their sign
    // from the cast. FE FF FF FF becomes -2 there, which the next check refuses.
    int64_t offset =
        width == 3 ? (value == EMPTY_THREE_BYTES ? EMPTY : value) : int64_t{static_cast<int32_t>(value)};
    if (offset < EMPTY) {
      throw ChunkArchiveError("entry " + N(static_cast<int64_t>(entries.size())) +
                                  " of the offset table holds " + N(offset) + ", which is no offset",
                              static_cast<int64_t>(entries.size()));
    }
    entries.push_back(offset);
  }
  return entries;
}

// The stored bytes of one entry that is not empty: from its offset to the next such entry's (to the
// end of the graphics file for the last, which is normally that end itself).
struct TStoredChunk {
  int64_t index, start, end;
};

// Each chunk's end is the next non-empty entry's start, so offsets must not decrease. Offsets 4,
// 10, -1, 16 in a file of 20 bytes give the ranges 4 to 10, 10 to 16 and 16 to 20. Equal offsets
// pass, and the earlier chunk then has no bytes.
std::vector<TStoredChunk> StoredChunks(const std::vector<int64_t>& entries, int64_t graphicsSize) {
  std::vector<TStoredChunk> chunks;
  for (size_t i = 0; i < entries.size(); ++i) {
    const int64_t offset = entries[i], index = static_cast<int64_t>(i);
    if (offset == EMPTY) continue;
    // An offset equal to the file's size is accepted: it is the usual end entry, a chunk of no
    // bytes.
    if (offset > graphicsSize) {
      throw ChunkArchiveError("chunk " + N(index) + " starts at " + N(offset) +
                                  ", past the graphics file's " + N(graphicsSize) + " bytes",
                              index);
    }
    if (!chunks.empty()) {
      TStoredChunk& previous = chunks.back();
      if (offset < previous.start) {
        throw ChunkArchiveError("chunk " + N(index) + " starts at " + N(offset) + ", before chunk " +
                                    N(previous.index) + " at " + N(previous.start) +
                                    ": with the offsets out of order, the chunks cannot move",
                                index);
      }
      previous.end = offset;
    }
    // This end is provisional; the next non-empty entry, if there is one, overwrites it.
    chunks.push_back({index, offset, graphicsSize});
  }
  return chunks;
}

// Only a missing code is thrown with the kind Coding, so a caller can tell a problem of the
// dictionary from a chunk that is too long.
std::vector<uint8_t> Coded(const TChunkContents& contents, const THuffEncoder& encoder, int64_t chunk) {
  TDynamicMemoryStream out;
  try {
    HuffCompress(contents.expanded, out, encoder,
                 contents.prefixed ? HuffSizeField::First : HuffSizeField::Omitted);
  } catch (const HuffCodeMissing& e) {
    throw ChunkArchiveError("chunk " + N(chunk) + " holds the byte value " + N(e.Value()) +
                                ", for which the archive's dictionary has no code",
                            chunk, ChunkArchiveError::TKind::Coding);
  } catch (const std::invalid_argument&) {
    throw ChunkArchiveError("chunk " + N(chunk) + " is larger than its length field can say", chunk);
  }
  return Contents(out);
}

// Only a minimum size is demanded, because bytes after the nodes are allowed and both writers
// carry them over.
HuffTreePtr Dictionary(const std::vector<uint8_t>& bytes) {
  if (static_cast<int64_t>(bytes.size()) < THuffTree::DICTIONARY_BYTES) {
    throw ChunkArchiveError("the dictionary holds " + N(static_cast<int64_t>(bytes.size())) +
                            " bytes, fewer than the " + N(THuffTree::DICTIONARY_BYTES) + " of its nodes");
  }
  return ReadHuffDictionary(std::make_shared<TMemoryStream>(std::make_shared<std::vector<uint8_t>>(bytes)));
}

// 0xFFFFFF would fit in three bytes but read back as an empty entry, so 0xFFFFFE is the highest
// offset such a table takes. Four-byte entries are read back as signed, hence the limit of
// INT32_MAX.
void PutEntry(std::vector<uint8_t>& head, int64_t offset, int width, int64_t index) {
  if (width == 3 && offset >= EMPTY_THREE_BYTES) {
    throw ChunkArchiveError("chunk " + N(index) + " would start at " + N(offset) +
                                ", further than the offset table's 3-byte entries reach",
                            index);
  }
  if (offset > INT32_MAX) throw ChunkArchiveError("chunk " + N(index) + " would start past 2 GB", index);
  for (int b = 0; b < width; ++b) head.push_back(static_cast<uint8_t>(offset >> (8 * b)));
}

// The chunks one after the other as bytesOf gives them, the bytes before the first kept, and the
// head with their new offsets (empty entries as they were).
TChunkArchiveFiles Laid(const TChunkArchiveFiles& files, int width, const std::vector<int64_t>& entries,
                        const std::function<std::vector<uint8_t>(const TStoredChunk&)>& bytesOf) {
  // With chunks at 4 and 10 and the end entry at 16, a first chunk that grows from 6 to 9 bytes
  // gives the offsets 4, 13 and 19.
  const std::vector<TStoredChunk> chunks = StoredChunks(entries, static_cast<int64_t>(files.graphics.size()));
  TChunkArchiveFiles out;
  out.dictionary = files.dictionary;
  const int64_t lead = chunks.empty() ? 0 : chunks.front().start;
  out.graphics.assign(files.graphics.begin(), files.graphics.begin() + lead);
  std::vector<int64_t> offsets = entries;
  for (const TStoredChunk& chunk : chunks) {
    offsets[static_cast<size_t>(chunk.index)] = static_cast<int64_t>(out.graphics.size());
    const std::vector<uint8_t> bytes = bytesOf(chunk);
    out.graphics.insert(out.graphics.end(), bytes.begin(), bytes.end());
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i] == EMPTY) {
      out.head.insert(out.head.end(), files.head.begin() + static_cast<int64_t>(i) * width,
                      files.head.begin() + static_cast<int64_t>(i + 1) * width);
    } else {
      PutEntry(out.head, offsets[i], width, static_cast<int64_t>(i));
    }
  }
  return out;
}

std::vector<uint8_t> StoredBytes(const TChunkArchiveFiles& files, const TStoredChunk& chunk) {
  return {files.graphics.begin() + chunk.start, files.graphics.begin() + chunk.end};
}

}  // namespace

TChunkArchiveFiles WriteChunkArchive(const TChunkArchiveFiles& files, int entryWidth,
                                     const std::map<int64_t, TChunkContents>& replaced) {
  const std::vector<int64_t> entries = Entries(files.head, entryWidth);
  // Laid asks only for chunks that are not empty, so without this check any other replacement
  // would be dropped silently.
  for (const auto& [index, contents] : replaced) {
    if (index < 0 || index >= static_cast<int64_t>(entries.size()) ||
        entries[static_cast<size_t>(index)] == EMPTY) {
      throw ChunkArchiveError(
          "chunk " + N(index) + " is empty in the offset table, so nothing can replace it", index);
    }
  }
  // With nothing to replace, the dictionary is not parsed and is copied whatever its size.
  if (replaced.empty())
    return Laid(files, entryWidth, entries, [&](const TStoredChunk& c) { return StoredBytes(files, c); });
  const THuffEncoder encoder(*Dictionary(files.dictionary));
  return Laid(files, entryWidth, entries, [&](const TStoredChunk& chunk) {
    auto replacement = replaced.find(chunk.index);
    return replacement == replaced.end() ? StoredBytes(files, chunk)
                                         : Coded(replacement->second, encoder, chunk.index);
  });
}

TChunkArchiveFiles WriteChunkArchiveWithNewDictionary(const TChunkArchiveFiles& files, int entryWidth,
                                                      const std::map<int64_t, TChunkContents>& everything) {
  const std::vector<int64_t> entries = Entries(files.head, entryWidth);
  Dictionary(files.dictionary);  // what follows the nodes is kept, so the file must hold them
  // All contents are joined so that the dictionary is built from the byte values of the whole
  // archive, not of one chunk.
  std::vector<uint8_t> sample;
  for (const auto& [index, contents] : everything)
    sample.insert(sample.end(), contents.expanded.begin(), contents.expanded.end());
  const HuffTreePtr tree = BuildHuffDictionary(sample);
  const THuffEncoder encoder(*tree);
  const int64_t last = static_cast<int64_t>(entries.size()) - 1;
  TChunkArchiveFiles out = Laid(files, entryWidth, entries, [&](const TStoredChunk& chunk) {
    auto contents = everything.find(chunk.index);
    if (contents != everything.end()) return Coded(contents->second, encoder, chunk.index);
    // The last entry normally marks the end of the chunks: what follows it stays.
    if (chunk.index == last) return StoredBytes(files, chunk);
    // The stored bytes were coded with the old dictionary and would expand differently with the
    // new one, so they cannot stand in for missing contents.
    throw ChunkArchiveError("the contents of chunk " + N(chunk.index) + " are missing", chunk.index);
  });
  TDynamicMemoryStream dictionary;
  WriteHuffDictionary(*tree, dictionary);
  // Laid copied the old dictionary into the result; the new nodes take its place, followed by the
  // old file's tail. The size check at the top guarantees that the tail's start lies within the
  // file.
  out.dictionary = Contents(dictionary);
  out.dictionary.insert(out.dictionary.end(), files.dictionary.begin() + THuffTree::DICTIONARY_BYTES,
                        files.dictionary.end());
  return out;
}

}  // namespace zentrova
