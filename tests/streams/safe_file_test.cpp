/*
 * Checks WriteFileSafely for one file and WriteFilesSafely for several, where the caller passes a
 * function that fills a stream and the name changes only after the filling succeeded. The tests
 * make the filling, the path, the backup or the final placing fail, then compare contents and
 * directory listing with what was there before. The backup mode decides what happens to a replaced
 * file, which is kept under its name plus ".bak". For a group, one failure has to leave every
 * destination as it was.
 */
#include "streams/safe_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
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

// The fill function borrows `text` by reference. This holds because it is called before
// WriteFileSafely returns.
void WriteText(const std::string& path, const std::string& text, TBackup backup = TBackup::None) {
  WriteFileSafely(
      path, [&](TStream& out) { out.WriteText(text); }, backup);
}

TEST(SafeFile, WritesReplacesAndLeavesNothingElse) {
  testing::TempDir dir;
  WriteText(dir.File("LEVEL01.CK1"), "first");
  EXPECT_EQ(Text(dir, "LEVEL01.CK1"), "first");
  WriteText(dir.File("LEVEL01.CK1"), "second");
  EXPECT_EQ(Text(dir, "LEVEL01.CK1"), "second");
  EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"LEVEL01.CK1"});
}

TEST(SafeFile, AFailedFillLeavesTheOldFileAndNoTemporary) {
  testing::TempDir dir;
  dir.Write("LEVEL01.CK1", std::string("old"));
  // Both fills write something before they throw, so there is a partial file to discard. A
  // StreamWriteError reaches the caller as a FileWriteError, while a foreign exception such as
  // invalid_argument passes through unchanged.
  auto failing = [](TStream& out) {
    out.WriteText("half");
    throw StreamWriteError();
  };
  EXPECT_THROW(WriteFileSafely(dir.File("LEVEL01.CK1"), failing), FileWriteError);
  auto throwing = [](TStream& out) {
    out.WriteText("half");
    throw std::invalid_argument("bad content");
  };
  EXPECT_THROW(WriteFileSafely(dir.File("LEVEL01.CK1"), throwing, TBackup::Keep), std::invalid_argument);
  EXPECT_EQ(Text(dir, "LEVEL01.CK1"), "old");
  // The second attempt asked for a backup, yet no .bak is listed: a failed fill must not leave one
  // behind.
  EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"LEVEL01.CK1"});
}

TEST(SafeFile, LinksUnderTheNameAreReplacedNotWrittenThrough) {
  testing::TempDir dir;
  dir.Write("victim", std::string("keep"));
  ASSERT_EQ(symlink(dir.File("victim").c_str(), dir.File("soft").c_str()), 0);
  // A hard link shares its contents with victim, so writing into the existing file would change
  // both. Only putting a new file under the name separates them.
  ASSERT_EQ(link(dir.File("victim").c_str(), dir.File("hard").c_str()), 0);
  WriteText(dir.File("soft"), "new");
  WriteText(dir.File("hard"), "new");
  EXPECT_EQ(Text(dir, "victim"), "keep");
  EXPECT_FALSE(fs::is_symlink(dir.File("soft")));
  EXPECT_EQ(Text(dir, "soft"), "new");
  EXPECT_EQ(Text(dir, "hard"), "new");
}

