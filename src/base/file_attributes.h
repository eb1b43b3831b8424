#pragma once

// The attribute test behind every "is there a file (a folder) of this name" of the
// library, on a path taken as it is: no macro expansion, no "/" turned, any failure
// to read the attributes a "no". The installation directories and the tool's password
// file need it as much as the file unit does, and base sits below io, so it is a header
// of base that all of them reach.
// A program that wants the path macros expanded and "/" read as "\" asks TFyxFile
// and TFyxDirectory instead.

#include <cstdint>
#include <string_view>

#include "platform/files.h"
#include "platform/result.h"
#include "platform/services.h"

namespace quorvel::file_attributes {

// Attributes can be read and hold every bit of `required` and none of `refused`; an
// empty path has none.
inline bool Has(std::u16string_view path, std::uint32_t required, std::uint32_t refused) {
  if (path.empty()) return false;
  const platform::Result<std::uint32_t> attributes = platform::Use<platform::Files>().FileAttributes(path);
  return attributes && (*attributes & required) == required && (*attributes & refused) == 0;
}

// IsFile(u"C:\\Windows\\win.ini") is true, IsFile(u"C:\\Windows") false.
inline bool IsFile(std::u16string_view path) { return Has(path, 0, platform::attribute::kDirectory); }

// IsFolder(u"C:\\Windows") and IsFolder(u"C:\\Windows\\") are true; "C:/Windows" is
// left to the system's own reading of "/".
inline bool IsFolder(std::u16string_view path) { return Has(path, platform::attribute::kDirectory, 0); }

}  // namespace quorvel::file_attributes
