/*
 * Checks that writing a level gives back the bytes it was read from, in the plain and the RLEW
 * form. The reader keeps in the map's Stored part what the cells and header do not tell, such as
 * the run threshold and bytes after the planes, and the writer uses it again. Small maps are
 * compared with byte lists spelled out by hand, then the shareware and demo levels go through the
 * same round trip. Edited, partial and unwritable maps show where the output may differ from the
 * input or is refused.
 */
#include "level/vorticon_map_writer.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>

#include "codecs/rle_stream.hpp"
#include "streams/memory_stream.hpp"
#include "support/level_builder.hpp"
#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"
#include "tools/demo_game.hpp"

namespace zentrova {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::LevelFileBytes;

// The parts are joined in the order given, so an expected file reads like its layout: count,
// header items, cell items, then what follows.
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The caller has to name the form, as it is passed on to the reader and not worked out from the
// bytes. The bytes are copied, so the original stays available for comparison.
MapPtr Read(const Bytes& bytes, LevelFileForm form) {
  return ReadVorticonMap(std::make_shared<TMemoryStream>(std::make_shared<Bytes>(bytes)),
                         form == LevelFileForm::Rlew);
}

// The uncompressed form of a level file: the file itself, or what its RLEW items stand for.
Bytes PlainForm(const Bytes& file, LevelFileForm form) {
  if (form == LevelFileForm::Plain) return file;
  auto decoder = OpenRLEWStream(std::make_shared<TMemoryStream>(std::make_shared<Bytes>(file)), 0xFEFE);
  // The buffer first takes the size the decoder announces and is then cut to what it delivered, so
  // that bytes which were never decoded do not end up in the comparison.
  Bytes plain(static_cast<size_t>(decoder->Size()));
  plain.resize(static_cast<size_t>(decoder->Read(plain.data(), decoder->Size())));
  return plain;
}

// 3 x 3 cells in one plane, with a run of three, a run of four and the flag word among them.
TVorticonMap TinyLevel() {
  // The port fields get four different values so that a mix-up of their order would show in the
  // header bytes. Stored is left at its defaults, which the tests rely on: a map built in code is
  // written as RLEW with runs from four words on.
  TVorticonMap map;
  map.Width = 3;
  map.Height = 3;
  map.PlaneCount = 1;
  map.PlaneSize = 18;
  map.PortX = 1;
  map.PortY = 2;
  map.PortW = 3;
  map.PortH = 4;
  map.Planes = {{5, 5, 5, 7, 7, 7, 7, 0xFEFE, 9}};
  return map;
}

// Low byte first: width 3, height 3, one plane, the ports 1 to 4, and a plane size of 18.
const Bytes TINY_WORDS = {3, 0, 3, 0, 1, 0, 1, 0, 2, 0, 3, 0, 4, 0, 18, 0};  // the eight header words
const Bytes TINY_UNUSED(16, 0);
const Bytes TINY_CELLS = {5, 0, 5, 0, 5, 0, 7, 0, 7, 0, 7, 0, 7, 0, 0xFE, 0xFE, 9, 0};
// Built from the constants above, which must stay above it: globals of one source file are
// initialized in the order they are defined.
const Bytes TINY_PLAIN = Concat({TINY_WORDS, TINY_UNUSED, TINY_CELLS});
// The uncompressed size, 32 header bytes plus 18 cell bytes, as a four-byte number. The count does
// not include itself.
const Bytes TINY_COUNT = {50, 0, 0, 0};
const Bytes TINY_HEADER_ITEMS = Concat({TINY_WORDS, {0xFE, 0xFE, 8, 0, 0, 0}});  // the unused words: a run
// Three fives stay words, four sevens are a run, the flag word is a run of one.
const Bytes TINY_CELL_ITEMS = {5, 0, 5, 0, 5, 0, 0xFE, 0xFE, 4, 0, 7, 0, 0xFE, 0xFE, 1, 0, 0xFE, 0xFE, 9, 0};

TEST(WriteVorticonMap, WritesTheBytesItsStoredFormNames) {
  struct Case {
    const char* name;
    std::function<void(TVorticonMap&)> change;
    // Left empty, the map's own Stored.Form decides; a value given here overrides it.
    std::optional<LevelFileForm> form;
    Bytes expected;
    // False where the count announces less than the planes need, so that reading the file again
    // cannot give the whole level.
    bool readBackGivesTheSame = true;
  };
  auto plain = [](TVorticonMap& map) { map.Stored.Form = LevelFileForm::Plain; };
  const std::vector<Case> cases = {
      {"plain", plain, {}, TINY_PLAIN},
      {"a map built in code: RLEW with the game's runs",
       [](TVorticonMap&) {},
       {},
       Concat({TINY_COUNT, TINY_HEADER_ITEMS, TINY_CELL_ITEMS})},
      {"plain when asked", [](TVorticonMap&) {}, LevelFileForm::Plain, TINY_PLAIN},
      {"RLEW when asked", plain, LevelFileForm::Rlew,
       Concat({TINY_COUNT, TINY_HEADER_ITEMS, TINY_CELL_ITEMS})},
      {"other tools' runs of three",
       [](TVorticonMap& map) { map.Stored.RunThreshold = 3; },
       {},
       Concat({TINY_COUNT, TINY_HEADER_ITEMS, {0xFE, 0xFE, 3,    0,    5, 0, 0xFE, 0xFE, 4, 0,
                                               7,    0,    0xFE, 0xFE, 1, 0, 0xFE, 0xFE, 9, 0}})},
      {"the unused header bytes",
       [&](TVorticonMap& map) {
         // The first and the last of the 16 bytes, so that a block written too short or shifted
         // would show. The 14 zeros between them are no longer a run of eight words, which does
         // not matter in the plain form.
         plain(map);
         map.Unused[0] = 0x11;
         map.Unused[15] = 0x22;
       },
       {},
       Concat({TINY_WORDS, {0x11}, Bytes(14, 0), {0x22}, TINY_CELLS})},
      {"bytes after the planes, plain",
       [&](TVorticonMap& map) {
         plain(map);
         map.Stored.Trailing = {0xAA, 0xBB, 0xCC};
       },
       {},
       Concat({TINY_PLAIN, {0xAA, 0xBB, 0xCC}})},
      {"an odd number of bytes after the planes, RLEW: the count says where they end",
       [](TVorticonMap& map) {
         // RLEW items stand for whole words, so the three bytes are padded with a 0 to four. The
         // count says 50 + 3 = 53, and that is how the reader knows the padding is not part of the
         // level.
         map.Stored.Trailing = {0xAA, 0xBB, 0xCC};
       },
       {},
       Concat({{53, 0, 0, 0}, TINY_HEADER_ITEMS, TINY_CELL_ITEMS, {0xAA, 0xBB, 0xCC, 0}})},
      {"bytes after the RLEW items",
       [](TVorticonMap& map) {
         // These bytes follow the last item and are not encoded, so the count stays at 50.
         map.Stored.AfterEncoded = {0x1A, 0x1A};
       },
       {},
       Concat({TINY_COUNT, TINY_HEADER_ITEMS, TINY_CELL_ITEMS, {0x1A, 0x1A}})},
      {"a count promising more than the items hold",
       [](TVorticonMap& map) { map.Stored.DecodedSize = 60; },
       {},
       Concat({{60, 0, 0, 0}, TINY_HEADER_ITEMS, TINY_CELL_ITEMS})},
      {"a count promising less",
       [](TVorticonMap& map) { map.Stored.DecodedSize = 40; },
       {},
       Concat({{40, 0, 0, 0}, TINY_HEADER_ITEMS, TINY_CELL_ITEMS}),
       false},
      {"a plane shorter than its size goes on with 0",
       [&](TVorticonMap& map) {
         // Three words make 6 bytes, and 12 zero bytes fill the plane up to its size of 18.
         plain(map);
         map.Planes[0].resize(3);
       },
       {},
       Concat({TINY_WORDS, TINY_UNUSED, {5, 0, 5, 0, 5, 0}, Bytes(12, 0)})},
      {"a plane missing after a partial read is all 0",
       [&](TVorticonMap& map) {
         // The header now names two planes while the map holds one. Fewer planes than named are
         // filled up with 0, but more than named are refused.
         plain(map);
         map.PlaneCount = 2;
       },
       {},
       Concat({{3, 0, 3, 0, 2, 0, 1, 0, 2, 0, 3, 0, 4, 0, 18, 0}, TINY_UNUSED, TINY_CELLS, Bytes(18, 0)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh map for every case, because the change functions modify it in place.
    TVorticonMap map = TinyLevel();
    c.change(map);
    const Bytes written = LevelFileBytes(map, c.form);
    EXPECT_EQ(written, c.expected);
    // A count of 40 covers the header and 8 of the 18 cell bytes, so the checks below do not apply
    // to that case.
    if (!c.readBackGivesTheSame) continue;
    // What the reader keeps of the file makes the writer give the same bytes again.
    testing::LogCapture log;
    MapPtr back = Read(written, c.form.value_or(map.Stored.Form));
    ASSERT_NE(back, nullptr);
    // No form is passed here: the form, the run threshold and the extra bytes must come from what
    // the reader stored.
    EXPECT_EQ(LevelFileBytes(*back), written);
    EXPECT_EQ(log.Text(), "");
  }
}

TEST(ReadVorticonMap, KeepsWhatAByteExactWriteNeeds) {
  // 4 x 3 cells in two planes, each starting with three equal cells; the rest all differ.
  testing::TLevelFixture level;
  // Plane 0 is 1, 1, 1, 3, 4 and so on, plane 1 is 1, 1, 1, 103, 104. A run of exactly three tells
  // the thresholds apart: it is a run item at 3 and three plain words at 4.
  level.value = [](int plane, int index) {
    return static_cast<uint16_t>(index < 3 ? 1 : plane * 100 + index);
  };
  TVorticonMap map = level.Map();

  map.Stored.RunThreshold = 3;
  MapPtr rlew3 = Read(LevelFileBytes(map), LevelFileForm::Rlew);
  map.Stored.RunThreshold = 4;
  MapPtr rlew4 = Read(LevelFileBytes(map), LevelFileForm::Rlew);
  MapPtr plain = Read(LevelFileBytes(map, LevelFileForm::Plain), LevelFileForm::Plain);
  ASSERT_TRUE(rlew3 && rlew4 && plain);
  EXPECT_EQ(rlew3->Stored.Form, LevelFileForm::Rlew);
  EXPECT_EQ(rlew3->Stored.RunThreshold, 3u);
  EXPECT_EQ(rlew4->Stored.RunThreshold, 4u);
  // No threshold is checked for the plain file, since it has no runs to learn one from.
  EXPECT_EQ(plain->Stored.Form, LevelFileForm::Plain);
  // A regular file leaves these fields empty. DecodedSize in particular is set when the count
  // disagrees with the contents, so a value here would mean a false mismatch.
  for (const MapPtr& read : {rlew3, rlew4, plain}) {
    EXPECT_EQ(read->Planes, map.Planes);
    EXPECT_TRUE(read->Stored.Trailing.empty());
    EXPECT_TRUE(read->Stored.AfterEncoded.empty());
    EXPECT_FALSE(read->Stored.DecodedSize);
    EXPECT_FALSE(read->Stored.TrailingCut);
  }
}

// The comparison is made on the uncompressed form, because one edit can change the RLEW items
// around it. Here the four sevens become 7, 0x0102, 7, 7, which leaves no run long enough to
// encode.
TEST(WriteVorticonMap, AnEditChangesOnlyTheEditedCell) {
  for (LevelFileForm form : {LevelFileForm::Plain, LevelFileForm::Rlew}) {
    TVorticonMap map = TinyLevel();
    map.Stored.Trailing = {1, 2};
    const Bytes original = LevelFileBytes(map, form);
    MapPtr read = Read(original, form);
    ASSERT_NE(read, nullptr);
    read->Planes[0][4] = 0x0102;  // cell (1, 1), in the middle of the run of sevens
    const Bytes edited = LevelFileBytes(*read);
    Bytes expected = PlainForm(original, form);
    // Cell (1, 1) is word 4, at byte 8 after the 32 header bytes, with its low byte first.
    expected[32 + 8] = 0x02;
    expected[32 + 9] = 0x01;
    EXPECT_EQ(PlainForm(edited, form), expected) << (form == LevelFileForm::Rlew ? "RLEW" : "plain");
  }
}

TEST(WriteVorticonMap, APartialLevelIsWrittenWhole) {
  testing::TLevelFixture level;  // 4 x 3, two planes of 24 bytes
  TVorticonMap shortCount = level.Map();
  // A count of 64 covers the header, plane 0 and 8 of the 24 bytes of plane 1, although the items
  // hold the full 80 bytes.
  shortCount.Stored.DecodedSize = 32 + 48 - 16;
  Bytes cut = level.PlainBytes();
  cut.resize(32 + 24 + 10);
  struct Case {
    const char* name;
    Bytes file;
    LevelFileForm form;
    std::string earlyEnd;
    size_t writtenSize;  // of the uncompressed form
  };
  for (const Case& c : {
           Case{"a plain file cut inside plane 1", cut, LevelFileForm::Plain,
                "Early END-OF-FILE (14 bytes missing)", 32 + 48},
           // The count is kept, so the level reads the same again.
           Case{"an RLEW count 16 bytes short", LevelFileBytes(shortCount), LevelFileForm::Rlew,
                "Early END-OF-FILE (16 bytes missing)", 32 + 48 - 16},
       }) {
    SCOPED_TRACE(c.name);
    testing::LogCapture log;
    MapPtr partial = Read(c.file, c.form);
    ASSERT_NE(partial, nullptr);
    ASSERT_TRUE(log.Contains(c.earlyEnd));
    const Bytes written = LevelFileBytes(*partial);
    // The cut plain file grows from 66 bytes to the full 80. The RLEW level keeps its short count,
    // so its uncompressed form stays at 64.
    EXPECT_EQ(PlainForm(written, c.form).size(), c.writtenSize);
    MapPtr back = Read(written, c.form);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Planes, partial->Planes) << "the cells not read are 0 in the file too";
  }
}

// A plane that is too short can be filled with 0, but here cells, planes or trailing bytes would
// be lost, so the writer throws instead. The messages are compared in full, numbers included.
TEST(WriteVorticonMap, RefusesWhatItCannotWriteWhole) {
  struct Case {
    const char* name;
    std::function<void(TVorticonMap&)> change;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"more planes than a level holds", [](TVorticonMap& map) { map.PlaneCount = 5; },
       "the header names 5 planes, a level holds at most 4"},
      {"more planes than the header names", [](TVorticonMap& map) { map.Planes.push_back({}); },
       "the level has 2 planes, its header names 1"},
      {"a plane longer than its size", [](TVorticonMap& map) { map.Planes[0].push_back(0); },
       "plane 0 has 10 words, a plane of 18 bytes holds 9"},
      {"bytes after the planes that were not all kept",
       [](TVorticonMap& map) { map.Stored.TrailingCut = true; },
       "more than 1048576 bytes followed the planes of the file read, and not all of them were kept"},
  };
  for (const Case& c : cases) {
    TVorticonMap map = TinyLevel();
    c.change(map);
    try {
      LevelFileBytes(map);
      // Reached when nothing was thrown; without it a writer that accepted the map would pass
      // unnoticed.
      ADD_FAILURE() << c.name << ": written";
    } catch (const LevelWriteError& e) {
      EXPECT_EQ(std::string(e.what()), c.error) << c.name;
    }
  }
}

TEST(ReadVorticonMap, KeepsBytesAfterThePlanesUpToALimit) {
  const Bytes plain = LevelFileBytes(TinyLevel(), LevelFileForm::Plain);
  // Exactly the limit is kept and written back. One byte more sets TrailingCut while the stored
  // bytes stay at the limit, and the writer then refuses, as the file would come out shorter than
  // it was.
  for (size_t extra : {TLevelStoredForm::MAX_TRAILING, TLevelStoredForm::MAX_TRAILING + 1}) {
    Bytes file = plain;
    file.resize(plain.size() + extra, 0x5A);
    MapPtr map = Read(file, LevelFileForm::Plain);
    ASSERT_NE(map, nullptr);
    const bool cut = extra > TLevelStoredForm::MAX_TRAILING;
    EXPECT_EQ(map->Stored.TrailingCut, cut) << extra;
    EXPECT_EQ(map->Stored.Trailing.size(), TLevelStoredForm::MAX_TRAILING);
    if (cut) {
      EXPECT_THROW(LevelFileBytes(*map), LevelWriteError);
    } else {
      EXPECT_EQ(LevelFileBytes(*map), file);
    }
  }
}

// The cell bytes are rounded up to a multiple of 16: 81 * 53 * 2 = 8586 becomes 8592, and 120 * 21
// * 2 = 5040 already is one. 180 * 182 * 2 = 65520 still fits the 16-bit field, while 181 * 181 *
// 2 = 65522 would round to 65536.
TEST(NewVorticonMap, RoundsThePlaneAsTheGameDoes) {
  struct Case {
    uint16_t width, height, planeSize;
  };
  // The shareware levels: 81 x 53 stores 8592 bytes a plane, 70 x 73 10224, 120 x 21 exactly 5040.
  for (const Case& c :
       std::vector<Case>{{3, 3, 32}, {4, 4, 32}, {81, 53, 8592}, {70, 73, 10224}, {120, 21, 5040}}) {
    TVorticonMap map = NewVorticonMap(c.width, c.height, 2);
    EXPECT_EQ(map.PlaneSize, c.planeSize) << c.width << " x " << c.height;
    EXPECT_TRUE(map.IsValid());
    EXPECT_TRUE(map.PlaneSizeOkay());
    ASSERT_EQ(map.Planes.size(), 2u);
    // The plane has words for its whole rounded size and not just for the cells: 3 x 3 cells get
    // 16 words.
    EXPECT_EQ(map.Planes[1], std::vector<uint16_t>(c.planeSize / 2, 0));
    EXPECT_EQ(map.Stored.Form, LevelFileForm::Rlew);
    EXPECT_EQ(map.Stored.RunThreshold, RLE_GAME_RUN_THRESHOLD);
    EXPECT_EQ(map.Unused, (std::array<uint8_t, 16>{}));
  }
  EXPECT_EQ(NewVorticonMap(180, 182, 1).PlaneSize, 65520) << "the largest plane";
  EXPECT_THROW(NewVorticonMap(181, 181, 1), LevelWriteError) << "65522 bytes, rounded past 64 KiB";
}

TEST(WriteVorticonMap, GivesBackEverySharewareLevelByteForByte) {
  const std::vector<std::string> levels = testing::SharewareLevelPaths();
  if (levels.empty()) GTEST_SKIP() << "shareware game data not found";
  for (const std::string& path : levels) {
    SCOPED_TRACE(path);
    const Bytes file = testing::ReadFileBytes(path);
    MapPtr map = ReadVorticonMap(path, true);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->Stored.RunThreshold, RLE_GAME_RUN_THRESHOLD);
    // Unset because the count in the file matches what its planes and trailing bytes add up to.
    EXPECT_FALSE(map->Stored.DecodedSize);
    EXPECT_EQ(LevelFileBytes(*map), file);
    // Through the plain form and back: nothing is lost on the way.
    MapPtr plain = Read(LevelFileBytes(*map, LevelFileForm::Plain), LevelFileForm::Plain);
    ASSERT_NE(plain, nullptr);
    // The plain file says nothing about runs, so this also needs the default threshold to be the
    // game's.
    EXPECT_EQ(LevelFileBytes(*plain, LevelFileForm::Rlew), file);
    // One cell edited changes that cell's two bytes of the uncompressed form and nothing else.
    map->Planes[1][map->Width + 1] ^= 0x8001;
    Bytes expected = PlainForm(file, LevelFileForm::Rlew);
    // Header, then plane 0, then two bytes for each cell before (1, 1). For a level of 81 x 53
    // that is 32 + 8592 + 164 = 8788. The edit flips one bit in each byte of the word, so both
    // bytes are sure to change whatever the cell held.
    const size_t at = 32 + map->PlaneSize + 2 * (map->Width + 1);
    expected[at] ^= 0x01;
    expected[at + 1] ^= 0x80;
    EXPECT_EQ(PlainForm(LevelFileBytes(*map), LevelFileForm::Rlew), expected);
  }
  // Reached when the game data was found; a set with levels missing fails here instead of passing
  // with fewer checks.
  EXPECT_EQ(levels.size(), 19u);
}

TEST(WriteVorticonMap, GivesBackEveryLevelOfTheDemoGame) {
  testing::TempDir dir;
  WriteDemoGame(dir.Path());
  int rlew = 0;
  for (const TDemoLevel& level : DemoLevels()) {
    SCOPED_TRACE(level.FileName);
    const std::string path = dir.File(level.FileName);
    MapPtr map = ReadVorticonMap(path, level.Compressed);
    ASSERT_NE(map, nullptr);
    // The planes are compared with the map the demo defines in code, so an error that the writer
    // and the reader share evenly would still have to match that map.
    EXPECT_EQ(map->Planes, level.Map.Planes);
    EXPECT_EQ(LevelFileBytes(*map), testing::ReadFileBytes(path));
    rlew += level.Compressed;
  }
  // Keeps the RLEW path covered: if the demo levels were all plain, the loop above would pass
  // without testing it.
  EXPECT_EQ(rlew, 2);
}

}  // namespace
}  // namespace zentrova
