// Milliseconds and sleeping, so that timing (key repeat, frame pacing) can run on a manual clock in
// tests.
#pragma once

#include <cstdint>

namespace zentrova {

class IClock {
 public:
  virtual ~IClock() = default;
  // Milliseconds since an arbitrary start; wraps around after 49 days, so compare by difference.
  virtual uint32_t Milliseconds() = 0;
  virtual void Sleep(uint32_t milliseconds) = 0;
};

}  // namespace zentrova
