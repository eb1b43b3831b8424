/*
 * Passes trace text to whichever platform is current at the call.
 */
#include "base/debug_trace.h"

#include "platform/platform.h"

namespace quorvel {

void DebugTrace(std::u16string_view text) {
  // At 0 or below, the platform isn't even fetched.
  if (TraceLevel > 0) platform::Current().DebugOutput(text);
}

}  // namespace quorvel
