// The desktop's own file and folder requesters live in a module loaded when the first requester
// opens, so that the viewer starts without mapping the toolkit's libraries. This is what the
// module hands over. Only C types cross: the program carries its own C++ runtime, the module uses
// the system's.
#pragma once

namespace zentrova {

struct TRequesterModule {
  // Whether the toolkit could be started on the current display (tried again until it once was).
  bool (*Available)();
  // The chosen path in a buffer from malloc, which the caller frees; null when cancelled, also by
  // the program: the requester asks `cancelled` a few times a second whether it should close.
  char* (*FileRequester)(const char* title, const char* filter, bool save, const char* initialPath,
                         bool (*cancelled)());
  char* (*FolderRequester)(const char* title, const char* initialPath, bool (*cancelled)());
};

// The module's one exported function: extern "C" const TRequesterModule* ZentrovaRequesterModule().
inline constexpr const char* REQUESTER_MODULE_ENTRY = "ZentrovaRequesterModule";
inline constexpr const char* REQUESTER_MODULE_FILE = "zentrova-gtk-requesters.so";

}  // namespace zentrova
