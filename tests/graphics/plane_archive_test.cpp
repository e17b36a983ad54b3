/*
 * Feeds hand-built header, tile and sprite bytes to the Rover graphics reader and its Ninja and
 * Dave 2 variants, then checks the decoded fields, bitmaps, log lines and exported pictures. Input
 * arrives either as memory streams passed straight to one Read method, or by file name through a
 * global redirection hook that a scoped fixture installs and restores. The header supplies the
 * sprite entries whose offsets are later moved when several sprite files are joined into one set
 * of five planes, so it has to be read before them. Pixel values are the plane bits added up:
 * planes 0 to 3 give 1, 2, 4 and 8, and the sprite mask plane gives 16.
 */
#include "graphics/plane_archive.hpp"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "graphics/palettes.hpp"
#include "image/png.hpp"
#include "streams/file_redirect.hpp"
#include "streams/memory_stream.hpp"
#include "support/archive_exports.hpp"
#include "support/byte_fixtures.hpp"
#include "support/huffman_encoder.hpp"
#include "support/image_fixtures.hpp"
#include "support/log_capture.hpp"
#include "support/rle_encoder.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

using Bytes = std::vector<uint8_t>;

using testing::BytesStream;
using testing::Put16;
using testing::Put32;
using testing::PutText;

// An EGAHEAD of this family with its counts in the first place (34 and 40) and the tables right
// after the 46 fixed bytes, so that the counts agree with the tables' sizes.
struct RoverHead {
  int32_t latchPlane = 0;
  uint16_t numFont = 0;
  int32_t fontOff = 0;
  int32_t picsOff = 0;
  int32_t spritesOff = 0;
  // The entries hold offsets within their own sprite file, as the header stores them; the reader
  // moves them when it joins the files.
  std::vector<TPicEntry> pics = {};
  std::vector<TSpriteEntry> sprites = {};

  // Lays out 46 fixed bytes, then 16 bytes per picture and 128 per sprite. With one picture and
  // two sprites the sprite table starts at 62 and the header is 46 + 16 + 256 = 318 bytes long.
  // The table positions at 8 and 12 are what the counts are checked against, so they are derived
  // from the vectors and not given by the caller.
  Bytes Build() const {
    const size_t picStart = 46;
    const size_t spriteStart = picStart + 16 * pics.size();
    Bytes b(spriteStart + 128 * sprites.size(), 0);
    Put32(b, 0, static_cast<uint32_t>(latchPlane));
    Put32(b, 4, 0x7777);  // the sprite plane size the sprite files replace
    Put32(b, 8, picStart);
    Put32(b, 12, static_cast<uint32_t>(spriteStart));
    Put16(b, 16, numFont);
    Put32(b, 18, static_cast<uint32_t>(fontOff));
    Put16(b, 28, 0x5555);  // the latch header's tile count: not read here
    Put16(b, 34, static_cast<uint32_t>(pics.size()));
    Put32(b, 36, static_cast<uint32_t>(picsOff));
    Put16(b, 40, static_cast<uint32_t>(sprites.size()));
    Put32(b, 42, static_cast<uint32_t>(spritesOff));
    for (size_t i = 0; i < pics.size(); ++i) {
      size_t at = picStart + 16 * i;
      Put16(b, at, pics[i].Width);
      Put16(b, at + 2, pics[i].Height);
      Put32(b, at + 4, static_cast<uint32_t>(pics[i].Offset));
      PutText(b, at + 8, pics[i].Name);
    }
    for (size_t i = 0; i < sprites.size(); ++i) {
      // A sprite offset is stored as a remainder below 16 and a number of 16-byte paragraphs: 300
      // (0x12C) becomes 12 and 18, and 18 * 16 + 12 is 300 again.
      size_t at = spriteStart + 128 * i;
      Put16(b, at, sprites[i].Width);
      Put16(b, at + 2, sprites[i].Height);
      Put16(b, at + 4, static_cast<uint32_t>(sprites[i].Offset) & 0xF);  // low part
      Put16(b, at + 6, static_cast<uint32_t>(sprites[i].Offset) >> 4);   // paragraphs
      PutText(b, at + 16, sprites[i].Name);
    }
    return b;
  }
};

// A decoded sprite file: the plane size, then five planes, plane p filled by fill(p, k).
Bytes SpritePlanes(uint16_t planeSize, const std::function<uint8_t(int p, int k)>& fill) {
  // The plane size goes in low byte first, so the result is 2 + 5 * planeSize bytes long. Planes 0
  // to 3 carry colour and plane 4 the mask. A test that wants a damaged file cuts or extends this
  // result.
  Bytes b = {static_cast<uint8_t>(planeSize), static_cast<uint8_t>(planeSize >> 8)};
  for (int p = 0; p < 5; ++p)
    for (int k = 0; k < planeSize; ++k) b.push_back(fill(p, k));
  return b;
}

