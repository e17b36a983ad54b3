/*
 * Tests how a level file's compression is judged and what loading does with the verdict. Small
 * files, some with a wrong announced length or bytes cut off, go through DetectLevelCompression
 * alone, then through LoadLevel from a temporary directory. The load tests use a viewer state and
 * scripted dialogs: an answer has to be queued before the load that asks for it. LoadLevel returns
 * 0 when a level was read and 1 when not, and then CurrentMap stays as it was.
 */
#include "level/level_loading.hpp"

#include <gtest/gtest.h>

#include "app/level_road.hpp"
#include "platform/headless/scripted_dialogs.hpp"
#include "streams/memory_stream.hpp"
#include "support/level_builder.hpp"
#include "support/log_capture.hpp"

namespace zentrova {
namespace {

StreamPtr Bytes(std::vector<uint8_t> bytes) {
  return std::make_shared<TMemoryStream>(std::make_shared<std::vector<uint8_t>>(std::move(bytes)));
}

// An RLEW file whose announced decoded length is moved by `lengthChange` bytes.
std::vector<uint8_t> CompressedWithLength(const testing::TLevelFixture& level, int32_t lengthChange) {
  TVorticonMap map = level.Map();
  // For the default 4 x 3 fixture the true length is 32 + 2 * 24 = 80, so a change of -18
  // announces 62.
  map.Stored.DecodedSize = TVorticonMapHeader::HEADERSIZE + map.PlaneCount * map.PlaneSize + lengthChange;
  return testing::LevelFileBytes(map, LevelFileForm::Rlew);
}

// A file that is a valid level read either way: its decoded length 0x00030004 reads as a plain
// 4 x 3 header, and the RLEW words hold a 3 x 3 level whose PortW (24) is the plain PlaneSize.
std::vector<uint8_t> ValidBothWays() {
  testing::TLevelFixture level;
  level.width = 3;
  level.height = 3;
  level.planeCount = 1;
  // Twelve plain cells of two bytes fill 24 bytes, so this value fits the 4 x 3 reading.
  level.portW = 24;
  TVorticonMap map = level.Map();
  // Stored low byte first, the count gives the words 4 and 3, which a plain reader takes as width
  // and height.
  map.Stored.DecodedSize = 0x00030004;
  return testing::LevelFileBytes(map, LevelFileForm::Rlew);
}

TEST(DetectLevelCompression, Verdicts) {
  testing::TLevelFixture level;  // 4 x 3, two planes of 24 bytes
  std::vector<uint8_t> plainWithExtra = level.PlainBytes();
  plainWithExtra.resize(plainWithExtra.size() + 6);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    LevelCompression expected;
  };
  // A width of 4 puts the limit between incomplete and doubtful RLEW at 16 missing bytes: 16 still
  // counts as incomplete, 18 does not.
  for (const Case& c : std::vector<Case>{
           {"3 bytes", {1, 2, 3}, LevelCompression::Invalid},
           {"plain, exact size", level.PlainBytes(), LevelCompression::Plain},
           {"plain with extra bytes", plainWithExtra, LevelCompression::MaybePlain},
           {"RLEW, exact length", CompressedWithLength(level, 0), LevelCompression::Rlew},
           {"RLEW, 2 bytes more", CompressedWithLength(level, 2), LevelCompression::RlewWithExtraData},
           {"RLEW, 4 x width fewer", CompressedWithLength(level, -16), LevelCompression::RlewIncomplete},
           {"RLEW, 4 x width + 2 fewer", CompressedWithLength(level, -18), LevelCompression::MaybeRlew},
           {"valid both ways", ValidBothWays(), LevelCompression::Undecided},
           {"noise", std::vector<uint8_t>(64, 0xAB), LevelCompression::Invalid},
       }) {
    StreamPtr file = Bytes(c.bytes);
    EXPECT_EQ(DetectLevelCompression(file), c.expected) << c.name;
    // Detection has to leave the stream at its start, whatever the verdict, so that a reader can
    // go on from there.
    EXPECT_EQ(file->Pos(), 0) << c.name;
  }
  EXPECT_EQ(DetectLevelCompression(nullptr), LevelCompression::Undecided);
}

// The framework builds a new fixture object for each test, so no map, log line or queued answer
// carries over.
class LoadLevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state.Config.Init();
    state.Dialogs = &dialogs;
    // With an empty path, LoadLevel finds the file from GameDir, LevelNumber and GameExt: number 3
    // becomes LEVEL03.CK1.
    state.GameDir = dir.Path() + "/";
    state.GameExt = ".CK1";
  }
  std::string Put(const std::string& name, const std::vector<uint8_t>& bytes) {
    dir.Write(name, bytes);
    return dir.File(name);
  }

  testing::TempDir dir;
  testing::LogCapture log;
  // Declared before state, which holds a bare pointer to it, so it is destroyed after state.
  TScriptedDialogs dialogs;
  TViewerState state;
};

