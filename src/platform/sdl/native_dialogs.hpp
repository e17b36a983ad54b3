// The SDL dialogs with the desktop's own file and folder requesters, from the module loaded when
// the first requester opens. Where the module cannot be loaded or its toolkit cannot open a
// display, the requester drawn in the SDL window stands in.
#pragma once

#include "platform/requester_module.hpp"
#include "platform/sdl/sdl_dialogs.hpp"

namespace zentrova {

class TNativeDialogs : public TSdlDialogs {
 public:
  using TSdlDialogs::TSdlDialogs;

  std::string FileRequester(const std::string& title, const std::string& filter, bool save,
                            const std::string& initialPath) override;
  std::string FolderRequester(const std::string& title, const std::string& initialPath) override;

  // The module's requesters when it loads and they can be shown now, else null.
  static const TRequesterModule* NativeRequesters();
};

}  // namespace zentrova
