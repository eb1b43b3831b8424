#include "tool/console.h"

#include <string>

#include "platform/services.h"

namespace quorvel {

namespace {

platform::CodePage CodePageOf(Stream stream) {
  platform::Console& console = platform::Use<platform::Console>();
  return stream == Stream::Output ? console.StandardOutputCodePage() : console.StandardErrorCodePage();
}

void WriteLineBytes(std::string bytes, Stream stream) {
  bytes += "\r\n";
  if (stream == Stream::Output) {
    platform::Use<platform::Console>().WriteStandardOutput(bytes);
  } else {
    platform::Use<platform::Console>().WriteStandardError(bytes);
  }
}

}  // namespace

platform::EncodedText ToConsoleText(std::u16string_view message) {
  return {platform::Use<platform::Console>().FromUnicode(message, platform::kCodePage850),
          platform::kCodePage850};
}

void WriteStatusLine(std::u16string_view message, Stream stream) {
  platform::Console& console = platform::Use<platform::Console>();
  platform::EncodedText line = ToConsoleText(message);
  const platform::CodePage target = CodePageOf(stream);
  if (target != line.code_page) {
    line.bytes = console.FromUnicode(console.ToUnicode(line.bytes, line.code_page), target);
  }
  WriteLineBytes(std::move(line.bytes), stream);
}

void WriteTextLine(std::u16string_view text, Stream stream) {
  WriteLineBytes(platform::Use<platform::Console>().FromUnicode(text, CodePageOf(stream)), stream);
}

}  // namespace quorvel
