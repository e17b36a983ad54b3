/*
 * Checks that a TReplacingFile collects its text apart from the destination and takes over the
 * name only in Commit. Each test works in a folder of its own: it creates the file, writes through
 * Stream(), then commits or lets the object go. Besides the contents, the directory listing is
 * compared, because a leftover temporary would show only there. Other tests cover what may stand
 * under the name, before or during writing, and the clearing away of temporaries left by ended
 * processes.
 */
#include "streams/replacing_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "base/file_system.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

namespace fs = std::filesystem;

std::string Text(const testing::TempDir& dir, const std::string& name) {
  std::vector<uint8_t> bytes = dir.Read(name);
  return std::string(bytes.begin(), bytes.end());
}

TEST(ReplacingFile, TheDestinationChangesOnlyOnCommit) {
  testing::TempDir dir;
  dir.Write("out.png", std::string("old"));
  {
    // The block ends the object's life without a Commit, which has to discard the text and its
    // temporary.
    auto file = TReplacingFile::Create(dir.File("out.png"));
    ASSERT_NE(file, nullptr);
    file->Stream()->WriteText("half");
    EXPECT_EQ(Text(dir, "out.png"), "old");
  }
  EXPECT_EQ(Text(dir, "out.png"), "old") << "dropped without Commit";
  EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"out.png"}) << "no temporary file is left";

  auto file = TReplacingFile::Create(dir.File("out.png"));
  ASSERT_NE(file, nullptr);
  file->Stream()->WriteText("new");
  ASSERT_TRUE(file->Commit());
  EXPECT_EQ(Text(dir, "out.png"), "new");
  // The object is still alive here, so the temporary name must be gone through Commit itself and
  // not only through the destructor.
  EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"out.png"});
}

TEST(ReplacingFile, NothingIsNamedInTheFolderUntilCommit) {
  testing::TempDir dir;
  // Tries out whether the file system supports O_TMPFILE. Without it the empty listing expected
  // below can't be relied on, so the test is skipped and not failed.
  const int probe = ::open(dir.Path().c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (probe < 0) GTEST_SKIP() << "the temporary folder's file system has no unnamed files";
  ::close(probe);
  auto file = TReplacingFile::Create(dir.File("out.png"));
  ASSERT_NE(file, nullptr);
  file->Stream()->WriteText("new");
  EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{}) << "a run killed now leaves nothing";
  ASSERT_TRUE(file->Commit());
  EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"out.png"});
  EXPECT_EQ(Text(dir, "out.png"), "new");
}

// A new name is given to the file outright; one that something else took while the file was being
// written is still replaced whole, and a symlink planted meanwhile is replaced, not written through.
TEST(ReplacingFile, ANameTakenWhileWritingIsReplacedAllTheSame) {
  testing::TempDir dir;
  dir.Write("target.txt", std::string("kept"));
  for (const char* taken : {"file", "symlink"}) {
    // Created while the name is still free; it is taken only afterwards, so Commit has to cope
    // with a name that Create saw as unused.
    auto file = TReplacingFile::Create(dir.File("out.png"));
    ASSERT_NE(file, nullptr);
    file->Stream()->WriteText(taken);
    if (std::string(taken) == "file") {
      dir.Write("out.png", std::string("theirs"));
    } else {
      fs::create_symlink(dir.File("target.txt"), dir.File("out.png"));
    }
    ASSERT_TRUE(file->Commit()) << taken;
    EXPECT_FALSE(fs::is_symlink(dir.File("out.png"))) << taken;
    EXPECT_EQ(Text(dir, "out.png"), taken);
    EXPECT_EQ(Text(dir, "target.txt"), "kept");
    // The second round must also begin with the name free. Removing it also leaves target.txt as
    // the one file that may be listed.
    fs::remove(dir.File("out.png"));
    EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"target.txt"}) << taken;
  }
}

TEST(ReplacingFile, TemporariesOfDeadRunsAreRemovedAndOthersKept) {
  testing::TempDir dir;
  // The child ends at once and waitpid collects it, which yields the number of a process that has
  // ended. Uncollected, it would remain a zombie and its number would still count as in use. _exit
  // keeps the child from running the test program's exit handlers.
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ASSERT_GT(dead, 0);
  ::waitpid(dead, nullptr, 0);
  const std::string mine = std::to_string(::getpid());
  const std::string gone = std::to_string(dead);
  // A temporary is named after its destination, the writing process and a counter, as in
  // ".out.png.123-0.tmp". Only the two of the ended process for out.png may go; those of a running
  // process, of another destination or without a process number stay.
  for (const std::string& name : std::vector<std::string>{
           ".out.png." + gone + "-0.tmp", ".out.png." + gone + "-7.tmp", ".out.png." + mine + "-0.tmp",
           ".other.png." + gone + "-0.tmp", ".out.png.notapid-0.tmp", "out.png"}) {
    dir.Write(name, std::string("x"));
  }
  TReplacingFile::RemoveStaleTemporaries(dir.File("out.png"));
  EXPECT_EQ(ListDirectory(dir.Path()),
            (std::vector<std::string>{".other.png." + gone + "-0.tmp", ".out.png." + mine + "-0.tmp",
                                      ".out.png.notapid-0.tmp", "out.png"}));
}

TEST(ReplacingFile, APlantedSymlinkIsReplacedNotWrittenThrough) {
  testing::TempDir dir;
  dir.Write("victim", std::string("keep"));
  // Here the link stands before Create, unlike the test above where it appears during writing.
  ASSERT_EQ(symlink(dir.File("victim").c_str(), dir.File("out.png").c_str()), 0);
  auto file = TReplacingFile::Create(dir.File("out.png"));
  ASSERT_NE(file, nullptr);
  file->Stream()->WriteText("new");
  ASSERT_TRUE(file->Commit());
  EXPECT_EQ(Text(dir, "victim"), "keep");
  EXPECT_FALSE(fs::is_symlink(dir.File("out.png")));
  EXPECT_EQ(Text(dir, "out.png"), "new");
}

TEST(ReplacingFile, FoldersFifosAndMissingFoldersAreRefused) {
  testing::TempDir dir;
  ASSERT_EQ(mkfifo(dir.File("fifo.png").c_str(), 0600), 0);
  fs::create_directory(dir.File("folder.png"));
  // Refusal has to come from Create, before any text is written. The FIFO must not simply be
  // opened for writing, as that can block until a reader comes.
  for (const char* name : {"fifo.png", "folder.png", "no/such/folder/x.png", "trailing/"})
    EXPECT_EQ(TReplacingFile::Create(dir.File(name)), nullptr) << name;
  EXPECT_EQ(TReplacingFile::Create("/dev/null"), nullptr);
  // Being refused must not cost the caller what was there: both are still of their old kind, and
  // no temporary was added.
  EXPECT_TRUE(fs::is_fifo(dir.File("fifo.png")));
  EXPECT_TRUE(fs::is_directory(dir.File("folder.png")));
  EXPECT_EQ(ListDirectory(dir.Path()), (std::vector<std::string>{"fifo.png", "folder.png"}));
}

}  // namespace
}  // namespace zentrova
