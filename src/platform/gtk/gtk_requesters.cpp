#include "platform/gtk/gtk_requesters.hpp"

#include <gtk/gtk.h>

#include "base/file_system.hpp"
#include "platform/file_filter.hpp"

namespace zentrova {

namespace {

void FinishEvents() {
  while (gtk_events_pending()) gtk_main_iteration();
}

void SetInitialPath(GtkFileChooser* chooser, const std::string& path, bool save) {
  if (path.empty()) return;
  if (GetFileKind(path) == FileKind::Folder) {
    gtk_file_chooser_set_current_folder(chooser, path.c_str());
    return;
  }
  std::string folder = DirectoryPart(path);
  if (!folder.empty() && GetFileKind(folder) == FileKind::Folder) {
    gtk_file_chooser_set_current_folder(chooser, folder.c_str());
  }
  if (save) {
    gtk_file_chooser_set_current_name(chooser, FilePart(path).c_str());
  } else if (GetFileKind(path) == FileKind::File) {
    gtk_file_chooser_set_filename(chooser, path.c_str());
  }
}

constexpr guint CANCEL_CHECK_MS = 100;

struct TCancelCheck {
  GtkDialog* dialog;
  bool (*cancelled)();
};

gboolean CloseWhenCancelled(gpointer data) {
  auto* check = static_cast<TCancelCheck*>(data);
  if (check->cancelled()) gtk_dialog_response(check->dialog, GTK_RESPONSE_CANCEL);
  return G_SOURCE_CONTINUE;
}

std::string RunChooser(GtkFileChooserAction action, const std::string& title, const std::string& filter,
                       const std::string& initialPath, bool (*cancelled)()) {
  bool save = action == GTK_FILE_CHOOSER_ACTION_SAVE;
  const char* accept = save ? "_Save" : action == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER ? "_Select" : "_Open";
  GtkWidget* dialog = gtk_file_chooser_dialog_new(title.c_str(), nullptr, action, "_Cancel",
                                                  GTK_RESPONSE_CANCEL, accept, GTK_RESPONSE_ACCEPT, nullptr);
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, save);
  // The chooser has no parent among GTK windows; keep it from opening behind the SDL window.
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  for (const TFileFilter& group : ParseFileFilter(filter)) {
    GtkFileFilter* gtkFilter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtkFilter, group.description.c_str());
    for (const std::string& extension : group.extensions) {
      gtk_file_filter_add_pattern(gtkFilter, CaseInsensitivePattern(extension).c_str());
    }
    gtk_file_chooser_add_filter(chooser, gtkFilter);
  }
  SetInitialPath(chooser, initialPath, save);

  TCancelCheck check{GTK_DIALOG(dialog), cancelled};
  guint checking = cancelled ? g_timeout_add(CANCEL_CHECK_MS, CloseWhenCancelled, &check) : 0;
  std::string result;
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    if (char* name = gtk_file_chooser_get_filename(chooser)) {
      result = name;
      g_free(name);
    }
  }
  if (checking) g_source_remove(checking);
  gtk_widget_destroy(dialog);
  FinishEvents();  // lets the dialog actually disappear before the program goes on
  return result;
}

}  // namespace

std::string CaseInsensitivePattern(const std::string& extension) {
  if (extension == "*") return "*";
  std::string pattern = "*.";
  for (char c : extension) {
    char lower = LowerCase(std::string(1, c))[0], upper = UpperCase(std::string(1, c))[0];
    if (lower != upper) {
      pattern += std::string("[") + lower + upper + "]";
    } else if (c == '[' || c == ']' || c == '*' || c == '?') {
      pattern += std::string("[") + c + "]";
    } else {
      pattern += c;
    }
  }
  return pattern;
}

bool GtkAvailable() {
  static bool started = false;
  if (!started) started = gtk_init_check(nullptr, nullptr);
  return started;
}

std::string GtkFileRequester(const std::string& title, const std::string& filter, bool save,
                             const std::string& initialPath, bool (*cancelled)()) {
  return RunChooser(save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, title, filter,
                    initialPath, cancelled);
}

std::string GtkFolderRequester(const std::string& title, const std::string& initialPath,
                               bool (*cancelled)()) {
  return RunChooser(GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, title, "", initialPath, cancelled);
}

}  // namespace zentrova
