/*
 * Holds one program-wide handler, built on first use so that it can be reached even during static
 * initialisation, and forwards notices to it.
 */
#include "platform/notify.hpp"

namespace zentrova {

namespace {

NotificationHandler& Handler() {
  static NotificationHandler handler;
  return handler;
}

}  // namespace

NotificationHandler SetNotificationHandler(NotificationHandler handler) {
  NotificationHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

void Notify(const std::string& text, bool serious) {
  if (Handler()) Handler()(text, serious);
}

}  // namespace zentrova
