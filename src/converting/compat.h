#pragma once

// The library's names from earlier headers, kept only so that programs written against
// those headers still build: each forwards to the one function that now has the job,
// and is deprecated in its favour, so that such a program is told which name to move
// to. The library's own code never includes this header; the build shows it to no
// library of the tree (src/CMakeLists.txt), and the test that checks the forwarding
// names it on purpose. converting/text.h includes it wherever it is installed, so a
// program written against earlier headers needs no line more.
//
// <windows.h>'s spellings of TFyxFile::DeleteFile and TFyxFile::GetFileVersionInfo are
// not here: the macro rewrites the member's name where it is called, so they can only
// be members of the class, and they are declared with it in io/io_utils.h.

#include <string_view>

#include "converting/text.h"

namespace quorvel {

// TextStartsWith under the name that earlier headers gave it: the same test, case
// ignored by the user's locale.
[[deprecated("use TextStartsWith")]] inline bool TextStartsWithIgnoreCase(std::u16string_view text,
                                                                          std::u16string_view prefix) {
  return TextStartsWith(text, prefix);
}

// TextEndsWith under the name that earlier headers gave it: the same test, case
// ignored by the user's locale.
[[deprecated("use TextEndsWith")]] inline bool TextEndsWithIgnoreCase(std::u16string_view text,
                                                                      std::u16string_view suffix) {
  return TextEndsWith(text, suffix);
}

}  // namespace quorvel
