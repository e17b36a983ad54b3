// The desktop's own file and folder requesters live in a module loaded when the first requester
// opens, so that the viewer starts without mapping the toolkit's libraries. This is what the
// module hands over.
#pragma once

#include <string>

namespace zentrova {

struct TRequesterModule {
  // Whether the toolkit could be started on the current display (tried again until it once was).
  bool (*Available)();
  // The chosen path, "" when cancelled.
  std::string (*FileRequester)(const std::string& title, const std::string& filter, bool save,
                               const std::string& initialPath);
  std::string (*FolderRequester)(const std::string& title, const std::string& initialPath);
};

// The module's one exported function: extern "C" const TRequesterModule* ZentrovaRequesterModule().
inline constexpr const char* REQUESTER_MODULE_ENTRY = "ZentrovaRequesterModule";
inline constexpr const char* REQUESTER_MODULE_FILE = "zentrova-gtk-requesters.so";

}  // namespace zentrova