// Serves game files from memory through the redirection hook and records every name asked for.
class GameFiles {
 public:
  // The current hook is saved in the initialiser list, before the body replaces it. The new hook
  // captures this object's address, so the object must stay where it is until the destructor puts
  // the old hook back.
  GameFiles() : fPrevious(FileRedirectHook()) {
    FileRedirectHook() = [this](const std::string& path) -> StreamPtr {
      // The name is noted before the lookup, so asked also lists files that are not there, in the
      // order in which they were requested.
      asked.push_back(path);
      auto it = files.find(path);
      return it == files.end() ? nullptr : BytesStream(it->second);
    };
  }
  ~GameFiles() { FileRedirectHook() = fPrevious; }

  // Keys must equal the requested path character for character, including the double slash that
  // appears when the directory argument already ends in one.
  std::map<std::string, Bytes> files;
  std::vector<std::string> asked;

 private:
  TFileRedirectHook fPrevious;
};

// Pixel number e*e*t + 8k + b gets bit p from bit b (from the top) of byte k of plane p of tile t.
Bytes ReferenceTiles(const Bytes& data, int e) {
  // A plane of one tile has one bit a pixel: 32 bytes for e = 16, 128 for e = 32. Four planes make
  // a tile of 128 or 512 bytes, and the division drops a partial tile at the end.
  const size_t plane = static_cast<size_t>(e * e / 8);
  const size_t tiles = data.size() / (4 * plane);
  Bytes pixels(tiles * static_cast<size_t>(e * e), 0);
  size_t at = 0;
  // The position runs straight through the data, as the planes of a tile follow one another. For e
  // = 16, bit 0x40 in byte 3 of plane 2 of tile 0 adds 4 to pixel 8 * 3 + 1 = 25, which is row 1,
  // column 9. This slow walk serves as an independent check on the reader's own decoding.
  for (size_t t = 0; t < tiles; ++t)
    for (int p = 0; p < 4; ++p)
      for (size_t k = 0; k < plane; ++k, ++at)
        for (int b = 0; b < 8; ++b)
          if (data[at] & (0x80 >> b))
            pixels[t * static_cast<size_t>(e * e) + 8 * k + static_cast<size_t>(b)] |= 1 << p;
  return pixels;
}

// The expected counts come from the gaps between the tables: (164 - 100) / 16 = 4 pictures and
// (420 - 164) / 128 = 2 sprites. The first place has its counts at 34 and 40, the second at 40 and
// 46, so the word at 40 is a sprite count in one reading and a picture count in the other.
TEST(PlaneArchive, HeaderCountsInEitherPlace) {
  // Picture table at 100, sprite table at 164, 420 bytes: 4 pictures and 2 sprites are expected.
  auto build = [](uint16_t at34, uint16_t at40, uint16_t at46) {
    Bytes b(420, 0);
    Put32(b, 0, 64);  // latch plane size
    Put32(b, 8, 100);
    Put32(b, 12, 164);
    Put16(b, 16, 96);  // font glyphs
    Put32(b, 18, 0x20);
    Put16(b, 34, at34);
    Put32(b, 36, 0x1111);
    Put16(b, 40, at40);
    Put32(b, 42, 0x2222);  // in the second place: the picture offset, 0x2222 | 0x3333 << 16
    // Overwrites the upper half of the 32-bit value just stored at 42, so this must come after it.
    // Read as one field, the four bytes give 0x33332222.
    Put16(b, 44, 0x3333);
    Put16(b, 46, at46);
    Put32(b, 48, 0x4444);
    for (int i = 0; i < 4; ++i) PutText(b, 100 + 16 * i + 8, "PIC" + std::to_string(i));
    for (int i = 0; i < 2; ++i) PutText(b, 164 + 128 * i + 16, "SPRITE" + std::to_string(i));
    return b;
  };
  struct Case {
    const char* name;
    Bytes header;
    uint16_t numPics;
    int32_t picsOff;
    uint16_t numSprites;
    int32_t spritesOff;
  };
  // The first place is taken when both of its counts agree. In the third case its sprite count of
  // 2 is right but its picture count of 3 is not, so the second place is used and the word at 40
  // gives 2 pictures.
  const Case cases[] = {
      {"first place", build(4, 2, 0), 4, 0x1111, 2, 0x33332222},
      {"second place", build(9, 4, 2), 4, 0x33332222, 2, 0x4444},
      {"only the sprite count agrees", build(3, 2, 2), 2, 0x33332222, 2, 0x4444},
  };
  for (const Case& c : cases) {
    testing::LogCapture log;
    TRoverGraphicsReader reader;
    reader.NumTiles = 7;  // from the tile file: the header leaves it alone
    reader.ReadHeader(BytesStream(c.header));
    EXPECT_EQ(reader.LatchPlaneSize, 64) << c.name;
    EXPECT_EQ(reader.NumFont, 96) << c.name;
    EXPECT_EQ(reader.FontOff, 0x20) << c.name;
    EXPECT_EQ(reader.NumPics, c.numPics) << c.name;
    EXPECT_EQ(reader.PicsOff, c.picsOff) << c.name;
    EXPECT_EQ(reader.NumSprites, c.numSprites) << c.name;
    EXPECT_EQ(reader.SpritesOff, c.spritesOff) << c.name;
    EXPECT_EQ(reader.Compression, 0) << c.name;
    EXPECT_EQ(reader.NumTiles, 7) << c.name;
    ASSERT_EQ(reader.PicEntries.size(), c.numPics) << c.name;
    EXPECT_EQ(reader.PicEntries.back().Name, "PIC" + std::to_string(c.numPics - 1)) << c.name;
    ASSERT_EQ(reader.SpriteEntries.size(), 2u) << c.name;
    EXPECT_EQ(reader.SpriteEntries[1].Name, "SPRITE1") << c.name;
    // Two pictures where the table has room for four are accepted without a warning.
    EXPECT_TRUE(log.Lines().empty()) << log.Text();
  }

  // Neither place agrees: the second is taken, and counts beyond the tables are cut.
  testing::LogCapture log;
  TRoverGraphicsReader reader;
  // The limit for both tables is the end of the file, not the start of the next table: 100 + 9 *
  // 16 = 244 lies inside the 420 bytes although it runs into the sprite table. Nine sprites would
  // need 1152 bytes from 164, and 256 are there.
  reader.ReadHeader(BytesStream(build(9, 9, 9)));
  EXPECT_EQ(reader.NumPics, 9);  // 9 pictures of 16 bytes fit before the end of the file
  EXPECT_EQ(reader.NumSprites, 2);
  EXPECT_EQ(log.Lines(),
            std::vector<std::string>{"WARNING: Graphics header holds only 2 of 9 sprite entries."});
}