TEST_F(LoadLevelTest, LoadsByNumberAndLogsTheVerdict) {
  testing::TLevelFixture level;
  level.width = 64;
  level.height = 64;
  Put("LEVEL03.CK1", level.RlewBytes());
  state.LevelNumber = 3;
  EXPECT_EQ(LoadLevel(state, ""), 0);
  ASSERT_NE(state.CurrentMap, nullptr);
  EXPECT_EQ(state.CurrentMap->Width, 64);
  EXPECT_TRUE(log.Contains("Attempting to detect compression type of \"LEVEL03.CK1\" ... RLEW compressed."));
  // The scroll limits are the level's size less 40 columns and 30 rows: 24 and 34.
  EXPECT_EQ(state.MaxScrollX, 64 - 40);
  EXPECT_EQ(state.MaxScrollY, 64 - 30);
  EXPECT_TRUE(dialogs.Records().empty());
}

TEST_F(LoadLevelTest, WeakVerdictAsksAndYesReadsAnyway) {
  testing::TLevelFixture level;
  std::vector<uint8_t> bytes = level.PlainBytes();
  bytes.resize(bytes.size() + 6);
  std::string path = Put("ODD.CK1", bytes);
  // Answers are used in queue order: the first load gets No and stops, the second gets Yes.
  dialogs.QueueAnswer(Answer::No);
  dialogs.QueueAnswer(Answer::Yes);
  EXPECT_EQ(LoadLevel(state, path), 1);
  EXPECT_EQ(state.CurrentMap, nullptr);
  EXPECT_EQ(LoadLevel(state, path), 0);
  ASSERT_EQ(dialogs.Records().size(), 2u);
  EXPECT_EQ(dialogs.Records()[0].text,
            "The file ODD.CK1 does not appear to be a valid uncompressed level file.\nDo you want to try to "
            "open it "
            "anyway?");
  EXPECT_EQ(state.CurrentMap->Cell(1, 0, 0), 1000);
}

TEST_F(LoadLevelTest, UncertainVerdictTakesYesNoOrCancel) {
  std::string path = Put("BOTH.CK1", ValidBothWays());
  struct Case {
    Answer answer;
    int result;
    int width;
  };
  // Yes reads the file as RLEW, 3 wide, and No as plain, 4 wide; Cancel loads nothing, shown here
  // as width 0.
  for (const Case& c : std::vector<Case>{{Answer::Cancel, 1, 0}, {Answer::Yes, 0, 3}, {Answer::No, 0, 4}}) {
    // Cleared so that a map left by the case before cannot pass for this one's.
    state.CurrentMap = nullptr;
    dialogs.QueueAnswer(c.answer);
    EXPECT_EQ(LoadLevel(state, path), c.result);
    EXPECT_EQ(state.CurrentMap ? state.CurrentMap->Width : 0, c.width);
  }
  EXPECT_EQ(dialogs.Records()[0].text.rfind(
                "ERROR: Could not detect compression type for the following file:\n\nBOTH.CK1\n\n", 0),
            0u);
  EXPECT_TRUE(log.Contains("Attempting to detect compression type of \"BOTH.CK1\" ... uncertain"));
}

