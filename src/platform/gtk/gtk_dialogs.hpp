// Native file and folder requesters through the GTK 3 file chooser. When GTK cannot open a display
// the requester drawn in the SDL window stands in.
#pragma once

#include "platform/sdl/sdl_dialogs.hpp"

namespace zentrova {

class TGtkDialogs : public TSdlDialogs {
 public:
  using TSdlDialogs::TSdlDialogs;

  std::string FileRequester(const std::string& title, const std::string& filter, bool save,
                            const std::string& initialPath) override;
  std::string FolderRequester(const std::string& title, const std::string& initialPath) override;

  // Whether GTK could be started on the current display (tried again until it once succeeds).
  static bool GtkAvailable();
};

// "png" becomes the GTK pattern "*.[pP][nN][gG]", since GTK 3 patterns are case-sensitive.
std::string CaseInsensitivePattern(const std::string& extension);

}  // namespace zentrova
