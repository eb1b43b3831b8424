/*
 * Encodes UTF-16 text for the chosen stream, status lines by way of code page 850 and other text
 * directly, and passes both to one writer that ends the line.
 */
#include "tool/console.h"

#include <string>

namespace quorvel {

namespace {

// Asked again for each line; no code page is kept between calls.
platform::CodePage CodePageOf(Stream stream) {
  platform::Platform& system = platform::Current();
  return stream == Stream::Output ? system.StandardOutputCodePage() : system.StandardErrorCodePage();
}

// Takes bytes already encoded, so text and line end leave in a single write.
void WriteLineBytes(std::string bytes, Stream stream) {
  bytes += "\r\n";
  if (stream == Stream::Output) {
    platform::Current().WriteStandardOutput(bytes);
  } else {
    platform::Current().WriteStandardError(bytes);
  }
}

}  // namespace

platform::EncodedText ToConsoleText(std::u16string_view message) {
  return {platform::Current().FromUnicode(message, platform::kCodePage850), platform::kCodePage850};
}

void WriteStatusLine(std::u16string_view message, Stream stream) {
  platform::Platform& system = platform::Current();
  platform::EncodedText line = ToConsoleText(message);
  const platform::CodePage target = CodePageOf(stream);
  // With a stream in 1252, "è" goes from 0x8A through UTF-16 to 0xE8.
  if (target != line.code_page) {
    line.bytes = system.FromUnicode(system.ToUnicode(line.bytes, line.code_page), target);
  }
  WriteLineBytes(std::move(line.bytes), stream);
}

void WriteTextLine(std::u16string_view text, Stream stream) {
  WriteLineBytes(platform::Current().FromUnicode(text, CodePageOf(stream)), stream);
}

}  // namespace quorvel