TEST_F(LoadLevelTest, RejectedOrMissingFileKeepsThePreviousLevel) {
  testing::TLevelFixture good;
  ASSERT_EQ(LoadLevel(state, Put("GOOD.CK1", good.PlainBytes())), 0);
  MapPtr previous = state.CurrentMap;
  for (const std::vector<uint8_t>& bad :
       std::vector<std::vector<uint8_t>>{{}, {1, 2, 3}, std::vector<uint8_t>(40, 0)}) {
    EXPECT_EQ(LoadLevel(state, Put("BAD.CK1", bad)), 1);
    EXPECT_EQ(state.CurrentMap, previous);
  }
  EXPECT_EQ(LoadLevel(state, dir.File("MISSING.CK1")), 1);
  EXPECT_EQ(state.CurrentMap, previous);
  EXPECT_TRUE(log.Contains("Attempting to detect compression type of \"BAD.CK1\" ... INVALID!"));
}

TEST_F(LoadLevelTest, HeaderPromisingMoreThanTheFileHoldsGivesAPartialLevel) {
  testing::TLevelFixture level;
  level.width = 100;
  level.height = 100;
  std::vector<uint8_t> bytes = level.PlainBytes();
  bytes.resize(1000);
  dialogs.QueueAnswer(Answer::Yes);
  EXPECT_EQ(LoadLevel(state, Put("CUT.CK1", bytes)), 0);
  // Each plane needs 100 * 100 * 2 = 20000 bytes; the file has 968 after its header, so 39032 are
  // missing.
  EXPECT_TRUE(
      log.Contains("Early END-OF-FILE (" + std::to_string(2 * 20000 - (1000 - 32)) + " bytes missing)"));
}

// A damaged level opens, but not as if it were whole: one notice a load names the file and what is
// missing (the command-line program prints it on standard error).
TEST_F(LoadLevelTest, ADamagedLevelIsToldOnceEachTimeItLoads) {
  testing::TLevelFixture level;  // 4 x 3, two planes of 24 bytes
  std::vector<uint8_t> cut = level.PlainBytes();
  cut.resize(32 + 24 + 10);  // plane 1 ends after five cells
  // Plane 1 has 10 of its 24 bytes, so 14 are missing. The first lost cell is number 5: X is 5 % 4
  // = 1 and Y is 5 / 4 = 1.
  const std::string notice =
      "CUT.CK1 is damaged: 14 bytes of its planes are missing,\nfrom plane 1 at X=1, Y=1 on; those cells "
      "read "
      "as 0.";
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    IncompleteLevel incomplete;
    std::vector<std::string> told;
  };
  const Case cases[] = {
      {"CUT.CK1", cut, IncompleteLevel::Tell, {notice}},
      {"CUT.CK1", cut, IncompleteLevel::Tell, {notice}},  // again on the next load
      {"CUT.CK1", cut, IncompleteLevel::LeaveToReport, {}},
      {"WHOLE.CK1", level.PlainBytes(), IncompleteLevel::Tell, {}},
  };
  for (const Case& c : cases) {
    // Records of earlier cases are still in the list, so counting starts from here.
    size_t before = dialogs.Records().size();
    dialogs.QueueAnswer(Answer::Yes);  // a cut file is "maybe uncompressed?": read it anyway
    ASSERT_EQ(LoadLevel(state, Put(c.name, c.bytes), c.incomplete), 0) << c.name;
    std::vector<std::string> told;
    for (size_t i = before; i < dialogs.Records().size(); ++i) {
      // The question about the doubtful file is recorded too, and this leaves it out of the
      // notices.
      if (dialogs.Records()[i].kind == DialogKind::Message) told.push_back(dialogs.Records()[i].text);
    }
    EXPECT_EQ(told, c.told) << c.name;
  }
}

}  // namespace
}  // namespace zentrova