TEST(PlaneArchive, CutOffHeaderChangesNothing) {
  Bytes header = RoverHead{.latchPlane = 5}.Build();
  // The empty header is just 46 bytes long, so it is padded with zeros to let both shorter lengths
  // be sliced from it.
  header.resize(60);
  struct Case {
    const char* name;
    size_t length;
  };
  // 46 bytes hold the first place; a header whose counts are wrong needs 52.
  Put16(header, 34, 1);
  for (const Case& c : {Case{"inside the fixed fields", 30}, Case{"before the second place ends", 50}}) {
    testing::LogCapture log;
    TRoverGraphicsReader reader;
    // A value unlike the 5 in the header, so that a field stored before the length check failed
    // would show.
    reader.LatchPlaneSize = 9;
    reader.ReadHeader(BytesStream(Bytes(header.begin(), header.begin() + static_cast<ptrdiff_t>(c.length))));
    EXPECT_EQ(reader.LatchPlaneSize, 9) << c.name;
    EXPECT_EQ(log.Lines(),
              std::vector<std::string>{"ERROR: Graphics header ends before its fields are complete."})
        << c.name;
  }
}

TEST(PlaneArchive, TileFiles) {
  // A fixed seed gives the same bytes on each run, and random contents make a swapped plane, row
  // or bit very unlikely to go unnoticed.
  std::mt19937 random(7);
  Bytes tiles(1000), bigTiles(3 * 512 + 100);
  for (uint8_t& b : tiles) b = static_cast<uint8_t>(random());
  for (uint8_t& b : bigTiles) b = static_cast<uint8_t>(random());
  TRoverGraphicsReader reader;
  reader.ReadTiles(BytesStream(tiles));
  reader.ReadTile32s(BytesStream(bigTiles));
  EXPECT_EQ(reader.NumTiles, 7) << "the last 104 bytes are no whole tile";
  // The 104 bytes left over after 7 * 128 stay in the stored data; they are merely not counted or
  // drawn.
  EXPECT_EQ(reader.TileData, tiles);
  EXPECT_EQ(reader.NumTile32s, 3);

  BitmapPtr small = reader.GetTileBM();
  ASSERT_EQ(small->fWidth, 16);
  ASSERT_EQ(small->fHeight, 7 * 16);
  EXPECT_EQ(small->fColorTable, reader.palette);
  EXPECT_EQ(small->fPixels, ReferenceTiles(Bytes(tiles.begin(), tiles.begin() + 7 * 128), 16));
  BitmapPtr big = reader.GetTile32BM();
  ASSERT_EQ(big->fWidth, 32);
  ASSERT_EQ(big->fHeight, 3 * 32);
  EXPECT_EQ(big->fPixels, ReferenceTiles(Bytes(bigTiles.begin(), bigTiles.begin() + 3 * 512), 32));

  // One set bit, worked out by hand: tile 1 of the big tiles, plane 2, byte 5 = row 1, pixels 8-15.
  Bytes one(2 * 512, 0);
  // A 32-pixel row takes 4 bytes in a plane, so byte 5 is the second byte of row 1. Bit 0x20 is
  // the third from the top, hence column 8 + 2, and plane 2 gives the value 4.
  one[512 + 2 * 128 + 5] = 0x20;
  // Reading again on the same reader replaces the earlier three tiles: the count of zero pixels
  // below covers two tiles and leaves room for one set pixel.
  reader.ReadTile32s(BytesStream(one));
  big = reader.GetTile32BM();
  EXPECT_EQ(big->fPixels[(32 + 1) * 32 + 8 + 2], 4);
  EXPECT_EQ(std::count(big->fPixels.begin(), big->fPixels.end(), 0), 2 * 32 * 32 - 1);

  // Missing files: no tiles, a column of no rows.
  testing::TempDir dir;
  TRoverGraphicsReader none;
  none.ReadTiles(dir.File("EGATILES.ROV"));
  none.ReadTile32s(dir.File("EGABTILE.ROV"));
  EXPECT_EQ(none.GetTileBM()->fWidth, 16);
  EXPECT_EQ(none.GetTileBM()->fHeight, 0);
  EXPECT_EQ(none.GetTile32BM()->fWidth, 32);
  EXPECT_EQ(none.GetTile32BM()->fHeight, 0);
}

