#include "tool/console.h"

#include <string>

namespace quorvel {

namespace {

void WriteLineBytes(std::string bytes) {
  bytes += "\r\n";
  platform::Current().WriteStandardOutput(bytes);
}

}  // namespace

platform::EncodedText ToConsoleText(std::u16string_view message) {
  return {platform::Current().FromUnicode(message, platform::kCodePage850), platform::kCodePage850};
}

void WriteStatusLine(std::u16string_view message) {
  platform::Platform& system = platform::Current();
  platform::EncodedText line = ToConsoleText(message);
  const platform::CodePage stream = system.StandardOutputCodePage();
  if (stream != line.code_page) {
    line.bytes = system.FromUnicode(system.ToUnicode(line.bytes, line.code_page), stream);
  }
  WriteLineBytes(std::move(line.bytes));
}

void WriteTextLine(std::u16string_view text) {
  platform::Platform& system = platform::Current();
  WriteLineBytes(system.FromUnicode(text, system.StandardOutputCodePage()));
}

}  // namespace quorvel
