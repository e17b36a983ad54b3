/*
 * Checks how the path of a game file becomes a stream. An ALIAS entry can send it to another file
 * of the folder, a redirect that fails falls back to the file itself, and a name can also be
 * served from EmbeddedFiles. The tests share a fixture with a fresh folder, log capture and state,
 * and compare the text of the whole stream.
 */
#include "app/game_files.hpp"

#include <gtest/gtest.h>

#include "streams/file_redirect.hpp"
#include "streams/memory_stream.hpp"
#include "support/log_capture.hpp"

namespace zentrova {
namespace {

class OpenGameFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state.Config.Init();
    state.GameExt = ".CK1";
    game.Write("LEVEL01.CK1", std::string("level"));
    game.Write("LEVEL01.BAK", std::string("backup"));
  }
  // Reads from wherever the stream stands, without seeking, so the text is right only if the
  // stream was handed out at its start.
  std::string Contents(const StreamPtr& stream) {
    if (!stream) return "(none)";
    std::string text(static_cast<size_t>(stream->Size()), '\0');
    stream->ReadBytes(text.data(), stream->Size());
    return text;
  }

  testing::TempDir game;
  testing::LogCapture log;
  TViewerState state;
};

TEST_F(OpenGameFileTest, AliasRedirectsWithinTheSameFolder) {
  state.Config.SetString("ALIAS", "LEVEL01.CK1", "LEVEL01.BAK");
  EXPECT_EQ(Contents(OpenGameFile(state, game.File("LEVEL01.CK1"))), "backup");
  // The second opening must redirect and log again.
  EXPECT_EQ(Contents(OpenGameFile(state, game.File("LEVEL01.CK1"))), "backup");
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Redirecting LEVEL01.CK1 to LEVEL01.BAK",
                                                   "Redirecting LEVEL01.CK1 to LEVEL01.BAK"}));
}

TEST_F(OpenGameFileTest, FailedRedirectFallsBackToTheFileItself) {
  state.Config.SetString("ALIAS", "LEVEL01.CK1", "NOWHERE.BIN");
  EXPECT_EQ(Contents(OpenGameFile(state, game.File("LEVEL01.CK1"))), "level");
  EXPECT_TRUE(log.Contains("Redirect failed!"));
}

TEST_F(OpenGameFileTest, ExtractedFilesServeOnlyWithASectionForTheGame) {
  auto embedded = std::make_shared<TMemoryStream>(
      std::make_shared<std::vector<uint8_t>>(std::vector<uint8_t>{'t', 'i', 'l', 'e', 's'}));
  embedded->isProtected = true;
  embedded->Seek(3);
  state.EmbeddedFiles["TILEINFO.CK1"] = embedded;
  EXPECT_EQ(OpenGameFile(state, game.File("tileinfo.ck1")), nullptr);
  state.Config.SetString(".CK1", "51190", "keen1");
  EXPECT_EQ(Contents(OpenGameFile(state, game.File("tileinfo.ck1"))), "tiles") << "rewound on hand-out";
}

TEST_F(OpenGameFileTest, TheHookReachesOpenGameFile) {
  state.Config.SetString("ALIAS", "LEVEL01.CK1", "LEVEL01.BAK");
  InstallFileRedirectHook(state);
  EXPECT_EQ(Contents(FileRedirectHook()(game.File("LEVEL01.CK1"))), "backup");
  // The hook lives outside the fixture, so it is emptied here to keep it from later tests.
  FileRedirectHook() = nullptr;
}

}  // namespace
}  // namespace zentrova
