#include "tool/console.h"

#include <string>

#include "platform/services.h"

namespace quorvel {

namespace {

platform::CodePage CodePageOf(Stream stream) {
  platform::Console& console = platform::Use<platform::Console>();
  return stream == Stream::Output ? console.StandardOutputCodePage() : console.StandardErrorCodePage();
}

// A line the system refuses to write raises EInOutError, for the top-level report.
void WriteLineBytes(std::string bytes, Stream stream) {
  bytes += "\r\n";
  platform::Console& console = platform::Use<platform::Console>();
  const platform::Status written =
      stream == Stream::Output ? console.WriteStandardOutput(bytes) : console.WriteStandardError(bytes);
  written.OrRaise<platform::EInOutError>();
}

// Text to bytes of `code_page`, which every console and ANSI code page can take.
std::string Encoded(std::u16string_view text, platform::CodePage code_page) {
  return platform::Use<platform::Console>().FromUnicode(text, code_page).OrRaise<platform::EEncodingError>();
}

}  // namespace

platform::EncodedText ToConsoleText(std::u16string_view message) {
  return {Encoded(message, platform::kCodePage850), platform::kCodePage850};
}

void WriteStatusLine(std::u16string_view message, Stream stream) {
  platform::Console& console = platform::Use<platform::Console>();
  platform::EncodedText line = ToConsoleText(message);
  const platform::CodePage target = CodePageOf(stream);
  if (target != line.code_page) {
    line.bytes =
        Encoded(console.ToUnicode(line.bytes, line.code_page).OrRaise<platform::EEncodingError>(), target);
  }
  WriteLineBytes(std::move(line.bytes), stream);
}

void WriteTextLine(std::u16string_view text, Stream stream) {
  WriteLineBytes(Encoded(text, CodePageOf(stream)), stream);
}

}  // namespace quorvel
