// Native file and folder requesters through the GTK 3 file chooser, built into the module that the
// viewer loads when its first requester opens.
#pragma once

#include <string>

namespace zentrova {

// Whether GTK could be started on the current display (tried again until it once succeeds).
bool GtkAvailable();
// The chosen path, "" when cancelled, also when `cancelled` (asked a few times a second; null for
// never) says so. GtkAvailable() must have been true.
std::string GtkFileRequester(const std::string& title, const std::string& filter, bool save,
                             const std::string& initialPath, bool (*cancelled)());
std::string GtkFolderRequester(const std::string& title, const std::string& initialPath, bool (*cancelled)());

// "*.png" becomes the GTK pattern "*.[pP][nN][gG]", since GTK 3 patterns are case-sensitive; only
// "*" stays a wildcard.
std::string CaseInsensitivePattern(const std::string& pattern);

}  // namespace zentrova