TEST(SafeFile, TheReasonIsGiven) {
  testing::TempDir dir;
  fs::create_directory(dir.File("folder"));
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
  struct TCase {
    std::string path;
    std::string reason;
  };
  // The first two reasons are the program's own wording, the third is the system's text for a
  // missing path. The exception carries path and reason apart as well as joined in what().
  for (const TCase& c :
       {TCase{dir.File("folder"), "a folder has that name"}, TCase{dir.File("fifo"), "not a regular file"},
        TCase{dir.File("no/such/x"), "No such file or directory"}}) {
    try {
      WriteText(c.path, "x");
      ADD_FAILURE() << c.path << " was written";
    } catch (const FileWriteError& e) {
      EXPECT_EQ(e.Path(), c.path);
      EXPECT_EQ(e.Reason(), c.reason);
      EXPECT_EQ(std::string(e.what()), "Couldn't write " + c.path + ": " + c.reason);
    }
  }
  // Root may write regardless of permission bits, so the refusal can't be provoked there.
  if (::geteuid() != 0) {
    fs::create_directory(dir.File("locked"));
    // Read and execute without write: the folder can be entered, but no file can be created in it.
    fs::permissions(dir.File("locked"), fs::perms::owner_read | fs::perms::owner_exec);
    try {
      WriteText(dir.File("locked/x"), "x");
      ADD_FAILURE() << "a read-only folder was written";
    } catch (const FileWriteError& e) {
      EXPECT_EQ(e.Reason(), "Permission denied");
    }
    fs::permissions(dir.File("locked"), fs::perms::owner_all);
  }
}

TEST(SafeFile, BackupsKeepTheReplacedFileAndAreNeverLostSilently) {
  testing::TempDir dir;
  const std::string level = dir.File("LEVEL01.CK1");
  WriteText(level, "new", TBackup::Keep);
  EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"LEVEL01.CK1"}) << "nothing to keep";

  WriteText(level, "edited", TBackup::Keep);
  EXPECT_EQ(Text(dir, "LEVEL01.CK1"), "edited");
  EXPECT_EQ(Text(dir, "LEVEL01.CK1.bak"), "new");

  // The .bak holds "new" and Keep would have to put "edited" over it. It refuses instead, and both
  // files stay as they are.
  EXPECT_THROW(WriteText(level, "again", TBackup::Keep), FileWriteError);
  EXPECT_EQ(Text(dir, "LEVEL01.CK1"), "edited");
  EXPECT_EQ(Text(dir, "LEVEL01.CK1.bak"), "new");

  // Overwrite gives up the older backup: "new" is lost and .bak now holds "edited", the contents
  // just replaced.
  WriteText(level, "again", TBackup::Overwrite);
  EXPECT_EQ(Text(dir, "LEVEL01.CK1"), "again");
  EXPECT_EQ(Text(dir, "LEVEL01.CK1.bak"), "edited");
  EXPECT_EQ(ListDirectory(dir.Path()), (std::vector<std::string>{"LEVEL01.CK1", "LEVEL01.CK1.bak"}));
}

// An import writes over the level again and again; the game's own file stays as the backup.
TEST(SafeFile, KeepingTheOldestBackupKeepsTheFirstFileReplaced) {
  testing::TempDir dir;
  const std::string level = dir.File("LEVEL01.CK1");
  WriteText(level, "game", TBackup::KeepOldest);
  EXPECT_EQ(ListDirectory(dir.Path()), std::vector<std::string>{"LEVEL01.CK1"}) << "nothing to keep";
  // The first round finds no backup and saves "game". The second finds one and leaves it alone,
  // where Keep would throw and Overwrite would store "edit 1".
  for (const char* edit : {"edit 1", "edit 2"}) {
    WriteText(level, edit, TBackup::KeepOldest);
    EXPECT_EQ(Text(dir, "LEVEL01.CK1"), edit);
    EXPECT_EQ(Text(dir, "LEVEL01.CK1.bak"), "game");
  }
  // A write that fails leaves the backup it found.
  auto failing = [](TStream&) { throw StreamWriteError(); };
  EXPECT_THROW(WriteFileSafely(level, failing, TBackup::KeepOldest), FileWriteError);
  EXPECT_EQ(Text(dir, "LEVEL01.CK1.bak"), "game");
  EXPECT_EQ(ListDirectory(dir.Path()), (std::vector<std::string>{"LEVEL01.CK1", "LEVEL01.CK1.bak"}));
}

