/*
 * Shows file and folder requesters from a separately loaded module and falls back to the drawn
 * ones of TSdlDialogs when it cannot be used. NativeRequesters decides between the two on each
 * request. Strings cross to the module as C strings, and the path comes back in a buffer that
 * TakeChosenPath copies and frees. TerminationRequested goes along, so that a request to end the
 * program also closes an open requester.
 */
#include "platform/sdl/native_dialogs.hpp"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

#include "base/termination.hpp"

namespace zentrova {

namespace {

namespace fs = std::filesystem;

// Only beside the program or where it is installed: never a path from the environment or the
// working folder.
const TRequesterModule* LoadModule() {
  std::error_code ec;
  fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return nullptr;
  for (const char* folder : {".", ZENTROVA_REQUESTER_MODULE_DIR}) {
    // An absolute folder on the right of / replaces what is on the left, so an absolute install
    // folder is used as it stands, while a relative one counts from the program's folder.
    fs::path module = program.parent_path() / folder / REQUESTER_MODULE_FILE;
    if (!fs::is_regular_file(module, ec)) continue;
    // RTLD_NOW resolves the module's functions at once, so a missing one fails here, where the
    // next folder or the drawn requester can still take over, and not in a later call.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) continue;
    // Kept loaded for the rest of the run, like the toolkit it started.
    auto entry = reinterpret_cast<const TRequesterModule* (*)()>(dlsym(handle, REQUESTER_MODULE_ENTRY));
    if (entry) return entry();
    dlclose(handle);
  }
  return nullptr;
}

std::string TakeChosenPath(char* chosen) {
  // Null, meaning cancelled, becomes an empty path; free accepts null.
  std::string path = chosen ? chosen : "";
  std::free(chosen);
  return path;
}

}  // namespace

const TRequesterModule* TNativeDialogs::NativeRequesters() {
  // Loading is tried once and a failure is kept for the rest of the run. Available is asked every
  // time, since the toolkit may start later.
  static const TRequesterModule* module = LoadModule();
  return module && module->Available() ? module : nullptr;
}

std::string TNativeDialogs::FileRequester(const std::string& title, const std::string& filter, bool save,
                                          const std::string& initialPath) {
  const TRequesterModule* native = NativeRequesters();
  if (!native) return TSdlDialogs::FileRequester(title, filter, save, initialPath);
  std::string chosen = TakeChosenPath(
      native->FileRequester(title.c_str(), filter.c_str(), save, initialPath.c_str(), TerminationRequested));
  ForgetInputGivenToTheDialog();
  return chosen;
}

std::string TNativeDialogs::FolderRequester(const std::string& title, const std::string& initialPath) {
  const TRequesterModule* native = NativeRequesters();
  if (!native) return TSdlDialogs::FolderRequester(title, initialPath);
  std::string chosen =
      TakeChosenPath(native->FolderRequester(title.c_str(), initialPath.c_str(), TerminationRequested));
  ForgetInputGivenToTheDialog();
  ShowTheWindowAgain();
  return chosen;
}

}  // namespace zentrova
