#pragma once

// What the sources of the file unit share among themselves: the platform, the plain
// attribute tests and the pieces of a path. Not part of the unit's interface.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/debug_trace.h"
#include "converting/text.h"
#include "platform/platform.h"

namespace quorvel::io_detail {

inline platform::Platform& System() { return platform::Current(); }

// Attributes can be read and hold every bit of `required` and none of `refused`. The
// path is taken as it is: no macro expansion, no "/" turned.
bool HasAttributes(std::u16string_view path, std::uint32_t required, std::uint32_t refused);
inline bool IsFolder(std::u16string_view path) {
  return HasAttributes(path, platform::attribute::kDirectory, 0);
}
inline bool IsFile(std::u16string_view path) {
  return HasAttributes(path, 0, platform::attribute::kDirectory);
}

// The pieces of a path split after its last "\" or ":" are quorvel::FolderPart and
// quorvel::FileNamePart of converting/text.h.
// From the last "." of the file name part on, the dot included; empty without one.
// ExtensionOf(u"a.b\\c.tar.gz") == u".gz", ExtensionOf(u"a.b\\c") == u"".
std::u16string_view ExtensionOf(std::u16string_view path);

// A user-facing text of the unit: looked up in the translation catalogue, then each
// "%s" of the translation filled with one argument.
std::u16string Say(std::u16string_view identifier);
std::u16string Say(std::u16string_view identifier, std::initializer_list<FormatArgument> arguments);

}  // namespace quorvel::io_detail
