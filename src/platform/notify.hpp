// Notices that loaders deep in the program show to the user (a message box in the viewer, standard
// error in the command-line program). Whoever owns the user interface installs the handler.
#pragma once

#include <functional>
#include <string>

namespace zentrova {

// serious marks an error rather than a plain notice.
using NotificationHandler = std::function<void(const std::string& text, bool serious)>;

// Replaces the handler and returns the previous one; without a handler notices are dropped.
NotificationHandler SetNotificationHandler(NotificationHandler handler);
void Notify(const std::string& text, bool serious);

}  // namespace zentrova