TEST(PlaneArchive, TileCountStopsAtSixteenBits) {
  testing::LogCapture log;
  TRoverGraphicsReader reader;
  // Room for 65536 whole tiles, one more than a 16-bit count can hold. Here the stored data is cut
  // along with the count, so the two still match.
  reader.ReadTiles(BytesStream(Bytes(65536 * 128 + 5, 0x11)));
  EXPECT_EQ(reader.NumTiles, 65535);
  EXPECT_EQ(reader.TileData.size(), 65535u * 128);
  EXPECT_EQ(log.Lines(),
            std::vector<std::string>{"WARNING: EGATILES holds more than 65535 tiles; the rest is left out."});
}

// Joining works plane by plane, not file by file: plane 0 of both files comes first, then plane 1
// of both, and so on. A sprite from the second file therefore moves by the plane size of the
// first, 300, and its bytes in the other planes lie at multiples of the joined size, 500.
TEST(PlaneArchive, SpritePlanesJoinedAndOffsetsMoved) {
  TRoverGraphicsReader reader;
  reader.NumSprites = 4;
  reader.SpriteEntries.resize(4);
  const int32_t offsets[] = {0, 40, 0, 80};  // the third sprite starts the second file
  for (int i = 0; i < 4; ++i) reader.SpriteEntries[static_cast<size_t>(i)].Offset = offsets[i];
  auto first = BytesStream(SpritePlanes(300, [](int p, int) { return static_cast<uint8_t>(p); }));
  // The last byte of each plane is one higher than the rest, which would reveal a plane copied one
  // byte short or shifted.
  auto second =
      BytesStream(SpritePlanes(200, [](int p, int k) { return static_cast<uint8_t>(10 + p + (k == 199)); }));
  testing::LogCapture log;
  reader.ReadSpriteData({first, second});
  EXPECT_EQ(reader.SpritePlaneSize, 500);
  ASSERT_EQ(reader.SpriteData.size(), 2500u);
  for (int p = 0; p < 5; ++p) {
    const size_t plane = static_cast<size_t>(500 * p);
    EXPECT_EQ(reader.SpriteData[plane], p);
    EXPECT_EQ(reader.SpriteData[plane + 299], p);
    EXPECT_EQ(reader.SpriteData[plane + 300], 10 + p);
    EXPECT_EQ(reader.SpriteData[plane + 499], 11 + p);
  }
  std::vector<int32_t> moved;
  for (const TSpriteEntry& s : reader.SpriteEntries) moved.push_back(s.Offset);
  EXPECT_EQ(moved, (std::vector<int32_t>{0, 40, 300, 380}));
  EXPECT_EQ(first->Pos(), -1) << "closed";
  EXPECT_EQ(second->Pos(), -1) << "closed";
  EXPECT_TRUE(log.Lines().empty()) << log.Text();
}

