/*
 * Keeps one title per process in a function-local static, built on first use whoever asks first.
 */
#include "base/application.hpp"

namespace zentrova {

namespace {
std::string& Title() {
  static std::string title = VIEWER_TITLE;
  return title;
}
}  // namespace

const std::string& ApplicationTitle() {
  return Title();
}
void SetApplicationTitle(const std::string& title) {
  Title() = title;
}

}  // namespace zentrova
