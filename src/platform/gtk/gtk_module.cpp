// The entry of the requester module (zentrova-gtk-requesters.so).
#include "platform/gtk/gtk_requesters.hpp"
#include "platform/requester_module.hpp"

extern "C" __attribute__((visibility("default"))) const zentrova::TRequesterModule*
ZentrovaRequesterModule() {
  static const zentrova::TRequesterModule module{zentrova::GtkAvailable, zentrova::GtkFileRequester,
                                                 zentrova::GtkFolderRequester};
  return &module;
}
