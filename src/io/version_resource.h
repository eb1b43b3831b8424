#pragma once

// Reading a text out of a file's version resource, as the system's version reader
// copies it out of the file: a tree of blocks, each with its length, the length and
// kind of its value, a key and its children. Portable: the bytes are only parsed.

#include <string>
#include <string_view>

namespace quorvel {

// The text named `key` (compared without regard to ASCII case) in the first string
// table of the resource's "StringFileInfo", that is the first language block;
// empty when there is none. Malformed or cut-off resources give an empty text,
// never a read outside `resource`.
// FirstLanguageString(resource of quorvel.exe, u"FileVersion") == u"0.1.0".
std::u16string FirstLanguageString(std::string_view resource, std::u16string_view key);

}  // namespace quorvel
