// Process-wide application facts: the title shown in the window caption, message boxes and the
// log header.
#pragma once

#include <string>

namespace zentrova {

inline constexpr const char* VIEWER_TITLE = "ZENTROVA Level Viewer v1.6";

const std::string& ApplicationTitle();
void SetApplicationTitle(const std::string& title);

}  // namespace zentrova
