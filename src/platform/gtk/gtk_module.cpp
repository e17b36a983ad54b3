// The entry of the requester module (zentrova-gtk-requesters.so).
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gtk/gtk_requesters.hpp"
#include "platform/requester_module.hpp"

namespace zentrova {
namespace {

// Nothing of this module's C++ runtime leaves it: no exception, no string object.
char* CopyForCaller(const std::string& chosen) {
  // The copy comes from strdup because the caller releases it with free. An empty path becomes
  // null, which the caller takes as cancelled.
  return chosen.empty() ? nullptr : strdup(chosen.c_str());
}

// The C strings turn into std::string objects inside the try, so an allocation that fails there
// also ends as null. None of the three strings may be null, as std::string is built from each.
char* FileRequesterEntry(const char* title, const char* filter, bool save, const char* initialPath,
                         bool (*cancelled)()) {
  try {
    return CopyForCaller(GtkFileRequester(title, filter, save, initialPath, cancelled));
  } catch (...) {
    return nullptr;
  }
}

char* FolderRequesterEntry(const char* title, const char* initialPath, bool (*cancelled)()) {
  try {
    return CopyForCaller(GtkFolderRequester(title, initialPath, cancelled));
  } catch (...) {
    return nullptr;
  }
}

bool AvailableEntry() {
  try {
    return GtkAvailable();
  } catch (...) {
    return false;
  }
}

}  // namespace
}  // namespace zentrova

extern "C" __attribute__((visibility("default"))) const zentrova::TRequesterModule*
ZentrovaRequesterModule() {
  // Static storage keeps the returned pointer valid while the module stays loaded. The entries
  // follow the field order of TRequesterModule.
  static const zentrova::TRequesterModule module{zentrova::AvailableEntry, zentrova::FileRequesterEntry,
                                                 zentrova::FolderRequesterEntry};
  return &module;
}
