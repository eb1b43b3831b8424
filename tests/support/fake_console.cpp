/*
 * Converts text between UTF-16 and bytes in memory and plays a scripted console, with captured
 * output and queued password answers. Both single-byte directions rest on one upper-half table per
 * code page: decoding indexes it directly, encoding uses a reverse table derived from it, so the
 * two agree. UTF-8 branches off before those tables are consulted, and a code page that is none of
 * the three ends the process. The derived tables are built once and shared by all instances, while
 * captured bytes, prompts and answers belong to each object.
 */
#include "fake_console.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "utf8_text.h"

namespace quorvel::testing {

namespace {

// Upper halves (0x80-0xFF) of the two single-byte code pages the tests use.
constexpr std::array<char16_t, 128> kCp850High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
    0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// Only 0x80-0x9F need listing: from 0xA0 on, the byte equals the code unit, so index 32 gives 0x80
// + 32 = 0xA0.
std::array<char16_t, 128> Cp1252High() {
  std::array<char16_t, 128> table{};
  constexpr std::array<char16_t, 32> kC1 = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
  };
  for (std::size_t i = 0; i < 128; ++i) {
    table[i] = i < kC1.size() ? kC1[i] : static_cast<char16_t>(0x80 + i);
  }
  return table;
}

// The reference stays valid for the whole run, as both tables have static lifetime. 65001 has no
// upper half and would abort here, so callers must handle it first.
const std::array<char16_t, 128>& HighHalf(platform::CodePage code_page) {
  static const std::array<char16_t, 128> cp1252 = Cp1252High();
  if (code_page == 850) return kCp850High;
  if (code_page == 1252) return cp1252;
  std::fprintf(stderr, "FakeConsole: code page %u is not simulated\n", code_page);
  std::abort();
}

// The byte of every code unit in a code page's upper half, 0 where it has none: one
// look-up a character, as the fuzz harnesses convert long texts many times over.
using ReverseTable = std::array<unsigned char, 0x10000>;

// On the heap because the table takes 64 KB. 0 can mean "no byte" since the stored values run from
// 0x80 to 0xFF. Filling from the top down lets the lowest byte win if a code unit occurs twice.
std::unique_ptr<ReverseTable> Reversed(const std::array<char16_t, 128>& high) {
  auto table = std::make_unique<ReverseTable>();
  table->fill(0);
  for (std::size_t i = high.size(); i-- > 0;) (*table)[high[i]] = static_cast<unsigned char>(0x80 + i);
  return table;
}

const ReverseTable& HighHalfBytes(platform::CodePage code_page) {
  static const std::unique_ptr<ReverseTable> cp850 = Reversed(HighHalf(850));
  static const std::unique_ptr<ReverseTable> cp1252 = Reversed(HighHalf(1252));
  if (code_page == 850) return *cp850;
  if (code_page == 1252) return *cp1252;
  HighHalf(code_page);  // reports the code page and stops
  std::abort();
}

}  // namespace

platform::Result<std::string> FakeConsole::FromUnicode(std::u16string_view text,
                                                       platform::CodePage code_page) {
  if (code_page == 65001) return Utf8Of(text);
  const ReverseTable& bytes = HighHalfBytes(code_page);
  // Starts as all question marks, so a character the code page lacks needs no branch: 0x20AC
  // becomes 0x80 in 1252 but stays "?" in 850. A surrogate pair gives two of them, one for each
  // code unit.
  std::string out(text.size(), '?');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c < 0x80) {
      out[i] = static_cast<char>(c);
    } else if (bytes[c] != 0) {
      out[i] = static_cast<char>(bytes[c]);
    }
  }
  return out;
}

platform::Result<std::u16string> FakeConsole::ToUnicode(std::string_view bytes,
                                                        platform::CodePage code_page) {
  if (code_page == 65001) return TextOfUtf8(bytes);
  const auto& high = HighHalf(code_page);
  std::u16string out;
  out.reserve(bytes.size());
  for (char b : bytes) {
    // Plain char may be signed, so without this cast a byte from 0x80 up could pass as ASCII. In
    // 850, 0x82 reads index 2, which is 0x00E9.
    const auto byte = static_cast<unsigned char>(b);
    out.push_back(byte < 0x80 ? static_cast<char16_t>(byte) : high[byte - 0x80]);
  }
  return out;
}

platform::Status FakeConsole::WriteStandardOutput(std::string_view bytes) {
  // A refused write leaves the captured bytes as they were.
  if (fail_stdout_writes)
    return platform::SystemError{109, u"The pipe has been ended."};  // ERROR_BROKEN_PIPE
  stdout_bytes.append(bytes);
  return {};
}

platform::Result<std::u16string> FakeConsole::ReadConsolePassword(std::u16string_view prompt) {
  // Recorded before the answers are checked, so a prompt that gets no answer is still seen by the
  // test.
  console_prompts.emplace_back(prompt);
  // As a console whose input has ended (ERROR_HANDLE_EOF): the tool reports it.
  if (console_answers.empty()) return platform::SystemError{38, u"the test gave the console no more answers"};
  // Moved out before the pop, which destroys the queued string.
  std::u16string answer = std::move(console_answers.front());
  console_answers.pop_front();
  return answer;
}

}  // namespace quorvel::testing
