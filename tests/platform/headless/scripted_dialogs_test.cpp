/*
 * Checks the dialogs that answer from a script instead of asking a user. Answers and paths are
 * queued beforehand and used up in order; once a queue is empty, questions get the default answer
 * and requesters count as cancelled. Each call is also recorded, so a test can look up afterwards
 * what was asked.
 */
#ifdef ZENTROVA_HAVE_HEADLESS

#include "platform/headless/scripted_dialogs.hpp"

#include <gtest/gtest.h>

namespace zentrova {
namespace {

TEST(ScriptedDialogs, AnswersInOrderThenTheDefault) {
  TScriptedDialogs dialogs;
  dialogs.QueueAnswer(Answer::Yes);
  dialogs.QueueAnswer(Answer::No);
  // Both kinds of question draw on the same queue: Yes goes to the first, No to the second, and
  // the third finds it empty.
  EXPECT_TRUE(dialogs.AskYesNo("Remove borders?", false));
  EXPECT_EQ(dialogs.AskYesNoCancel("Compressed?"), Answer::No);
  EXPECT_EQ(dialogs.AskYesNoCancel("Again?"), Answer::Cancel);  // the initial default
  EXPECT_FALSE(dialogs.AskYesNo("Cancel counts as no", false));
  dialogs.SetDefaultAnswer(Answer::Yes);
  EXPECT_TRUE(dialogs.AskYesNo("Now yes", false));
}

TEST(ScriptedDialogs, RequestersTakeQueuedPathsAndAreCancelledWithout) {
  TScriptedDialogs dialogs;
  dialogs.QueuePath("/tmp/tiles.png");
  EXPECT_EQ(dialogs.FileRequester("Save Tileset Bitmap as ...", "PNG Images:png", true, "/games/"),
            "/tmp/tiles.png");
  // The single queued path went to the file requester, so this one returns an empty string.
  EXPECT_EQ(dialogs.FolderRequester("Where do you want to export the images?", ""), "");
}

TEST(ScriptedDialogs, EverythingAskedIsRecorded) {
  TScriptedDialogs dialogs;
  dialogs.MessageBox("Couldn't load that level!", true);
  dialogs.FileRequester("Open Level File", "", false, "");
  dialogs.FileRequester("Save Tileset Bitmap as ...", "PNG Images:png", true, "/games/");
  dialogs.AskYesNo("Question", false);
  // Records are kept in call order, so index 1 is the open requester and index 2 the save
  // requester. The count is asserted first because the lines below index up to 3.
  ASSERT_EQ(dialogs.Records().size(), 4u);
  const TDialogRecord& box = dialogs.Records()[0];
  EXPECT_EQ(box.kind, DialogKind::Message);
  EXPECT_EQ(box.text, "Couldn't load that level!");
  EXPECT_TRUE(box.error);
  const TDialogRecord& save = dialogs.Records()[2];
  EXPECT_EQ(save.kind, DialogKind::File);
  EXPECT_EQ(save.filter, "PNG Images:png");
  EXPECT_TRUE(save.save);
  EXPECT_EQ(save.initialPath, "/games/");
  EXPECT_FALSE(dialogs.Records()[1].save);
  EXPECT_EQ(dialogs.Records()[3].kind, DialogKind::YesNo);
}

}  // namespace
}  // namespace zentrova

#endif  // ZENTROVA_HAVE_HEADLESS
