// The process-wide hook through which the graphics readers open game files, so that the viewer's
// redirections and extracted files apply to them too. Unset until start-up installs it.
#pragma once

#include <functional>
#include <string>

#include "streams/stream.hpp"

namespace zentrova {

using TFileRedirectHook = std::function<StreamPtr(const std::string& path)>;

TFileRedirectHook& FileRedirectHook();

}  // namespace zentrova
