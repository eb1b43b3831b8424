#pragma once

// The library's debug trace. The text services that used to be declared here
// (SafeFormat, ReplaceTextIgnoreCase, ExtractToken, ExtractTokenBySet) live with the
// other text helpers in converting/text.h, which this header still brings along.

#include <cstdint>
#include <string_view>

#include "converting/converting.h"
#include "converting/text.h"

namespace quorvel {

// The one switch of the trace: lines are written while it is above 0.
inline std::int32_t TraceLevel = 1;

// Hands `text` unchanged to the debugger output while TraceLevel is above 0.
void DebugTrace(std::u16string_view text);

}  // namespace quorvel