TEST(SafeFile, FilesWrittenTogetherAreAllWrittenOrNone) {
  testing::TempDir dir;
  // Makes a fill function that holds only the pointer, which is enough for string literals, as
  // they last for the whole program.
  auto text = [](const char* content) { return [content](TStream& out) { out.WriteText(content); }; };
  WriteFilesSafely({{dir.File("a.tmx"), text("map")}, {dir.File("a.tsx"), text("tiles")}});
  EXPECT_EQ(Text(dir, "a.tmx"), "map");
  EXPECT_EQ(Text(dir, "a.tsx"), "tiles");

  auto failing = [](TStream& out) {
    out.WriteText("half");
    throw StreamWriteError();
  };
  try {
    // The failing file comes last, so two are already filled when it throws. That neither a.tmx
    // changes nor b.png appears shows that nothing is put in place before all fills are done.
    WriteFilesSafely({{dir.File("a.tmx"), text("new map")},
                      {dir.File("b.png"), text("new")},
                      {dir.File("a.tsx"), failing}});
    FAIL() << "written";
  } catch (const FileWriteError& e) {
    // The error names the file that failed, not the first of the group.
    EXPECT_EQ(e.Path(), dir.File("a.tsx"));
  }
  EXPECT_EQ(Text(dir, "a.tmx"), "map") << "the files before the one that failed are not written either";
  EXPECT_EQ(ListDirectory(dir.Path()), (std::vector<std::string>{"a.tmx", "a.tsx"}));
  // The same holds when a folder is missing: c could be written by itself but must not appear.
  EXPECT_THROW(WriteFilesSafely({{dir.File("c"), text("x")}, {dir.File("gone/d"), text("y")}}),
               FileWriteError);
  EXPECT_EQ(ListDirectory(dir.Path()), (std::vector<std::string>{"a.tmx", "a.tsx"}));
}

}  // namespace
}  // namespace zentrova

