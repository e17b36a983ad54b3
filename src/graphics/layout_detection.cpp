// The layout of a chunked archive, checked against the chunks and detected where it is missing or
// wrong: tile chunks are the ones without a length prefix, fonts start with a glyph table, and the
// picture and sprite tables are the chunks whose records match the lengths of the chunks after the
// fonts. Every finding is logged, so the log documents the layout that was used.
#include <algorithm>

#include "base/log.hpp"
#include "base/text_helpers.hpp"
#include "graphics/chunk_archive.hpp"
#include "graphics/chunk_probe.hpp"
#include "streams/memory_stream.hpp"

namespace zentrova {

namespace {

// Works out which chunks of a graphics archive hold tiles, fonts and the picture and sprite
// tables, and leaves the result in info and the reader's start and count fields. Init drives it:
// it finds the span of tile chunks, confirms the given tile values or detects new ones, then looks
// for the fonts and last for the tables. The order matters, because the fonts must lie below the
// first tile chunk, the tables below the fonts, and each table's images are expected right after
// the previous kind's. A probe that lives as long as Init serves the checks and hands its
// expansions over at the end.
constexpr int64_t MAX_COUNT = 65536;
constexpr int32_t ROW = 18;  // tiles per row in the games' tile editor
constexpr int64_t PROGRESS_STEP = 64;

// Keeps the low 16 bits, since the layout fields are that wide: 65535 stays as it is, 65536
// becomes 0.
uint16_t U16(int64_t value) {
  return static_cast<uint16_t>(value);
}

std::string N(int64_t value) {
  return std::to_string(value);
}

void LogTileValues(const TGraphicsInfo& i) {
  for (auto [name, value] :
       std::initializer_list<std::pair<const char*, uint16_t>>{{"  tile_8_count = ", i.Tile8Count},
                                                               {"  tile_8_start = ", i.Tile8Start},
                                                               {"  tile_8M_count = ", i.Tile8MCount},
                                                               {"  tile_8M_start = ", i.Tile8MStart},
                                                               {"  tile_16_count = ", i.Tile16Count},
                                                               {"  tile_16_start = ", i.Tile16Start},
                                                               {"  tile_16M_count = ", i.Tile16MCount},
                                                               {"  tile_16M_start = ", i.Tile16MStart},
                                                               {"  tile_32_count = ", i.Tile32Count},
                                                               {"  tile_32_start = ", i.Tile32Start},
                                                               {"  tile_32M_count = ", i.Tile32MCount},
                                                               {"  tile_32M_start = ", i.Tile32MStart}}) {
    LogLine(name + N(value));
  }
}

// The tile kinds of one chunk per tile, as the checks and the detection go through them.
struct TTileKind {
  // start and count point into the TGraphicsInfo the list was built from, so writing through them
  // changes the layout itself, and the list must not outlive it.
  int32_t bytes;
  const char* name;   // "16", "16M", ...
  const char* field;  // "16", "16M" as the value lines spell them
  uint16_t* start;
  uint16_t* count;
};

// The order is the one DetectTiles relies on: it walks the chunks forward once and looks for each
// kind from where the one before it was found.
std::vector<TTileKind> BigTileKinds(const TEGAGraphReader& r, TGraphicsInfo& i) {
  return {{r.T16S, "16", "16", &i.Tile16Start, &i.Tile16Count},
          {r.T16MS, "16M", "16M", &i.Tile16MStart, &i.Tile16MCount},
          {r.T32S, "32", "32", &i.Tile32Start, &i.Tile32Count},
          {r.T32MS, "32M", "32M", &i.Tile32MStart, &i.Tile32MCount}};
}

// Init's probe lives exactly as long as Init, also when the user aborts.
class TProbeScope {
 public:
  TProbeScope(std::unique_ptr<TChunkProbe>& slot, TEGAGraphReader& reader) : fSlot(slot) {
    fSlot = std::make_unique<TChunkProbe>(reader);
  }
  ~TProbeScope() { fSlot.reset(); }

