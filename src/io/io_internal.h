#pragma once

// What the sources of the file unit share among themselves: the platform, the plain
// attribute tests and the pieces of a path. Not part of the unit's interface.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/debug_trace.h"
#include "base/file_attributes.h"
#include "converting/text.h"

namespace quorvel::io_detail {

// --- Paths already expanded ------------------------------------------------------
// Each public member expands each of its path arguments once and then works on the
// expanded text through these, never through another public member: a second pass
// could name another file than the first (a macro of the time of day, a variable whose
// value holds another), and one call would then answer about two. Every path here is
// taken as it is: no macro expansion, no "/" turned.

using file_attributes::IsFile;
using file_attributes::IsFolder;
inline bool HasAttributes(std::u16string_view path, std::uint32_t required, std::uint32_t refused) {
  return file_attributes::Has(path, required, refused);
}
// Opens with these rights and share mode, and closes at once; false for an empty path.
bool CanOpen(std::u16string_view path, std::uint32_t access_rights, std::uint32_t share_mode);
// A file that cannot be opened for reading and writing without sharing.
bool IsFileInUse(std::u16string_view path);
// Size in bytes, -1 when it cannot be read.
std::int64_t SizeOf(std::u16string_view path);
// The last-write time of a file in local time; 0 for no file or an unreadable time.
double LastWriteOf(std::u16string_view path);
// A folder ("/" read as "\") in which a file can be both created and deleted.
bool IsWritableFolder(std::u16string_view path);
// Whether the prepared folder path `d` ("/" already turned) is a folder, and in `msg`
// why not for a user, or that it is; `msg` stays empty for an empty path.
bool ExplainFolder(std::u16string_view d, std::u16string& msg);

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
