/*
 * Decodes pictures, sprites, fonts and tiles from chunk archives and checks the pixels, the
 * exported files and the log. The ChunkImages tests share a fixture that opens a small generated
 * game through a reader; several of them then alter the reader's tables in place to imitate
 * damaged archives before they export or decode. The ChunkPixels tests need no game: they feed raw
 * bytes to the EGA, CGA and VGA readers and check decoding, coding back and tile columns in each
 * pixel format.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "base/file_system.hpp"
#include "graphics/chunk_archive.hpp"
#include "graphics/palettes.hpp"
#include "image/png.hpp"
#include "support/chunk_archive_builder.hpp"
#include "support/image_fixtures.hpp"
#include "support/log_capture.hpp"
#include "support/png_check.hpp"
#include "support/recording_channel.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

using testing::Bytes;

// Copies a rectangle of one-byte pixels row by row, so that one tile can be cut out of a column
// and compared with a plain list. Nothing is clipped: the rectangle must lie inside the bitmap.
std::vector<uint8_t> Column(const BitmapPtr& bitmap, int32_t x, int32_t width, int32_t fromRow,
                            int32_t rows) {
  std::vector<uint8_t> pixels;
  for (int32_t y = fromRow; y < fromRow + rows; ++y) {
    for (int32_t i = 0; i < width; ++i)
      pixels.push_back(bitmap->fPixels[static_cast<size_t>(y * bitmap->fWidth + x + i)]);
  }
  return pixels;
}

// Googletest builds a new fixture for each test, so changes to the reader's head, info or picture
// records do not reach the next one. The reader is declared last and thus destroyed first, while
// the channel it points to still exists.
class ChunkImages : public ::testing::Test {
 protected:
  void SetUp() override {
    reader = testing::OpenChunkArchive(game.archive, nullptr);
    // The channel has to be set before Init, because Init already reports a notice that the export
    // test counts.
    reader->SetUserChannel(&user);
    reader->Init(0, 1, 2);
  }
  testing::SmallChunkedGame game = testing::BuildSmallChunkedGame();
  testing::RecordingChannel user;
  testing::LogCapture log;
  std::shared_ptr<TEGAGraphReader> reader;
};

TEST_F(ChunkImages, PicturesSpritesAndTilesAreWhatTheChunksEncode) {
  struct Case {
    std::string name;
    BitmapPtr bitmap;
    size_t chunk;
  };
  // The third value is the chunk number, which also indexes the expected sizes and pixels. A
  // picture's own number differs from it: picture 0 is chunk 4, sprite 0 is chunk 7.
  for (const Case& c : std::vector<Case>{{"picture 0", reader->GetUnMaskedBitmap(0), 4},
                                         {"picture 1", reader->GetUnMaskedBitmap(1), 5},
                                         {"masked picture", reader->GetMaskedBitmap(0), 6},
                                         {"sprite 0", reader->GetSpriteBitmap(0), 7},
                                         {"sprite 1", reader->GetSpriteBM(1), 8},
                                         {"8x8 tiles", reader->GetTilesetBitmap(TILE8), 9},
                                         {"masked 8x8 tiles", reader->GetTilesetBitmap(TILE8M), 10}}) {
    ASSERT_TRUE(c.bitmap) << c.name;
    EXPECT_EQ(c.bitmap->fWidth, game.sizes[c.chunk].first) << c.name;
    EXPECT_EQ(c.bitmap->fHeight, game.sizes[c.chunk].second) << c.name;
    EXPECT_EQ(c.bitmap->fPixels, game.pixels[c.chunk]) << c.name;
  }
  BitmapPtr tiles = reader->GetTileBM();
  ASSERT_TRUE(tiles);
  EXPECT_EQ(tiles->fHeight, 18 * 16);
  // Each 16x16 tile has its own chunk, from 11 to 28, and takes 16 rows of the column. The empty
  // chunk still takes its rows, filled with 0, so later tiles keep their places.
  for (int32_t t = 0; t < 18; ++t) {
    const size_t chunk = static_cast<size_t>(11 + t);
    const Bytes expected =
        chunk == testing::SmallChunkedGame::EMPTY_TILE ? Bytes(256, 0) : game.pixels[chunk];
    EXPECT_EQ(Column(tiles, 0, 16, 16 * t, 16), expected) << "tile " << t;
  }
  EXPECT_EQ(tiles->fColorTable->size(), 16u) << "the first decoded tile's colours";
  EXPECT_EQ(reader->GetMaskedBitmap(0)->fColorTable->size(), 32u);
  // The game has two unmasked pictures, 0 and 1. An index past the end, a negative one or a tile
  // kind without a tileset gives a null bitmap, not an error.
  EXPECT_FALSE(reader->GetUnMaskedBitmap(2));
  EXPECT_FALSE(reader->GetSpriteBitmap(-1));
  EXPECT_FALSE(reader->GetTilesetBitmap(TILE32));
  EXPECT_FALSE(reader->GetTilesetBitmap(6));
  EXPECT_TRUE(reader->TileExists(TILE16, 0));
  // EMPTY_TILE is a chunk number; subtracting 11, the first tile's chunk, gives the tile's index.
  // Tile 18 in the next line is one past the last.
  EXPECT_FALSE(reader->TileExists(TILE16, testing::SmallChunkedGame::EMPTY_TILE - 11));
  EXPECT_FALSE(reader->TileExists(TILE16, 18));
  EXPECT_TRUE(reader->TileExists(TILE8M, 1));
}

TEST_F(ChunkImages, TheExportWritesEveryImageFontTilesetAndOtherChunk) {
  testing::TempDir out;
  std::vector<std::string> written;
  reader->OnFileExported = [&](const std::string& path, bool ok, const std::string&) {
    EXPECT_TRUE(ok) << path;
    written.push_back(FilePart(path));
  };
  reader->ExportAll(out.Path());
  // The comparison fixes the order of the files as well as their names. The extension of the
  // remaining chunks depends on their contents: 47 is text, 48 has a 0 byte and becomes BIN.
  EXPECT_EQ(written,
            (std::vector<std::string>{"UNMASKED 0 CHUNK 4.PNG", "UNMASKED 1 CHUNK 5.PNG",
                                      "MASKED 0 CHUNK 6.PNG", "SPRITE 0 CHUNK 7.PNG", "SPRITE 1 CHUNK 8.PNG",
                                      "FONT 0.BIN", "FONT 0.PNG", "TILE8.PNG", "TILE8M.PNG", "TILE16.PNG",
                                      "TILE16M.PNG", "CHUNK 47.TXT", "CHUNK 48.BIN"}));
  EXPECT_TRUE(user.said.size() == 1) << "only the detection notice; 18 tiles need no warning";
  const std::string text = "HELLO, WORLD\r\nA SECOND LINE\r\n";
  EXPECT_EQ(out.Read("CHUNK 47.TXT"), Bytes(text.begin(), text.end()));
  EXPECT_EQ(out.Read("CHUNK 48.BIN"), (Bytes{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(out.Read("FONT 0.BIN").size(), 770u + 16u);
  // The exported tileset is laid out 18 tiles to a row, so 18 tiles give 18 * 16 = 288 pixels by
  // 16, whereas GetTileBM returns the same tiles as one column 288 rows high.
  EXPECT_EQ(testing::PngFileSize(out.File("TILE16.PNG")), std::make_pair(int64_t{288}, int64_t{16}));
  EXPECT_EQ(testing::PngFileSize(out.File("FONT 0.PNG")), std::make_pair(int64_t{80}, int64_t{128}));
  // The skip leaves the test at this point, so checks that need no Python stand above it and run
  // everywhere.
  if (!testing::HavePython()) GTEST_SKIP() << "python3 is not available to check the pictures";
  for (const std::string& name : written) {
    if (ExtensionPart(name) != "PNG") continue;
    std::vector<std::string> decoded = testing::DecodePng(out.File(name));
    // A decoded picture yields three strings, the last being its samples separated by spaces. Any
    // other count is a failure, with the first string as the reason.
    ASSERT_EQ(decoded.size(), 3u) << name << ": " << (decoded.empty() ? "" : decoded[0]);
  }
  std::vector<std::string> picture = testing::DecodePng(out.File("UNMASKED 0 CHUNK 4.PNG"));
  std::string samples;
  for (uint8_t p : game.pixels[4]) samples += (samples.empty() ? "" : " ") + std::to_string(p);
  EXPECT_EQ(picture[2], samples);
}

TEST_F(ChunkImages, ChunksWithoutStoredBytesWriteNothing) {
  // A head that repeats an offset gives chunks of no stored bytes: thousands of such entries once
  // became as many empty files.
  reader->head->Offsets[48] = reader->head->Offsets[47];
  // The size has to be added before the next line clears it. Chunk 48 now starts with the text's
  // stored bytes and expands to that text, which is why it is expected as TXT and no longer as
  // BIN.
  reader->head->Sizes[48] += reader->head->Sizes[47];
  reader->head->Sizes[47] = 0;
  testing::TempDir out;
  reader->ExportAll(out.Path());
  EXPECT_FALSE(std::filesystem::exists(out.File("CHUNK 47.TXT")));
  EXPECT_TRUE(std::filesystem::exists(out.File("CHUNK 48.TXT"))) << "the chunk that holds the bytes";
}

TEST_F(ChunkImages, ChunksOverlappingTheOnesBeforeThemAreLeftOut) {
  // A chunk claiming the whole file again: with thousands of such entries each would be expanded anew.
  reader->head->Sizes[48] = static_cast<int32_t>(reader->GraphicsSize());
  testing::TempDir out;
  reader->ExportAll(out.Path());
  EXPECT_TRUE(std::filesystem::exists(out.File("CHUNK 47.TXT")));
  EXPECT_FALSE(std::filesystem::exists(out.File("CHUNK 48.BIN")));
  EXPECT_TRUE(log.Contains("WARNING: Chunks 48 and on overlap the chunks before them; they are left out."));
}

TEST_F(ChunkImages, Sixteen16TilesetsNotInRowsOf18StayOneColumnAfterAWarning) {
  // 36 tiles fill two rows of 18, giving 288 x 32. 38 leave a remainder of 2, so they stay a
  // single column of 38 * 16 = 608 rows.
  for (auto [count, size] : {std::pair{36, std::pair<int64_t, int64_t>{288, 32}},
                             std::pair{38, std::pair<int64_t, int64_t>{16, 608}}}) {
    // A fresh channel in each pass keeps the notice from Init and the messages of the pass before
    // out of the count.
    testing::RecordingChannel warned;
    reader->SetUserChannel(&warned);
    reader->info->Tile16Count = static_cast<uint16_t>(count);
    reader->info->Tile16MCount = 0;
    // 38 tiles starting at chunk 11 reach up to chunk 48, so the other chunks may begin only at
    // 49. The masked count is cleared so that no second tileset can warn.
    reader->info->ExternStart = 49;
    testing::TempDir out;
    reader->ExportAll(out.Path());
    EXPECT_EQ(testing::PngFileSize(out.File("TILE16.PNG")), size) << count;
    EXPECT_EQ(warned.said.size(), count % 18 == 0 ? 0u : 1u) << count;
    if (!warned.said.empty()) {
      EXPECT_EQ(warned.said[0].text, "WARNING: Tile16 <> 0 (mod 18)");
    }
  }
}

TEST_F(ChunkImages, ARecordLargerThanItsChunkCouldHoldLeavesThePictureOut) {
  reader->UnmaskInfo[0]->Width = 65535;
  reader->UnmaskInfo[0]->Height = 65535;
  reader->UnmaskInfo[0]->size = -4;  // what 65535 * 65535 * 4 gives in 32 bits
  // The limit must come from what the chunk can hold, as the negative size would pass a plain "too
  // large" test. The picture is refused with a null bitmap and a log line.
  EXPECT_FALSE(reader->GetUnMaskedBitmap(0));
  EXPECT_TRUE(log.Contains("WARNING: Chunk 4 cannot hold its 65535 x 65535 image; it is left out."));
  // A record that is only moderately too large is still decoded: 32 bytes are asked of a chunk
  // holding 16, and the image keeps the height of the record.
  reader->UnmaskInfo[1]->Height = 8;  // twice what the chunk holds: the missing rows read as 0
  reader->UnmaskInfo[1]->size = 32;
  BitmapPtr longer = reader->GetUnMaskedBitmap(1);
  ASSERT_TRUE(longer);
  EXPECT_EQ(longer->fHeight, 8);
}

TEST(ChunkPixels, EachReaderDecodesItsOwnPixelFormat) {
  TEGAGraphReader ega;
  Bytes tile(160, 0);
  std::fill(tile.begin(), tile.begin() + 32, 0xFF);  // the mask plane all ones, colours all zero
  // Width 2 counts bytes, so the tile is 16 pixels wide and each of its five planes has 2 * 16 =
  // 32 bytes. The mask plane comes first and supplies bit 4 of the pixel, so set mask bits over
  // colour 0 give 16.
  BitmapPtr masked = ega.RawToBitmap(testing::BytesStream(tile), 3, 2, 16, 0);
  EXPECT_EQ(masked->fPixels, Bytes(256, 16));
  EXPECT_EQ((*masked->fColorTable)[16], 0u) << "fully transparent";

  TCGAGraphReader cga;
  Bytes cgaTile(32, 0);
  // A plane of 2 * 8 bytes comes before the second one at 16. 192 is 11 00 00 00 and 85 is 01 01
  // 01 01 in pairs of bits; the first plane counts four times, so the pixels are 3 * 4 + 1 = 13,
  // then 1, 1, 1.
  cgaTile[0] = 192;
  cgaTile[16] = 85;
  BitmapPtr cgaBitmap = cga.RawToBitmap(testing::BytesStream(cgaTile), 1, 2, 8, 0);
  EXPECT_EQ(Bytes(cgaBitmap->fPixels.begin(), cgaBitmap->fPixels.begin() + 4), (Bytes{13, 1, 1, 1}));
  EXPECT_EQ(cgaBitmap->fColorTable->size(), 16u);

  TVGAGraphReader vga;
  // Width 6: two bytes per plane row; planes 2 and 3 drop their second byte.
  Bytes vgaImage{10, 14, 11, 15, 12, 99, 13, 99};
  BitmapPtr vgaBitmap = vga.RawToBitmap(testing::BytesStream(vgaImage), 0, 6, 1, 0);
  // Pixel x comes from plane x % 4, byte x / 4. Pixels 4 and 5 are thus the second bytes of planes
  // 0 and 1, and the two 99s are never shown.
  EXPECT_EQ(vgaBitmap->fPixels, (Bytes{10, 11, 12, 13, 14, 15}));
  EXPECT_FALSE(vga.RawToBitmap(nullptr, 0, 6, 1, 0));

  // Eight bytes are needed and one is given. It is row 0 of plane 0, which sets bit 0, so the
  // first eight pixels are 1 and the second row is 0.
  BitmapPtr shortData = ega.RawToBitmap(testing::BytesStream(Bytes{0xFF}), 0, 1, 2, 0);
  EXPECT_EQ(shortData->fPixels, (Bytes{1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}))
      << "missing bytes read as 0";
}

// Every stored byte of every format comes back from the image it decodes to (a VGA row's byte past
// the row's end holds nothing and comes back as 0).
TEST(ChunkPixels, EachReaderCodesItsImagesBackToTheBytesTheyCameFrom) {
  TEGAGraphReader ega;
  TCGAGraphReader cga;
  TVGAGraphReader vga;
  struct Case {
    const char* name;
    TEGAGraphReader& reader;
    uint8_t flags;
    int32_t width, height;  // as RawToBitmap takes them
    size_t bytes;
  };
  // The byte counts are width * height * planes, with widths in bytes for EGA and CGA. VGA widths
  // are in pixels: 8 pixels take 2 bytes in each of 4 planes, and being a multiple of 4 they leave
  // no unused byte.
  const Case cases[] = {
      {"EGA", ega, 0, 3, 5, 4 * 15},       {"EGA masked", ega, 3, 2, 4, 5 * 8}, {"CGA", cga, 0, 2, 3, 6},
      {"CGA masked", cga, 1, 3, 2, 2 * 6}, {"VGA", vga, 0, 8, 3, 4 * 2 * 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes stored(c.bytes);
    // As 37 is odd, the values do not repeat within 256 bytes, so a swapped or misplaced byte
    // cannot go unnoticed in these short images.
    for (size_t i = 0; i < stored.size(); ++i) stored[i] = static_cast<uint8_t>(i * 37 + 11);
    BitmapPtr image = c.reader.RawToBitmap(testing::BytesStream(stored), c.flags, c.width, c.height, 0);
    EXPECT_EQ(c.reader.BitmapToRaw(*image, c.flags), stored);
  }
  BitmapPtr six = vga.RawToBitmap(testing::BytesStream(Bytes{10, 14, 11, 15, 12, 99, 13, 99}), 0, 6, 1, 0);
  EXPECT_EQ(vga.BitmapToRaw(*six, 0), (Bytes{10, 14, 11, 15, 12, 0, 13, 0}));
}

// A column of tiles holds each tile as its bytes decode to a picture of one tile, in every pixel
// format: the 8x8 tiles that share a chunk, an empty chunk (a tile of 0) and a chunk that expands
// short at the end of the file (its missing bytes read as 0).
TEST(ChunkPixels, EachReadersTilesAreTheirChunksDecodedOneByOne) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<TEGAGraphReader>()> make;
  };
  const Case cases[] = {{"EGA", [] { return std::make_shared<TEGAGraphReader>(); }},
                        {"CGA", [] { return std::make_shared<TCGAGraphReader>(); }},
                        {"VGA", [] { return std::make_shared<TVGAGraphReader>(); }}};
  // A different seed for each chunk makes the contents differ, so a tile taken from the wrong
  // chunk fails the comparison.
  auto bytes = [](int64_t count, uint32_t seed) {
    Bytes b(static_cast<size_t>(count));
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * seed + i / 3);
    return b;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::shared_ptr<TEGAGraphReader> reader = c.make();
    const TChunkFormat& f = reader->Format();
    testing::ChunkArchiveBuilder b;
    b.AddTile(bytes(3 * f.T8S, 7));    // chunk 0: three 8x8 tiles
    b.AddTile(bytes(2 * f.T8MS, 11));  // 1: two masked ones
    b.AddTile(bytes(f.T16S, 13));      // 2 to 4: 16x16 tiles, the second empty
    b.AddEmpty();
    b.AddTile(bytes(f.T16S, 17));
    b.AddTile(bytes(f.T16MS, 19));  // 5 and 6: masked ones, the last short
    b.AddTile(bytes(f.T16MS / 2, 23));
    // The starts repeat the order of the Add calls above, so the two have to be changed together.
    // Designated initializers must also follow the order in which the fields are declared.
    testing::OpenChunkArchive(*reader, b.Build(),
                              std::make_shared<TGraphicsInfo>(TGraphicsInfo{.Tile8Count = 3,
                                                                            .Tile8MCount = 2,
                                                                            .Tile16Count = 3,
                                                                            .Tile16MCount = 2,
                                                                            .Tile8MStart = 1,
                                                                            .Tile16Start = 2,
                                                                            .Tile16MStart = 5}));
    for (uint8_t kind : {TILE8, TILE8M, TILE16, TILE16M}) {
      const TTileRun run = *reader->TileRun(kind);
      BitmapPtr tiles = reader->GetTilesetBitmap(kind);
      ASSERT_TRUE(tiles) << int{kind};
      for (int64_t t = 0; t < run.count; ++t) {
        const bool shared = kind <= TILE8M;
        // The 8x8 tiles of a kind lie one after another in a single chunk, so tile t begins at t *
        // size / count: tile 2 of 3 starts two thirds in. A 16x16 tile has a chunk to itself and
        // starts at 0.
        const int64_t chunk = shared ? run.start : run.start + t;
        const int64_t size = reader->TileChunkBytes(chunk);
        BitmapPtr tile =
            reader->RawToBitmap(testing::BytesStream(reader->ExpandTileChunk(chunk, size)), run.flags,
                                run.edge / f.PPB, run.edge, shared ? t * size / run.count : 0);
        EXPECT_EQ(Column(tiles, 0, run.edge, static_cast<int32_t>(t * run.edge), run.edge), tile->fPixels)
            << "kind " << int{kind} << ", tile " << t;
        EXPECT_EQ(*tiles->fColorTable, *tile->fColorTable) << int{kind};
      }
    }
  }
}

TEST(ChunkPixels, TextDataIsPrintableBytesTabsAndLineEnds) {
  // 26 and 200 count as text too, and so does empty data; a single 0 byte is enough to rule it
  // out. A file that cannot be opened is not text.
  EXPECT_TRUE(IsTextData(testing::BytesStream(Bytes{'A', 9, 10, 13, 26, 200})));
  EXPECT_TRUE(IsTextData(testing::BytesStream(Bytes{})));
  EXPECT_FALSE(IsTextData(testing::BytesStream(Bytes{'A', 0})));
  EXPECT_FALSE(IsTextData("/no/such/file"));
}

}  // namespace
}  // namespace zentrova