// Four files and four sprites: the offsets 0, 2, 0, 0 form three groups, each opened by a 0. The
// fourth file has no group left to take.
TEST(PlaneArchive, SpriteFilesMissingShortOrLong) {
  // A missing file (null) still takes its group of sprites; it adds nothing to the planes.
  TRoverGraphicsReader reader;
  reader.NumSprites = 4;
  reader.SpriteEntries.resize(4);
  reader.SpriteEntries[1].Offset = 2;
  Bytes longer = SpritePlanes(4, [](int p, int) { return static_cast<uint8_t>(p + 1); });
  longer.insert(longer.end(), 50, 0xEE);  // more than its planes: not reported
  Bytes shorter = SpritePlanes(10, [](int p, int) { return static_cast<uint8_t>(0x20 + p); });
  shorter.resize(2 + 23);  // planes 0 and 1, and 3 bytes of plane 2
  testing::LogCapture log;
  // The names serve the log messages. The last file is a single byte, too short for the two-byte
  // plane size, so it counts as holding no planes, while the null file passes without a message.
  reader.ReadSpriteData({BytesStream(longer), nullptr, BytesStream(shorter), BytesStream({7})},
                        {"S_ONE", "S_TWO", "S_THREE", "S_FOUR"});
  // 4 from the first file and 10 from the third. The size announced by the short file counts in
  // full, and the plane bytes it lacks read as 0.
  EXPECT_EQ(reader.SpritePlaneSize, 14);
  auto plane = [&](int p) {
    return Bytes(reader.SpriteData.begin() + 14 * p, reader.SpriteData.begin() + 14 * p + 14);
  };
  const uint8_t a = 0x20, b = 0x21, c = 0x22;
  EXPECT_EQ(plane(0), (Bytes{1, 1, 1, 1, a, a, a, a, a, a, a, a, a, a}));
  EXPECT_EQ(plane(1), (Bytes{2, 2, 2, 2, b, b, b, b, b, b, b, b, b, b}));
  EXPECT_EQ(plane(2), (Bytes{3, 3, 3, 3, c, c, c, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(plane(4), (Bytes{5, 5, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  std::vector<int32_t> moved;
  for (const TSpriteEntry& s : reader.SpriteEntries) moved.push_back(s.Offset);
  // The base is 4 for both later groups, since the missing file between them adds nothing to it.
  EXPECT_EQ(moved, (std::vector<int32_t>{0, 2, 4, 4})) << "groups: {0, 1}, {2} missing, {3}";
  // S_FOUR is reported ahead of S_THREE although it comes later in the list: the plane sizes of
  // the files are gathered first, because the joined size must be known before plane bytes can be
  // placed.
  EXPECT_EQ(log.Lines(),
            (std::vector<std::string>{"WARNING: Sprite file S_FOUR holds no sprite planes.",
                                      "WARNING: Sprite file S_THREE ends after 23 of its 50 plane bytes."}));
}

TEST(PlaneArchive, RoverGameThroughItsFiles) {
  // Sprite 0 (8 x 2) in S_PLAY, sprite 1 (8 x 1) the first of S_DEMO.
  RoverHead head{.latchPlane = 8, .numFont = 1, .fontOff = 0};
  head.pics = {TPicEntry{1, 2, 6, "LOGO"}};
  head.sprites = {TSpriteEntry{1, 2, 0, 0, "PLAYER", 0}, TSpriteEntry{1, 1, 0, 0, "DEMO", 0}};
  Bytes latch(32, 0);
  latch[0] = 0x81;       // font glyph row 0: colour 1 at both ends
  latch[8 + 6] = 0xFE;   // picture row 0 in plane 1
  latch[24 + 7] = 0x0F;  // picture row 1 in plane 3
  // S_PLAY: plane 0 = 80 00 (colour 1 top left), mask = 7F FF; S_DEMO: plane 3 = FF 00 00.
  Bytes play = SpritePlanes(2, [](int p, int k) -> uint8_t {
    if (p == 0) return k == 0 ? 0x80 : 0x00;
    return p == 4 ? (k == 0 ? 0x7F : 0xFF) : 0x00;
  });
  // The value 0xFE in plane 1 is also the escape byte given to the encoder below, so the encoded
  // file has to escape it. The mask plane stays 0, which leaves out the 16 in the pixels.
  Bytes demo = SpritePlanes(3, [](int p, int k) -> uint8_t {
    return p == 3 && k == 0 ? 0xFF : p == 1 ? 0xFE : 0;
  });
  GameFiles game;
  game.files["game//EGAHEAD.ROV"] = head.Build();
  game.files["game//EGAPLANE.ROV"] = latch;
  game.files["game//EGATILES.ROV"] = Bytes(2 * 128, 0xFF);
  game.files["game//EGABTILE.ROV"] = Bytes(512, 0x00);
  game.files["game//S_PLAY.ROV"] = testing::EncodeRLEB(play, 0xFE);
  game.files["game//S_DEMO.ROV"] = testing::EncodeRLEB(demo, 0xFE);
  testing::LogCapture log;
  TRoverGraphicsReader reader;
  reader.ReadAll("game/", ".ROV");
  // The exact list fixes the order of reading as well: the header first, the sprite files last.
  EXPECT_EQ(game.asked,
            (std::vector<std::string>{"game//EGAHEAD.ROV", "game//EGAPLANE.ROV", "game//EGATILES.ROV",
                                      "game//EGABTILE.ROV", "game//S_PLAY.ROV", "game//S_DEMO.ROV"}));
  EXPECT_TRUE(log.Lines().empty()) << log.Text();
  EXPECT_EQ(reader.NumTiles, 2);
  EXPECT_EQ(reader.NumTile32s, 1);
  EXPECT_EQ(reader.LatchData, latch);
  EXPECT_EQ(reader.GetTileBM()->fPixels, Bytes(2 * 256, 15));

  EXPECT_EQ(reader.GetFontBM()->fPixels[0], 1);
  EXPECT_EQ(reader.GetFontBM()->fPixels[7], 1);
  BitmapPtr logo = reader.GetPicBM(0);
  EXPECT_EQ(logo->fPixels, (Bytes{2, 2, 2, 2, 2, 2, 2, 0, /**/ 0, 0, 0, 0, 8, 8, 8, 8}));

  EXPECT_EQ(reader.SpritePlaneSize, 5);
  BitmapPtr player = reader.GetSpriteBM(0);
  ASSERT_NE(player, nullptr);
  // The mask bytes 7F FF set 16 in all pixels but the first, which keeps colour 1 from plane 0.
  EXPECT_EQ(player->fPixels, (Bytes{1, 16, 16, 16, 16, 16, 16, 16, /**/ 16, 16, 16, 16, 16, 16, 16, 16}));
  EXPECT_EQ(player->fColorTable->size(), 32u);
  BitmapPtr demoSprite = reader.GetSpriteBM(1);
  // S_PLAY has planes of 2 bytes, so the first sprite of S_DEMO moves from 0 to 2.
  EXPECT_EQ(reader.SpriteEntries[1].Offset, 2);
  // Plane 1 of S_DEMO is FE FE FE: its flag byte came through the run-length escape.
  EXPECT_EQ(demoSprite->fPixels, (Bytes{10, 10, 10, 10, 10, 10, 10, 8}));
}

TEST(PlaneArchive, RoverSpriteFileCutShort) {
  Bytes play = SpritePlanes(4, [](int, int k) { return static_cast<uint8_t>(0x40 + k); });
  Bytes encoded = testing::EncodeRLEB(play, 0xFE);  // no runs: every byte stands for itself
  // A four-byte count, then the 2 + 5 * 4 decoded bytes unchanged. Cutting three bytes off the end
  // therefore leaves 17 of the 20 plane bytes.
  ASSERT_EQ(encoded.size(), 4u + 22);
  GameFiles game;
  game.files["g//S_PLAY.ROV"] = Bytes(encoded.begin(), encoded.end() - 3);
  game.files["g//S_DEMO.ROV"] = {1, 0};  // not even a count
  testing::LogCapture log;
  TRoverGraphicsReader reader;
  reader.ReadSpriteFiles("g/", ".ROV");
  EXPECT_EQ(reader.SpritePlaneSize, 4);
  ASSERT_EQ(reader.SpriteData.size(), 20u);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                             "WARNING: Sprite file g//S_DEMO.ROV holds no sprite planes.",
                             "WARNING: Sprite file g//S_PLAY.ROV ends after 17 of its 20 plane bytes."}));
  // The loss falls on the end of the mask plane, where the last three bytes are 0; the four colour
  // planes are complete.
  EXPECT_EQ(reader.SpriteData, (Bytes{0x40, 0x41, 0x42, 0x43, 0x40, 0x41, 0x42, 0x43, 0x40, 0x41,
                                      0x42, 0x43, 0x40, 0x41, 0x42, 0x43, 0x40, 0,    0,    0}));
}

// The variants differ in their list of sprite files and in how these are packed: run-length coding
// for Ninja, Huffman coding for Dave 2. Both join the planes in the same way.
TEST(PlaneArchive, NinjaAndDave2SpriteFiles) {
  struct Case {
    const char* name;
    std::shared_ptr<TRoverGraphicsReader> reader;
    std::string ext;
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {"ninja",
       std::make_shared<TNinjaGraphicsReader>(),
       ".NIN",
       {"S_NINJA", "S_THUG", "S_ARCHER", "S_BATS", "S_DOGS", "S_SKEL", "S_DEMON", "S_DRAGON"}},
      {"dave 2",
       std::make_shared<TDave2GraphicsReader>(),
       ".DD2",
       {"S_DAVE", "S_CHUNK1", "S_CHUNK2", "S_FRANK", "S_MASTER"}},
  };
  for (const Case& c : cases) {
    const bool huffman = c.ext == ".DD2";
    GameFiles game;
    // The first and the last file are there, with plane sizes 3 and 5.
    Bytes first = SpritePlanes(3, [](int p, int) { return static_cast<uint8_t>(p + 1); });
    Bytes last = SpritePlanes(5, [](int p, int) { return static_cast<uint8_t>(p + 0x31); });
    auto encode = [&](const Bytes& b) {
      return huffman ? testing::HuffFile(b) : testing::EncodeRLEB(b, 0xFE);
    };
    // The files in between are asked for and not found, which must neither end the loop nor log a
    // line. No sprite entries are set up either, so the planes are joined without any offsets to
    // move.
    game.files["d//" + c.files.front() + c.ext] = encode(first);
    game.files["d//" + c.files.back() + c.ext] = encode(last);
    testing::LogCapture log;
    c.reader->ReadSpriteFiles("d/", c.ext);
    std::vector<std::string> expected;
    for (const std::string& f : c.files) expected.push_back("d//" + f + c.ext);
    EXPECT_EQ(game.asked, expected) << c.name;
    EXPECT_EQ(c.reader->SpritePlaneSize, 8) << c.name;
    // Plane p holds 3 bytes of p + 1 from the first file, then 5 bytes of p + 0x31 from the last:
    // 8 bytes a plane, 40 in total.
    EXPECT_EQ(c.reader->SpriteData,
              (Bytes{1,    1,    1,    0x31, 0x31, 0x31, 0x31, 0x31, 2,    2,    2,    0x32, 0x32, 0x32,
                     0x32, 0x32, 3,    3,    3,    0x33, 0x33, 0x33, 0x33, 0x33, 4,    4,    4,    0x34,
                     0x34, 0x34, 0x34, 0x34, 5,    5,    5,    0x35, 0x35, 0x35, 0x35, 0x35}))
        << c.name;
    EXPECT_TRUE(log.Lines().empty()) << c.name << log.Text();
  }
}

TEST(PlaneArchive, Dave2HuffStreams) {
  TDave2GraphicsReader reader;
  Bytes data = SpritePlanes(6, [](int p, int k) { return static_cast<uint8_t>(p * 16 + k); });
  StreamPtr expanded = reader.ReadHuffStream(BytesStream(testing::HuffFile(data)));
  ASSERT_NE(expanded, nullptr);
  EXPECT_EQ(expanded->Pos(), 0);
  // One byte more than expected is requested, so a stream with extra output at its end would
  // return a larger count.
  Bytes got(data.size() + 1);
  EXPECT_EQ(expanded->Read(got.data(), static_cast<int64_t>(got.size())), static_cast<int64_t>(data.size()));
  got.pop_back();
  EXPECT_EQ(got, data);

  // No "HUFF" signature, or a dictionary cut short: nothing decoded, and no error escapes.
  const Bytes whole = testing::HuffFile(data);
  // Undecodable input gives an empty stream, whereas a file that does not exist gives null, as
  // checked below. Callers have to tell the two apart.
  for (const Bytes& file : {testing::HuffFile(data, "HUF!"), Bytes(whole.begin(), whole.begin() + 300)}) {
    StreamPtr nothing = reader.ReadHuffStream(BytesStream(file));
    ASSERT_NE(nothing, nullptr);
    EXPECT_EQ(nothing->Size(), 0);
  }
  testing::TempDir dir;
  EXPECT_EQ(reader.ReadHuffStream(dir.File("S_DAVE.DD2")), nullptr);

  // Through the sprite files: the unsigned one is reported, the cut one gives what it decoded.
  GameFiles game;
  game.files["d//S_DAVE.DD2"] = testing::HuffFile(data, "HUFX");
  Bytes cut = whole;
  cut.resize(cut.size() - 10);
  game.files["d//S_FRANK.DD2"] = cut;
  testing::LogCapture log;
  reader.ReadSpriteFiles("d/", ".DD2");
  // The 6 comes from the cut file alone, as its plane size survives at the front. How many bytes
  // the last 10 encoded ones stood for depends on the code lengths, so the second message is
  // compared up to its number only.
  EXPECT_EQ(reader.SpritePlaneSize, 6);
  ASSERT_EQ(log.Lines().size(), 2u) << log.Text();
  EXPECT_EQ(log.Lines()[0], "WARNING: Sprite file d//S_DAVE.DD2 holds no sprite planes.");
  EXPECT_TRUE(log.Lines()[1].starts_with("WARNING: Sprite file d//S_FRANK.DD2 ends after ")) << log.Text();
}

using testing::Exported;
using testing::ExportList;

// 26 small tiles at 13 to a row fill two rows of 16 pixels, while the three big ones stay stacked.
// The colon in the sprite name is left out of the file name.
TEST(PlaneArchive, ExportLists) {
  TRoverGraphicsReader rover;
  rover.ReadTiles(BytesStream(Bytes(26 * 128, 0)));
  rover.ReadTile32s(BytesStream(Bytes(3 * 512, 0)));
  rover.NumSprites = 1;
  rover.SpriteEntries = {TSpriteEntry{2, 3, 0, 0, "A:B", 0}};
  std::vector<Exported> list = ExportList(rover);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].path, "out/BIGTILES.PNG");
  EXPECT_EQ(list[0].width, 32);
  EXPECT_EQ(list[0].height, 96) << "one column";
  EXPECT_FALSE(list[0].transparent);
  EXPECT_EQ(list[1].path, "out/TILES.PNG");
  EXPECT_EQ(list[1].width, 208) << "13 to a row";
  EXPECT_EQ(list[1].height, 32);
  EXPECT_EQ(list[2].path, "out/SPR0000_AB.PNG");
  EXPECT_TRUE(list[2].transparent);

  TRoverGraphicsReader empty;
  EXPECT_TRUE(ExportList(empty).empty());

  // Dave 2 without sprite entries: the raw planes, 8 pixels wide and one row per plane byte.
  TDave2GraphicsReader dave;
  dave.ReadSpriteData({BytesStream(SpritePlanes(3, [](int p, int) {
    return p == 4 ? 0xFF : p == 0 ? 0x80 : 0;
  }))});
  list = ExportList(dave);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].path, "out/SPRITEDATA.PNG");
  EXPECT_EQ(list[0].width, 8);
  EXPECT_EQ(list[0].height, 3);
  EXPECT_TRUE(list[0].transparent);
  // One sprite entry is enough to replace the raw plane sheet with single sprites, even an entry
  // with an empty name.
  dave.NumSprites = 1;
  dave.SpriteEntries.resize(1);
  list = ExportList(dave);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].path, "out/SPR0000_.PNG");

  // The joined planes can hold more rows than 16 bits count: every one is shown.
  TDave2GraphicsReader large;
  std::vector<StreamPtr> files;
  // Each file's 40000 fits its 16-bit size field, but the joined size of 80000 does not, so the
  // height must be carried in a wider type.
  for (int i = 0; i < 2; ++i) files.push_back(BytesStream(SpritePlanes(40000, [](int, int) { return 0; })));
  large.ReadSpriteData(files);
  list = ExportList(large);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].height, 80000);
}

