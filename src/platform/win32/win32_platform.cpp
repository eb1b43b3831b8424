// The platform object itself: the generator seeded at start-up.

#include "platform/win32/win32_platform.h"

#include "platform/win32/win32_internal.h"

namespace quorvel::platform {

Win32Platform::Win32Platform() {
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  // The process id joins the counter and the clock so that two processes started at the same
  // instant still seed differently; seed_seq spreads the five values over the generator's whole
  // state.
  std::seed_seq seed{static_cast<unsigned>(counter.LowPart), static_cast<unsigned>(counter.HighPart),
                     static_cast<unsigned>(now.dwLowDateTime), static_cast<unsigned>(now.dwHighDateTime),
                     static_cast<unsigned>(GetCurrentProcessId())};
  generator_.seed(seed);
}

}  // namespace quorvel::platform
