/*
 * Keeps the process's channel as one pointer that scoped objects swap and put back, so nested
 * scopes have to end in reverse order.
 */
#include "base/user_channel.hpp"

namespace zentrova {

namespace {

IUserChannel*& CurrentChannel() {
  static TNobodyThere nobody;
  static IUserChannel* current = &nobody;
  return current;
}

}  // namespace

IUserChannel& UserChannel() {
  return *CurrentChannel();
}

TScopedUserChannel::TScopedUserChannel(IUserChannel& channel) : fPrevious(CurrentChannel()) {
  CurrentChannel() = &channel;
}

TScopedUserChannel::~TScopedUserChannel() {
  CurrentChannel() = fPrevious;
}

}  // namespace zentrova
