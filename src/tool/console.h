#pragma once

// The program's console stream: standard output, one line per call, every line
// ending in CR LF, written in the stream's own code page (the console's output code
// page, or the ANSI code page when redirected to a file or a pipe).

#include <string_view>

#include "platform/platform.h"

namespace quorvel {

// A status message as code page 850 bytes; a character that code page 850 lacks
// becomes the converter's substitute character.
platform::EncodedText ToConsoleText(std::u16string_view message);

// Writes ToConsoleText(message) as one line. The bytes pass unchanged when the stream
// is in code page 850, and are converted from 850 to the stream's code page
// otherwise, so a status line never shows a character that code page 850 lacks.
void WriteStatusLine(std::u16string_view message);

// Writes `text` as one line, converted straight to the stream's code page.
void WriteTextLine(std::u16string_view text);

}  // namespace quorvel