TEST(PlaneArchive, ExportAllWritesThePictures) {
  TDave2GraphicsReader dave;
  Bytes big(512, 0);
  big[0] = 0xC0;  // row 0, pixels 0 and 1: colour 1
  dave.ReadTile32s(BytesStream(big));
  // In row 0 the mask byte 0x0F adds 16 to the right four pixels, giving 4 + 16 = 20 there and 4
  // on the left. Row 1 has no mask bits and is 4 throughout.
  dave.ReadSpriteData({BytesStream(SpritePlanes(2, [](int p, int k) -> uint8_t {
    if (p == 4) return k == 0 ? 0x0F : 0x00;  // row 0: right half masked
    return p == 2 ? 0xFF : 0x00;              // colour 4 everywhere
  }))});
  testing::TempDir out;
  testing::LogCapture log;
  dave.ExportAll(out.Path());
  EXPECT_TRUE(log.Lines().empty()) << log.Text();

  BitmapPtr tiles = LoadPNG(out.File("BIGTILES.PNG"));
  ASSERT_NE(tiles, nullptr);
  EXPECT_EQ(tiles->fWidth, 32);
  EXPECT_EQ(tiles->fHeight, 32);
  EXPECT_EQ(tiles->fPixels[0], 1);
  EXPECT_EQ(tiles->fPixels[2], 0);

  BitmapPtr planes = LoadPNG(out.File("SPRITEDATA.PNG"));
  ASSERT_NE(planes, nullptr);
  EXPECT_EQ(planes->fWidth, 8);
  EXPECT_EQ(planes->fHeight, 2);
  EXPECT_EQ(planes->fPixels, (Bytes{4, 4, 4, 4, 20, 20, 20, 20, /**/ 4, 4, 4, 4, 4, 4, 4, 4}));
  ASSERT_EQ(planes->fColorTable->size(), 32u) << "every index has a palette entry";
  EXPECT_EQ((*planes->fColorTable)[4], (*EGAPalette())[4]);
  EXPECT_EQ((*planes->fColorTable)[20] >> 24, 0x7Fu) << "masked: half transparent";
}

}  // namespace
}  // namespace zentrova
