/*
 * The hook is a function-local static, built empty on the first call and then shared by reference.
 */
#include "streams/file_redirect.hpp"

namespace zentrova {

TFileRedirectHook& FileRedirectHook() {
  static TFileRedirectHook hook;
  return hook;
}

}  // namespace zentrova
