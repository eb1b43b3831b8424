#pragma once

// What every harness shares: a property check that stops the run with a readable
// message, the reading of fuzz bytes as texts and fields, and renderings of texts
// for those messages.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace quorvel::fuzz {

// Prints where a property failed, and why, then aborts: libFuzzer keeps the input as
// a crash artifact, and the sanitizers' report shows the stack.
[[noreturn]] void Fail(const char* file, int line, const char* condition, const std::string& detail);

// The detail is built only when the condition fails.
#define QUORVEL_FUZZ_CHECK(condition, detail)                                          \
  do {                                                                                 \
    if (!(condition)) ::quorvel::fuzz::Fail(__FILE__, __LINE__, #condition, (detail)); \
  } while (false)

// The code units that fuzz bytes stand for. Well-formed UTF-8 is read as such (the
// three-byte forms of lone surrogates included), so seeds can be written as text and
// ASCII costs one byte; any other byte stands for the code unit of its own value.
std::u16string TextFromBytes(std::string_view bytes);

// `bytes` cut at each `separator`; the last field takes the rest. At most `most`
// fields: the last one then keeps its separators.
std::vector<std::string_view> Fields(std::string_view bytes, char separator, std::size_t most);

// An ANSI code page that the fake console converts: '1' 1252, '8' 850, 'u' 65001,
// and any other byte one of the three by its value.
platform::CodePage AnsiCodePageOf(char selector);

// The text with the case of every ASCII letter turned over.
std::u16string AsciiCaseFlipped(std::u16string_view text);

// The low byte of every code unit.
std::string LowBytes(std::u16string_view text);

// Renderings for failure messages: printable ASCII as it is, everything else escaped.
std::string Show(std::u16string_view text);
std::string ShowBytes(std::string_view bytes);

// Where two texts part: the position and a few characters of each from there.
std::string FirstDifference(std::u16string_view a, std::u16string_view b);

}  // namespace quorvel::fuzz