namespace zentrova {
namespace {

// Turns pairs of name and text into the list WriteFilesSafely takes. Each fill function owns a
// copy of its text, because it is called after the argument list is gone.
std::vector<TFileToWrite> Texts(const testing::TempDir& dir,
                                const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<TFileToWrite> out;
  for (const auto& [name, text] : files) {
    out.push_back({dir.File(name), [text](TStream& stream) { stream.WriteText(text); }});
  }
  return out;
}

TEST(SafeFiles, SeveralFilesAreReplacedTogetherAndLeaveNothingElse) {
  testing::TempDir dir;
  dir.Write("EGAHEAD.CK1", std::string("old head"));
  WriteFilesSafely(
      Texts(dir, {{"EGAHEAD.CK1", "head"}, {"EGALATCH.CK1", "latch"}, {"EGASPRIT.CK1", "sprites"}}));
  EXPECT_EQ(Text(dir, "EGAHEAD.CK1"), "head");
  EXPECT_EQ(Text(dir, "EGALATCH.CK1"), "latch");
  EXPECT_EQ(Text(dir, "EGASPRIT.CK1"), "sprites");
  EXPECT_EQ(ListDirectory(dir.Path()).size(), 3u);

  WriteFilesSafely(Texts(dir, {{"EGAHEAD.CK1", "head 2"}, {"EGALATCH.CK1", "latch 2"}}), TBackup::Keep);
  EXPECT_EQ(Text(dir, "EGAHEAD.CK1.bak"), "head");
  EXPECT_EQ(Text(dir, "EGALATCH.CK1.bak"), "latch");
  // The three files plus two backups; EGASPRIT.CK1 wasn't in the second group, so it gets none.
  EXPECT_EQ(ListDirectory(dir.Path()).size(), 5u);
}

TEST(SafeFiles, ABackupThatWouldBeLostStopsEveryFileBeforeAnyIsWritten) {
  testing::TempDir dir;
  for (const char* name : {"EGAHEAD.CK1", "EGALATCH.CK1", "EGASPRIT.CK1"})
    dir.Write(name, std::string("old"));
  // Only the last file of the group has a backup in the way, so the check has to go through the
  // whole list before the first file is touched.
  dir.Write("EGASPRIT.CK1.bak", std::string("older"));
  bool filled = false;
  std::vector<TFileToWrite> files = Texts(dir, {{"EGAHEAD.CK1", "new"}, {"EGALATCH.CK1", "new"}});
  // Writes nothing and only records that it was called, which tells a refusal before filling from
  // one after it.
  files.push_back({dir.File("EGASPRIT.CK1"), [&](TStream&) { filled = true; }});
  try {
    WriteFilesSafely(files, TBackup::Keep);
    ADD_FAILURE() << "written";
  } catch (const FileWriteError& e) {
    EXPECT_EQ(e.Path(), dir.File("EGASPRIT.CK1"));
    EXPECT_EQ(e.Reason(), dir.File("EGASPRIT.CK1.bak") + " exists already (it would be lost)");
  }
  EXPECT_FALSE(filled) << "refused before anything was made";
  for (const char* name : {"EGAHEAD.CK1", "EGALATCH.CK1", "EGASPRIT.CK1"}) EXPECT_EQ(Text(dir, name), "old");
  EXPECT_EQ(ListDirectory(dir.Path()).size(), 4u);

  // The same list is used a second time, so the fill functions must bear being called again. The
  // backup changes from "older" to "old".
  WriteFilesSafely(files, TBackup::Overwrite);
  EXPECT_TRUE(filled);
  EXPECT_EQ(Text(dir, "EGAHEAD.CK1"), "new");
  EXPECT_EQ(Text(dir, "EGASPRIT.CK1.bak"), "old");
}

// The second file's name turns into a folder while the third is filled, so that the first is in
// place already when the second cannot be.
TEST(SafeFiles, AFileThatCannotBePutInPlaceGivesTheOthersBackTheirOldContents) {
  // Run with and without backups, since undoing must work when no .bak was asked for, and must
  // leave none when it was.
  for (TBackup backup : {TBackup::None, TBackup::Keep}) {
    SCOPED_TRACE(static_cast<int>(backup));
    testing::TempDir dir;
    dir.Write("EGAHEAD.CK1", std::string("old head"));
    dir.Write("EGALATCH.CK1", std::string("old latch"));
    std::vector<TFileToWrite> files = Texts(dir, {{"EGAHEAD.CK1", "head"}, {"EGALATCH.CK1", "latch"}});
    // Fills run in list order, so the first two are finished when this one swaps EGALATCH.CK1 for
    // a folder. The name was fine when the group began, and the trouble shows only when the files
    // are put in place.
    files.push_back({dir.File("EGASPRIT.CK1"), [&](TStream& out) {
                       fs::remove(dir.File("EGALATCH.CK1"));
                       fs::create_directory(dir.File("EGALATCH.CK1"));
                       out.WriteText("sprites");
                     }});
    try {
      WriteFilesSafely(files, backup);
      ADD_FAILURE() << "written";
    } catch (const FileWriteError& e) {
      EXPECT_EQ(e.Path(), dir.File("EGALATCH.CK1"));
      EXPECT_EQ(e.Reason(), "a folder has that name");
    }
    // EGAHEAD.CK1 had been replaced already and has to be put back, while EGASPRIT.CK1 was never
    // there and must not appear. EGALATCH.CK1 is still listed as the folder made by the fill.
    EXPECT_EQ(Text(dir, "EGAHEAD.CK1"), "old head");
    EXPECT_FALSE(fs::exists(dir.File("EGASPRIT.CK1")));
    EXPECT_EQ(ListDirectory(dir.Path()), (std::vector<std::string>{"EGAHEAD.CK1", "EGALATCH.CK1"}));
  }
}

}  // namespace
}  // namespace zentrova
