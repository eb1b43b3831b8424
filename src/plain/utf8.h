#pragma once

// UTF-8 as the Unicode standard defines it, checked strictly: no overlong form, no
// surrogate (U+D800 to U+DFFF), nothing above U+10FFFF, no sequence cut short and no
// trail byte without its lead. Bytes that fail are some other encoding (an ANSI code
// page, most likely), never UTF-8 read loosely.

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::plain {

// Whether `bytes` are well-formed UTF-8; the empty text and ASCII are:
// IsUtf8("caf\xC3\xA9") is true; IsUtf8("caf\xE9") (Latin-1), IsUtf8("\xC0\xAF") (an
// overlong "/"), IsUtf8("\xED\xA0\x80") (a surrogate) and IsUtf8("\xC3") (cut short)
// are false.
bool IsUtf8(std::string_view bytes);

// The UTF-16 text of well-formed UTF-8 (as IsUtf8 has it), a character above U+FFFF as
// a surrogate pair; nothing for other bytes: Utf16FromUtf8("caf\xC3\xA9") == u"café",
// Utf16FromUtf8("\xF0\x9F\x98\x80") == u"\U0001F600", Utf16FromUtf8("caf\xE9") is
// std::nullopt.
std::optional<std::u16string> Utf16FromUtf8(std::string_view bytes);

}  // namespace quorvel::plain
