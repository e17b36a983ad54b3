/*
 * Shows a GTK file chooser and waits until it is answered, then returns the chosen path, or an
 * empty string when nothing was accepted. The file and folder entry points differ only in the
 * action and filter they hand to RunChooser, which builds the dialog, runs it and destroys it.
 * GtkAvailable has to succeed first, since it is what initialises GTK. While the dialog runs, a
 * timer in its event loop asks the program whether it should close.
 */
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
  // A file to be saved may not exist yet, so its name is only proposed as text. For opening, the
  // path is preselected only when it is an existing file.
  if (save) {
    gtk_file_chooser_set_current_name(chooser, FilePart(path).c_str());
  } else if (GetFileKind(path) == FileKind::File) {
    gtk_file_chooser_set_filename(chooser, path.c_str());
  }
}

constexpr guint CANCEL_CHECK_MS = 100;
// Of the screen's work area, so that its buttons never lie beyond its edges.
constexpr int LARGEST_SHARE_PERCENT = 90;

// The chooser comes up in the size it remembers (or one of its own), which may be a larger
// screen's: it is kept inside the work area of the screen it opens on, in the middle of it.
void FitToScreen(GtkWindow* window) {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
  // GDK may report no primary monitor, as under Wayland; the first monitor is then used. Without
  // any monitor the chooser keeps its own size and position.
  if (!monitor && display) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return;
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  GdkGeometry limits{};
  // Multiplying first matters in integer arithmetic: a work area 1920 wide gives 1728, while 90 /
  // 100 alone would give 0.
  limits.max_width = area.width * LARGEST_SHARE_PERCENT / 100;
  limits.max_height = area.height * LARGEST_SHARE_PERCENT / 100;
  gtk_window_set_geometry_hints(window, nullptr, &limits, GDK_HINT_MAX_SIZE);
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);
}

struct TCancelCheck {
  GtkDialog* dialog;
  bool (*cancelled)();
};

// Called by the main loop that gtk_dialog_run spins. The response makes gtk_dialog_run return as
// if Cancel had been pressed. The timer stays installed even then, so RunChooser can remove it by
// its id in every case.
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
  FitToScreen(GTK_WINDOW(dialog));
  for (const TFileFilter& group : ParseFileFilter(filter)) {
    GtkFileFilter* gtkFilter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtkFilter, group.description.c_str());
    for (const std::string& pattern : group.patterns) {
      gtk_file_filter_add_pattern(gtkFilter, CaseInsensitivePattern(pattern).c_str());
    }
    // The chooser takes over the new filter's floating reference, so gtkFilter is not released
    // here.
    gtk_file_chooser_add_filter(chooser, gtkFilter);
  }
  SetInitialPath(chooser, initialPath, save);

  // The timer keeps the address of this local, so it must be removed before the function returns.
  // GLib source ids are above 0, which leaves 0 free to mean that no timer was started.
  TCancelCheck check{GTK_DIALOG(dialog), cancelled};
  guint checking = cancelled ? g_timeout_add(CANCEL_CHECK_MS, CloseWhenCancelled, &check) : 0;
  std::string result;
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    // The name is a buffer the caller must release with g_free. It is null when the selection has
    // no local path, and the result then stays empty, as after cancelling.
    if (char* name = gtk_file_chooser_get_filename(chooser)) {
      result = name;
      g_free(name);
    }
  }
  // Must come before the dialog is destroyed: FinishEvents runs the main loop again, and a timer
  // still installed could then answer a dialog that is gone.
  if (checking) g_source_remove(checking);
  gtk_widget_destroy(dialog);
  FinishEvents();  // lets the dialog actually disappear before the program goes on
  return result;
}

}  // namespace

std::string CaseInsensitivePattern(const std::string& pattern) {
  std::string gtkPattern;
  // Letters become a set of both cases, and characters special to GTK patterns a set of one, so
  // that they match themselves: "a?1" gives "[aA][?]1". An asterisk passes through unchanged.
  for (char c : pattern) {
    char lower = LowerCase(std::string(1, c))[0], upper = UpperCase(std::string(1, c))[0];
    if (lower != upper) {
      gtkPattern += std::string("[") + lower + upper + "]";
    } else if (c == '[' || c == ']' || c == '?') {
      gtkPattern += std::string("[") + c + "]";
    } else {
      gtkPattern += c;
    }
  }
  return gtkPattern;
}

bool GtkAvailable() {
  static bool started = false;
  // Unlike gtk_init, gtk_init_check returns false when no display can be opened instead of ending
  // the program.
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
