// The order of the places a configuration file is taken from.
#include "app/config_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

namespace fs = std::filesystem;

// Lays out a fresh directory tree holding the three folders a configuration file may sit in but no
// file, so that a test creates just the candidates it needs.
struct Places {
  Places() {
    fs::create_directories(root.File("work"));
    fs::create_directories(root.File("config/zentrova"));
    fs::create_directories(root.File("prefix/bin"));
    fs::create_directories(root.File("prefix/share/zentrova"));
    // The user folder goes in without its zentrova subfolder and the program by its own path, so
    // the search has to get from prefix/bin/zentrova-cli to prefix/share/zentrova by itself.
    places = {root.File("work"), root.File("config"), root.File("prefix/bin/zentrova-cli")};
  }
  testing::TempDir root;
  TConfigPlaces places;
};

TEST(ConfigFile, TheWorkingDirectoryComesFirstThenTheUserFolderThenTheInstalledCopy) {
  struct Case {
    std::vector<std::string> present;
    std::string chosen;  // "" for none
    bool fallback;
  };
  const std::string user = "config/zentrova/Zentrova.ini";
  const std::string installed = "prefix/share/zentrova/Zentrova.ini";
  const Case cases[] = {
      {{"work/Zentrova.ini", user, installed}, "work/Zentrova.ini", false},
      {{user, installed}, user, true},
      {{installed}, installed, true},
      {{}, "", false},
  };
  for (const Case& c : cases) {
    // A new tree for each row: the second row needs work/Zentrova.ini to be gone again.
    Places p;
    for (const std::string& name : c.present) p.root.Write(name, std::string("[VIEWER]\n"));
    TConfigChoice choice = FindConfigFile(p.places);
    EXPECT_EQ(choice.path, c.chosen.empty() ? "" : p.root.File(c.chosen)) << c.chosen;
    EXPECT_EQ(choice.fallback, c.fallback) << c.chosen;
  }
}

TEST(ConfigFile, AFolderOfThatNameIsNoConfigurationFile) {
  Places p;
  fs::create_directory(p.root.File("work/Zentrova.ini"));
  // The installed file is empty and still chosen, so the contents play no part in the choice.
  p.root.Write("prefix/share/zentrova/Zentrova.ini", std::string());
  EXPECT_EQ(FindConfigFile(p.places).path, p.root.File("prefix/share/zentrova/Zentrova.ini"));
}

TEST(ConfigFile, WithoutAUserFolderOrExecutableOnlyTheWorkingDirectoryIsAsked) {
  // The remaining candidate is a bare relative name, which resolves against the current directory
  // of the process.
  EXPECT_EQ(ConfigFileCandidates({}), std::vector<std::string>{"Zentrova.ini"});
}

}  // namespace
}  // namespace zentrova
