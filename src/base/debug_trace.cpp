/*
 * Forwards trace text to the platform's console service.
 */
#include "base/debug_trace.h"

#include "platform/console.h"
#include "platform/services.h"

namespace quorvel {

void DebugTrace(std::u16string_view text) {
  // At 0 or below, the service isn't even looked up.
  if (TraceLevel > 0) platform::Use<platform::Console>().DebugOutput(text);
}

}  // namespace quorvel
