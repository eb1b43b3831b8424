#pragma once

// The program's console streams: one line per call, every line ending in CR LF,
// written in the stream's own code page (the console's output code page, or the ANSI
// code page when redirected to a file or a pipe).

#include <string_view>

#include "platform/console.h"
#include "platform/error.h"

namespace quorvel {

// Where a line goes: standard output, or standard error when standard output belongs
// to a program the tool runs.
enum class Stream { Output, Error };

// A status message as code page 850 bytes; a character that code page 850 lacks
// becomes the converter's substitute character.
platform::EncodedText ToConsoleText(std::u16string_view message);

// Writes ToConsoleText(message) as one line. The bytes pass unchanged when the stream
// is in code page 850, and are converted from 850 to the stream's code page
// otherwise, so a status line never shows a character that code page 850 lacks.
void WriteStatusLine(std::u16string_view message, Stream stream = Stream::Output);

// Writes `text` as one line, converted straight to the stream's code page.
void WriteTextLine(std::u16string_view text, Stream stream = Stream::Output);

}  // namespace quorvel
