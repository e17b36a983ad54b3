// The real clock: SDL's millisecond ticks and sleeping.
#pragma once

#include "platform/clock.hpp"

namespace zentrova {

class TSdlClock : public IClock {
 public:
  uint32_t Milliseconds() override;
  void Sleep(uint32_t milliseconds) override;
};

}  // namespace zentrova
