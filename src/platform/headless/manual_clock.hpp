// A clock that moves only when told to: sleeping advances it, so timed behaviour (key repeat, frame
// pacing) runs instantly and exactly in tests and in batch rendering.
#pragma once

#include "platform/clock.hpp"

namespace zentrova {

class TManualClock : public IClock {
 public:
  explicit TManualClock(uint32_t start = 0) : fNow(start) {}

  uint32_t Milliseconds() override { return fNow; }
  void Sleep(uint32_t milliseconds) override { fNow += milliseconds; }
  void Advance(uint32_t milliseconds) { fNow += milliseconds; }
  void Set(uint32_t now) { fNow = now; }

 private:
  uint32_t fNow;
};

}  // namespace zentrova
