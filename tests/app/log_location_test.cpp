/*
 * Checks where the viewer's log goes, from the bare decision to the folder made on disk.
 * LogFileLocation decides from places handed to it, ProcessLogPlaces gathers them from the
 * environment, and ViewerLogFile is run as a whole in a temporary home. HOME, XDG_STATE_HOME and
 * the working directory belong to the whole process, so they are set through scoped objects.
 */
#include "app/log_location.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/scoped_env.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

// A viewer started from the desktop's menu runs in the home folder, or in one it cannot write: its
// log goes to the state folder there, and stays in the working directory everywhere else.
TEST(LogLocation, TheStateFolderForAViewerStartedFromTheMenu) {
  testing::TempDir home, elsewhere;
  const std::string state = home.File(".local/state");
  struct Case {
    const char* what;
    // In order: the working directory, the home folder, the state folder, and whether the working
    // directory can be written.
    TLogPlaces places;
    std::string location;
  };
  const Case cases[] = {
      {"a folder of the user's", {elsewhere.Path(), home.Path(), state, true}, "log.txt"},
      {"the home folder", {home.Path(), home.Path(), state, true}, state + "/zentrova/log.txt"},
      {"the home folder written with a trailing slash",
       {home.Path() + "/", home.Path(), state, true},
       state + "/zentrova/log.txt"},
      {"a folder that cannot be written", {"/", home.Path(), state, false}, state + "/zentrova/log.txt"},
      {"no state folder", {home.Path(), home.Path(), "", true}, "log.txt"},
      {"no home", {elsewhere.Path(), "", "", false}, "log.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(LogFileLocation(c.places), c.location) << c.what;
}

TEST(LogLocation, XdgStateHomeOrTheDefaultBelowHome) {
  testing::TempDir home;
  struct Case {
    const char* stateHome;  // null: unset
    std::string expected;
  };
  const Case cases[] = {
      {nullptr, home.File(".local/state")},
      {"", home.File(".local/state")},
      {"relative/state", home.File(".local/state")},  // relative values are ignored
      {"/srv/state", "/srv/state"},
  };
  for (const Case& c : cases) {
    testing::ScopedEnv homeVariable("HOME", home.Path());
    testing::ScopedEnv stateVariable("XDG_STATE_HOME", c.stateHome);
    EXPECT_EQ(ProcessLogPlaces().stateHome, c.expected) << (c.stateHome ? c.stateHome : "unset");
  }
}

TEST(LogLocation, TheViewerMakesItsStateFolderOnlyTheUserCanEnter) {
  testing::TempDir home;
  testing::ScopedEnv homeVariable("HOME", home.Path());
  testing::ScopedEnv stateVariable("XDG_STATE_HOME", nullptr);
  // Running in the home folder is what makes the viewer choose the state folder; elsewhere the
  // answer would be a plain log.txt.
  testing::ScopedWorkingDirectory cd(home.Path());
  EXPECT_EQ(ViewerLogFile(), home.File(".local/state/zentrova/log.txt"));
  namespace fs = std::filesystem;
  fs::perms perms = fs::status(home.File(".local/state/zentrova")).permissions();
  // The mask leaves out the set-id and sticky bits, which a folder may inherit from its parent,
  // and compares just the nine access bits with 0700.
  EXPECT_EQ(perms & fs::perms::all, fs::perms::owner_all);
}

}  // namespace
}  // namespace zentrova
