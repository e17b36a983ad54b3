// The places a configuration is read from and how their files combine.
#include "app/config_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/log_capture.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

namespace fs = std::filesystem;

// These three paths are relative to the temporary root. The installed copy is found from the
// executable: prefix/bin/zentrova-cli leads to prefix/share/zentrova.
const std::string INSTALLED = "prefix/share/zentrova/Zentrova.ini";
const std::string USER = "config/zentrova/Zentrova.ini";
const std::string WORKING = "work/Zentrova.ini";

// Builds a fresh tree with the folders in place but no configuration file, so each test writes
// just the files it needs.
struct Places {
  Places() {
    fs::create_directories(root.File("work"));
    fs::create_directories(root.File("config/zentrova"));
    fs::create_directories(root.File("prefix/bin"));
    fs::create_directories(root.File("prefix/share/zentrova"));
    // The last entry is the path of the program itself, not its folder. No file is created there,
    // so the lookup has to work from the path alone.
    places = {root.File("work"), root.File("config"), root.File("prefix/bin/zentrova-cli")};
  }
  std::vector<std::string> Files(const std::vector<std::string>& names) const {
    std::vector<std::string> files;
    for (const std::string& name : names) files.push_back(root.File(name));
    return files;
  }
  testing::TempDir root;
  TConfigPlaces places;
};

TEST(ConfigFile, EveryPlaceThatHasAFileIsReadTheWorkingDirectoryLast) {
  struct Case {
    std::vector<std::string> present;
    std::vector<std::string> read;
  };
  // Files are listed as present with the working directory first but expected back with it last,
  // so the result can't simply echo the order of writing.
  const Case cases[] = {
      {{WORKING, USER, INSTALLED}, {INSTALLED, USER, WORKING}},
      {{USER, INSTALLED}, {INSTALLED, USER}},
      {{WORKING, INSTALLED}, {INSTALLED, WORKING}},
      {{INSTALLED}, {INSTALLED}},
      {{WORKING}, {WORKING}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    // A new tree for each row keeps one row's files from being found by the next.
    Places p;
    for (const std::string& name : c.present) p.root.Write(name, std::string("[VIEWER]\n"));
    TIniParser config;
    TConfigFiles files = LoadConfiguration(config, "", p.places);
    EXPECT_EQ(files.read, p.Files(c.read)) << c.present.size();
    // The places looked in are reported in full and in reading order, even in the row where no
    // file exists.
    EXPECT_EQ(files.lookedFor, p.Files({INSTALLED, USER, WORKING}));
  }
}

// A user's file that sets the window width alone keeps everything else of the installed copy; the
// working directory's file is laid over both.
TEST(ConfigFile, TheFilesAreLaidOverEachOtherKeyByKey) {
  Places p;
  p.root.Write(INSTALLED,
               std::string("[VIEWER]\nwidth = 640\nheight = 480\n[SPRITES.CK1]\nobject1.sprite = 7\n"));
  // Section and key differ in case from the installed file, yet must override the same entry:
  // width goes from 640 to 320.
  p.root.Write(USER, std::string("[viewer]\nWidth = 320\n"));
  p.root.Write(WORKING, std::string("[Viewer]\nheight = 200\n"));
  TIniParser config;
  // Set before loading, so the last check can show that loading discards earlier content.
  config.SetString("LEFT", "OVER", "from before");
  LoadConfiguration(config, "", p.places);
  EXPECT_EQ(config.GetInt("VIEWER", "width", 0), 320);
  EXPECT_EQ(config.GetInt("VIEWER", "height", 0), 200);
  EXPECT_EQ(config.GetInt("SPRITES.CK1", "object1.sprite", 0), 7);
  EXPECT_FALSE(config.SectionExists("LEFT")) << "the configuration starts empty";
}

TEST(ConfigFile, AFileNamedOutrightIsReadAlone) {
  Places p;
  for (const std::string& name : {INSTALLED, USER, WORKING})
    p.root.Write(name, std::string("[VIEWER]\nwidth = 1\n"));
  p.root.Write("mine.ini", std::string("[VIEWER]\nheight = 2\n"));
  TIniParser config;
  TConfigFiles files = LoadConfiguration(config, p.root.File("mine.ini"), p.places);
  EXPECT_EQ(files.read, p.Files({"mine.ini"}));
  // All three standard files say width = 1, so getting the fallback 640 back proves that none of
  // them was read.
  EXPECT_EQ(config.GetInt("VIEWER", "width", 640), 640);
  EXPECT_EQ(config.GetInt("VIEWER", "height", 480), 2);
}

TEST(ConfigFile, AFolderOfThatNameIsNoConfigurationFile) {
  Places p;
  fs::create_directory(p.root.File(WORKING));
  // An empty file still counts as read, while the folder at the working path is passed over.
  p.root.Write(INSTALLED, std::string());
  TIniParser config;
  EXPECT_EQ(LoadConfiguration(config, "", p.places).read, p.Files({INSTALLED}));
}

TEST(ConfigFile, WithoutAUserFolderOrExecutableOnlyTheWorkingDirectoryIsAsked) {
  // With all places empty the candidate is a bare relative name, with no folder put before it.
  EXPECT_EQ(ConfigFileCandidates({}), std::vector<std::string>{"Zentrova.ini"});
}

TEST(ConfigFile, TheLogNamesEveryFileReadOrSaysThatThereWasNone) {
  {
    // The inner scope ends this capture before the second one starts, so each sees its own lines
    // only.
    testing::LogCapture log;
    LogConfigFiles({{"/usr/share/zentrova/Zentrova.ini", "/home/me/Zentrova.ini"}, {}});
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Config file = /usr/share/zentrova/Zentrova.ini",
                                                     "Config file = /home/me/Zentrova.ini"}));
  }
  testing::LogCapture log;
  // With nothing read, the places looked in are joined by commas into a single warning.
  LogConfigFiles({{}, {"/a/Zentrova.ini", "/b/Zentrova.ini"}});
  EXPECT_EQ(log.Lines(),
            std::vector<std::string>{"WARNING: No config file found (looked for /a/Zentrova.ini, "
                                     "/b/Zentrova.ini); every setting takes its default."});
}

}  // namespace
}  // namespace zentrova