 private:
  std::unique_ptr<TChunkProbe>& fSlot;
};

}  // namespace

void TEGAGraphReader::ShowDetectionProgress(const std::string& what, int64_t done, int64_t total) {
  if (done % PROGRESS_STEP == 0) Channel().Progress(what + " " + N(done) + " of " + N(total));
}

// The result speaks for the tiles alone: true when the given values were confirmed, or when
// detection found both 16x16 kinds. Missing fonts or tables do not make it false. The three chunk
// numbers are passed by value, so what FindTables writes to them carries one search's result to
// the next and does not reach the caller.
bool TEGAGraphReader::Init(int32_t picInfoChunk, int32_t picMInfoChunk, int32_t spriteInfoChunk) {
  fExpansions.reset();
  if (!head || !dict || !in) {
    LogLine("ERROR: The graphics archive lacks its offset table, dictionary or graphics file.");
    return false;
  }
  // Tested before KeepGraphicsInMemory, so that a file over the limit is turned away first.
  if (GraphicsSize() > MAX_GRAPHICS_BYTES) {
    LogLine("ERROR: The graphics file is too large (" + N(GraphicsSize()) + " bytes; at most " +
            N(MAX_GRAPHICS_BYTES) + ").");
    return false;
  }
  KeepGraphicsInMemory();
  TProbeScope probe(fProbe, *this);
  // The last entry is not counted as a chunk, here and in the scans below: 100 entries mean 99
  // chunks.
  const int64_t entries = head->EntryCount;
  LogParagraph();
  LogLine("Graphics Reader initialization:");
  LogLine("===============================");
  LogParagraph();
  LogLine("Chunks total: " + N(entries - 1) + " (" + N(entries) + " entries in ?GAHEAD)");
  SanityCheck();

  int64_t firstTile = -1, lastTile = -1, tileChunks = 0;
  FindTileRuns(firstTile, lastTile, tileChunks);
  LogParagraph();

  bool result = false;
  bool confirmed = false;
  if (!info) {
    info = std::make_shared<TGraphicsInfo>();
  } else if (info->Tile8Start == firstTile) {
    confirmed = CheckGivenTiles();
  }
  // Detection runs when no layout was given, when its first 8x8 tile chunk is not where the tile
  // chunks begin, or when a value failed the check.
  result = confirmed ? true : DetectTiles(firstTile, lastTile);

  TGraphicsInfo& layout = *info;
  // DetectTiles sets these two itself, so this serves a given layout whose tiles were confirmed:
  // the external chunks must begin after the last tile chunk. With 100 entries and lastTile 79
  // they start at 80, and 99 - 80 = 19 remain.
  if (tileChunks > 0 && layout.ExternStart <= lastTile) {
    layout.ExternStart = U16(lastTile + 1);
    layout.ExternCount = U16(std::max<int64_t>(0, (entries - 1) - layout.ExternStart));
  }

  FindFonts(firstTile);
  LogParagraph();
  // The tables are sought only in chunks below FontStart, so fonts at chunk 0 leave nothing to
  // search.
  if (FontStart > 0) FindTables(picInfoChunk, picMInfoChunk, spriteInfoChunk);
  Channel().Progress("");
  // The checks expanded nearly every chunk; what reads them next (an export) need not again.
  fExpansions = fProbe->TakeExpansions();
  return result;
}

// Logs each run of tile chunks but returns one span from the first run's start to the last run's
// end. Runs 10 to 12 and 20 to 21 give firstTile 10, lastTile 21 and tileChunks 12, the gap
// included. The caller passes -1, -1 and 0.
void TEGAGraphReader::FindTileRuns(int64_t& firstTile, int64_t& lastTile, int64_t& tileChunks) {
  const int64_t chunks = head->EntryCount - 1;
  for (int64_t i = 0; i < chunks;) {
    ShowDetectionProgress("Looking for tile chunks:", i, chunks);
    // A sparse chunk does not open a run, except when the first run began at chunk 0.
    if (CheckChunk(i, -1, false) || (firstTile != 0 && IsSparse(i))) {
      ++i;
      continue;
    }
    lastTile = i;
    if (firstTile == -1) firstTile = i;
    int64_t j = i + 1;
    for (; j < chunks && !CheckChunk(j, -1, false); ++j) {
      ShowDetectionProgress("Looking for tile chunks:", j, chunks);
      lastTile = j;
    }
    tileChunks = lastTile + 1 - firstTile;
    LogLine("Chunks " + N(i) + " (0x" + FormatHex(static_cast<uint64_t>(i), 4) + ") to " + N(lastTile) +
            " (0x" + FormatHex(static_cast<uint64_t>(lastTile), 4) +
            ") appear to be tile chunks (no explicit length value in compressed data)");
    // Chunk j ended the run by passing the check, or lies past the end, so it need not be looked
    // at again.
    i = j + 1;
  }
  // With no tile chunk found, firstTile becomes 0 while lastTile stays -1: loops from one to the
  // other do nothing, and FindFonts takes the 0 to mean that no tiles bound its scan.
  if (firstTile == -1) firstTile = 0;
}

// Finds how many tiles of tileBytes a chunk holds by trying the counts upwards from 0 until the
// expanded length matches; nullopt when none does.
std::optional<int64_t> TEGAGraphReader::FirstFittingCount(int64_t chunk, int32_t tileBytes) {
  // Counts whose tiles need more leaves than the stored bytes the file holds could give never fit:
  // leaving them out changes no answer and keeps lying sizes from costing 65536 checks a chunk.
  // Nor can a chunk whose stored bytes were never walked (a head whose chunks overlap without end).
  if (fProbe && !fProbe->CanHoldTiles(chunk)) return std::nullopt;
  // Allows one expanded byte per stored bit. For 100 stored bytes and 32-byte tiles this gives 800
  // / 32 + 1 = 26, so by this bound the last count tried is 25.
  const int64_t possible = StoredBytes(chunk) * 8 / tileBytes + 1;
  // The smallest of three bounds wins. MAX_COUNT is exclusive, which keeps k at 65535 or less, so
  // it fits the 16-bit count fields.
  const int64_t limit = std::min({MAX_COUNT, int64_t{head->Size(chunk)} * 8 / tileBytes, possible});
  for (int64_t k = 0; k < limit; ++k) {
    if (CheckChunk(chunk, static_cast<int32_t>(tileBytes * k), false)) return k;
  }
  return std::nullopt;
}

// Tests the tile values that came with the layout. A wrong 8x8 count is corrected in place and
// does not fail the check; a start where no count fits, or a big tile of the wrong size, does. The
// values are then detected afresh.
bool TEGAGraphReader::CheckGivenTiles() {
  TGraphicsInfo& layout = *info;
  bool valid = true;
  struct TSmallKind {
    int32_t bytes;
    const char* name;
    const char* field;
    uint16_t* start;
    uint16_t* count;
  };
  for (const TSmallKind& kind :
       {TSmallKind{T8S, "Tile8", "8", &layout.Tile8Start, &layout.Tile8Count},
        TSmallKind{T8MS, "Tile8M", "8M", &layout.Tile8MStart, &layout.Tile8MCount}}) {
    // A count of 0 means the archive has no tiles of this kind, so its start is not looked at.
    if (*kind.count == 0 || CheckChunk(*kind.start, kind.bytes * *kind.count, false)) continue;
    if (std::optional<int64_t> k = FirstFittingCount(*kind.start, kind.bytes)) {
      *kind.count = U16(*k);
      LogLine(std::string(kind.name) + " count was incorrect (correct value is " + N(*k) + ")");
    } else {
      LogLine(std::string(kind.name) + " start and/or count appear to be incorrect.");
      LogLine(std::string("  tile_") + kind.field + "_count = " + N(*kind.count));
      LogLine(std::string("  tile_") + kind.field + "_start = " + N(*kind.start));
      valid = false;
    }
  }
  for (const TTileKind& kind : BigTileKinds(*this, layout)) {
    for (int64_t x = *kind.start; *kind.count != 0 && x < int64_t{*kind.start} + *kind.count; ++x) {
      // An offset of -1 marks a tile without data, which is a permitted gap in the run. The index
      // is compared with EntryCount before the head is asked, so a count that reaches past the
      // table is reported as wrong.
      const bool empty = x < head->EntryCount && head->Offset(x) == -1;
      if (empty || (x < head->EntryCount && CheckChunk(x, kind.bytes, false))) continue;
      LogLine(std::string("Tile") + kind.name + " start and/or count appear to be incorrect.");
      LogLine("  (chunk " + N(x) + " has the wrong size)");
      LogLine(std::string("  tile_") + kind.field + "_count = " + N(*kind.count));
      LogLine(std::string("  tile_") + kind.field + "_start = " + N(*kind.start));
      valid = false;
      // One bad chunk settles this kind; the remaining kinds are still checked, so the log names
      // each one that is wrong.
      break;
    }
  }
  if (valid) {
    LogLine("Tile values from GFXINFO appear to be correct:");
    LogTileValues(layout);
    LogParagraph();
  }
  return valid;
}

// Derives the tile values from chunk sizes alone: first the kinds with one chunk per tile, then
// the 8x8 kinds from the chunks before them, then the border between Tile16 and Tile16M. It also
// places the external chunks after the last tile.
bool TEGAGraphReader::DetectTiles(int64_t firstTile, int64_t lastTile) {
  Channel().Message(
      "The graphics info was missing or incorrect.\n\nThe program will now try to detect the layout of the\n"
      "graphics file. This may take a few seconds.",
      false);
  TGraphicsInfo& layout = *info;
  int64_t x = firstTile, first = 0, firstSize = 0, previousStart = 0;
  std::string firstName;
  uint16_t* previousCount = nullptr;
  bool found16 = false, found16M = false;
  for (const TTileKind& kind : BigTileKinds(*this, layout)) {
    // x carries over from one kind to the next, so a kind can only be found at or after the start
    // of the one before it.
    while (x <= lastTile && !CheckChunk(x, kind.bytes, false)) {
      ShowDetectionProgress("Looking for tiles:", x, lastTile + 1);
      ++x;
    }
    // The loop also ends when it runs out of tile chunks, so the size is tested again to tell a
    // find from that.
    if (!CheckChunk(x, kind.bytes, false)) continue;
    LogLine(std::string("First possible \"used\" Tile") + kind.name + " is stored in chunk " + N(x));
    // Only the first kind found is remembered; its chunk bounds the search for 8x8 tiles below.
    if (first == 0) {
      first = x;
      firstSize = kind.bytes;
      firstName = kind.name;
    }
    *kind.start = U16(x);
    // A kind's count is known only once the next kind is found. Tile16 found at chunk 100 and
    // Tile16M at 1500 give Tile16Count 1400, empty chunks in between included.
    if (previousCount) *previousCount = U16(x - previousStart);
    previousCount = kind.count;
    previousStart = x;
    found16 = found16 || kind.start == &layout.Tile16Start;
    found16M = found16M || kind.start == &layout.Tile16MStart;
  }
  // No further kind closes the last one, so it runs to the end of the tile chunks: from 1500 with
  // lastTile 2999 that is 1500 tiles.
  if (previousCount) *previousCount = U16(lastTile + 1 - previousStart);

  if (first != 0 && first == firstTile) {
    // No room for an 8x8 chunk before the first big tile: that chunk may hold all 8x8 tiles too.
    std::string name8;
    int64_t count = 0;
    // A 128-byte big tile would be four 8x8 tiles of 32 bytes. The masked size is tried only when
    // the unmasked one does not divide evenly.
    if (firstSize % T8S == 0) {
      count = firstSize / T8S;
      name8 = "8";
      layout.Tile8Start = U16(first);
      layout.Tile8Count = U16(count);
    } else if (firstSize % T8MS == 0) {
      count = firstSize / T8MS;
      name8 = "8M";
      layout.Tile8MStart = U16(first);
      layout.Tile8MCount = U16(count);
    }
    if (!name8.empty()) {
      LogLine("WARNING: Chunk " + N(first) + " could be a Tile" + firstName + " chunk or the Tile" + name8 +
              " chunk with " + N(count) + "tiles.");
      LogLine("  It will now be used as the Tile" + name8 + " AND as the first Tile" + firstName);
    }
  } else {
    // The limit is inclusive. Without any big tile the search covers all tile chunks.
    const int64_t limit = first != 0 ? first : lastTile;
    // The masked 8x8 tiles have a chunk of their own after the unmasked ones: 40 unmasked tiles and 32
    // masked ones expand to the same length, so searching the unmasked chunk again would take it twice.
    int64_t from = firstTile;
    for (auto [bytes, start, count] : {std::tuple{T8S, &layout.Tile8Start, &layout.Tile8Count},
                                       std::tuple{T8MS, &layout.Tile8MStart, &layout.Tile8MCount}}) {
      // If the unmasked tiles fit nowhere, from stays at firstTile and the masked ones are sought
      // in the same chunks.
      for (int64_t chunk = from; chunk <= limit; ++chunk) {
        ShowDetectionProgress("Looking for 8x8 tiles:", chunk, limit + 1);
        if (std::optional<int64_t> k = FirstFittingCount(chunk, bytes)) {
          *count = U16(*k);
          *start = U16(chunk);
          from = chunk + 1;
          break;
        }
      }
    }
  }

  // r is nonzero when either kind ends in a partial row.
  int32_t r = layout.Tile16MCount % ROW;
  if (r == 0) r = layout.Tile16Count % ROW;
  if (r != 0) {
    // With 1010 unmasked and 1006 masked tiles the sum 2016 is 112 full rows, but 1010 leaves 2
    // over. Those 2 move across: both counts become 1008 and Tile16MStart drops by 2.
    if ((layout.Tile16Count + layout.Tile16MCount) % ROW == 0) {
      // The last unmasked tiles of a row split between the kinds are the first masked ones.
      const uint16_t d = layout.Tile16Count % ROW;
      layout.Tile16Count = U16(layout.Tile16Count - d);
      layout.Tile16MStart = U16(layout.Tile16MStart - d);
      layout.Tile16MCount = U16(layout.Tile16MCount + d);
    }
    // The chunk after the masked tiles decides, once, whether their last row is filled up.
    const int64_t next = int64_t{layout.Tile16MStart} + layout.Tile16MCount;
    // next does not move inside the loop, so the count either stays or rises to the next full row:
    // 1000 becomes 1008. The remainder test is what ends the loop.
    while (layout.Tile16MCount % ROW != 0 && (CheckChunk(next, T16MS, false) || IsSparse(next))) {
      layout.Tile16MCount = U16(layout.Tile16MCount + 1);
    }
  }

  LogLine("Now using the following Tile values:");
  LogTileValues(layout);
  LogParagraph();
  layout.ExternStart = U16(lastTile + 1);
  layout.ExternCount = U16((head->EntryCount - 1) - layout.ExternStart);
  return found16 && found16M;
}

// Takes the first unbroken run of font chunks. FontStart and FontCount stay untouched when none is
// found.
void TEGAGraphReader::FindFonts(int64_t firstTile) {
  for (int64_t i = 0; i < head->EntryCount - 1; ++i) {
    // Fonts come before the tiles, so the scan gives up at the first tile chunk, or at any chunk
    // that fails the check for an explicit length.
    if ((firstTile != 0 && i >= firstTile) || !CheckChunk(i, -1, false)) return;
    if (!IsFontChunk(i)) continue;
    FontStart = static_cast<int32_t>(i);
    int64_t j = i + 1;
    while (IsFontChunk(j)) ++j;
    FontCount = static_cast<int32_t>(j - FontStart);
    LogLine("Fonts appear to start at chunk " + N(FontStart) + " (" + N(FontCount) + " font" +
            (FontCount == 1 ? "" : "s") + " total)");
    return;
  }
}

// Expands the chunk and reads count records one after another; they share one stream, so each call
// of readRecord must consume exactly its own record.
template <typename Record>
std::vector<std::shared_ptr<Record>> TEGAGraphReader::ReadTable(
    int64_t chunk, int64_t count,
    const std::function<std::shared_ptr<Record>(const StreamPtr&)>& readRecord) {
  // During Init the expansion comes from the probe; without one the chunk is expanded here.
  auto table = std::make_shared<std::vector<uint8_t>>(fProbe ? fProbe->Expansion(chunk, INT64_MAX)
                                                             : ExpandNormalChunk(chunk, INT64_MAX));
  auto stream = std::make_shared<TMemoryStream>(table);
  std::vector<std::shared_ptr<Record>> records;
  for (int64_t k = 0; k < count; ++k) records.push_back(readRecord(stream));
  return records;
}

// Record k must state the length of chunk start + k. An empty list matches at once, so a chunk too
// short for one record counts as a table of 0 images.
template <typename Record>
bool TEGAGraphReader::TableMatches(const std::vector<std::shared_ptr<Record>>& records, int64_t start) {
  for (size_t k = 0; k < records.size(); ++k) {
    if (ChunkLength(start + static_cast<int64_t>(k)) != records[k]->size) return false;
  }
  return true;
}

// Tries the given table first, then each chunk from searchFrom up to the fonts, and returns the
// chunk that matched. On failure records is left empty and the reader's own start and count are
// not written.
template <typename Record>
std::optional<int64_t> TEGAGraphReader::SearchTable(
    const TTableSearch& search, const std::function<std::shared_ptr<Record>(const StreamPtr&)>& readRecord,
    std::vector<std::shared_ptr<Record>>& records) {
  // These refer to the layout's own fields, so the values being tried are written straight into
  // it.
  uint16_t& table = *search.table;
  uint16_t& count = *search.count;
  uint16_t& start = *search.start;
  // Runs only on a match, when count and start already hold the accepted values. It passes them on
  // to the reader's fields and the chunk number to chunkArgument, from which the next search takes
  // its starting point.
  auto accept = [&](int64_t chunk, const std::string& heading) {
    LogLine(heading);
    LogLine(search.names[0] + N(count));
    LogLine(search.names[1] + N(start));
    LogLine(search.names[2] + N(chunk));
    table = U16(chunk);  // so that a saved layout names the table that was used
    *search.readerStart = start;
    *search.readerCount = count;
    *search.chunkArgument = static_cast<int32_t>(chunk);
    LogLine("Reading " + search.what + " info from chunk " + N(chunk));
    LogParagraph();
    return std::optional<int64_t>(chunk);
  };
  // The given values must agree with each other before the table is read: it lies below the fonts,
  // its images start where the previous kind ended, and its length yields the stated count.
  if (table < FontStart && count != 0 && start == U16(search.givenStart) &&
      ChunkLength(table) / search.recordBytes == count) {
    records = ReadTable<Record>(table, count, readRecord);
    if (TableMatches(records, start))
      return accept(table, search.what + " values from GFXINFO appear to be correct:");
  }
  for (int64_t x = search.searchFrom; x < FontStart; ++x) {
    if (x == search.skip) continue;
    start = U16(search.searchStart);
    // Bytes left over after the last whole record are ignored: 42 bytes of 4-byte records make 10.
    count = U16(ChunkLength(x) / search.recordBytes);
    records = ReadTable<Record>(x, count, readRecord);
    if (TableMatches(records, start))
      return accept(x, "These " + search.what + " values appear to be correct:");
  }
  records.clear();
  return std::nullopt;
}

// The three searches must run in this order, because each takes its expected start from the counts
// the earlier ones set. Fonts at chunks 3 and 4 put the pictures at 5; 10 pictures put the masked
// ones at 15, and 4 of those put the sprites at 19.
void TEGAGraphReader::FindTables(int32_t& picInfoChunk, int32_t& picMInfoChunk, int32_t& spriteInfoChunk) {
  TGraphicsInfo& layout = *info;
  const int64_t afterFonts = int64_t{FontStart} + FontCount;
  auto pictures = [this](uint8_t masked) {
    return std::function<PictureInfoPtr(const StreamPtr&)>(
        [this, masked](const StreamPtr& s) { return ReadPictureInfo(s, masked); });
  };
  SearchTable<TPictureInfo>({"Pic",
                             {"  numpics   = ", "  offpic    = ", "  offpicstr = "},
                             4,
                             &layout.PicInfo,
                             &layout.PicCount,
                             &layout.PicStart,
                             afterFonts,
                             afterFonts,
                             0,
                             -1,
                             &UnmaskStart,
                             &UnmaskCount,
                             &picInfoChunk},
                            pictures(0), UnmaskInfo);
  // Starts at the chunk that held the picture table, since this table is not sought before it.
  // Once the pictures were accepted, both expected starts name the same chunk.
  SearchTable<TPictureInfo>({"PicM",
                             {"  numpicm    = ", "  offpicm    = ", "  offpicmstr = "},
                             4,
                             &layout.PicMInfo,
                             &layout.PicMCount,
                             &layout.PicMStart,
                             int64_t{UnmaskStart} + UnmaskCount,
                             afterFonts + UnmaskCount,
                             picInfoChunk,
                             -1,
                             &MaskedStart,
                             &MaskedCount,
                             &picMInfoChunk},
                            pictures(1), MaskedInfo);
  // The masked pictures' table is passed over only if it held records; with a MaskedCount of 0 its
  // chunk is still tried as the sprite table.
  SearchTable<TSpriteInfo>(
      {"Sprite",
       {"  numsprites = ", "  offsprites = ", "  offsprstr  = "},
       18,
       &layout.SpriteInfo,
       &layout.SpriteCount,
       &layout.SpriteStart,
       int64_t{MaskedStart} + MaskedCount,
       afterFonts + UnmaskCount + MaskedCount,
       picMInfoChunk,
       MaskedCount != 0 ? picMInfoChunk : -1,
       &SpriteStart,
       &SpriteCount,
       &spriteInfoChunk},
      [this](const StreamPtr& s) { return ReadSpriteInfo(s); }, SpriteInfo);
}

}  // namespace zentrova
