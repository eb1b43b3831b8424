#pragma once

// GNU gettext MO catalogues: the compiled form of a .po file, as msgfmt writes it.
// Portable code: the Win32 platform finds and reads the file, this reads its bytes.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorvel::platform {

class MessageCatalogue {
 public:
  // An empty catalogue: every look-up misses.
  MessageCatalogue() = default;

  // The catalogue in `bytes`, written in either byte order. Anything that is not a
  // whole, consistent catalogue in UTF-8 (or ASCII) gives an empty one: a damaged
  // file only costs its translations, never a crash. Consistent also means the
  // originals in msgfmt's order (by singular, byte by byte, no two alike) and a NUL in
  // a translation only where the entry is plural: a swapped pair of entries, or a
  // table read from the wrong offset, would otherwise answer one message with
  // another's text.
  static MessageCatalogue Parse(std::string_view bytes);

  // The translation of `identifier`; nothing for an identifier the catalogue does not
  // hold or leaves untranslated. For a plural entry, the singular identifier finds
  // the first form.
  std::optional<std::u16string> Find(std::u16string_view identifier) const;

  std::size_t size() const { return entries_.size(); }

 private:
  std::unordered_map<std::u16string, std::u16string> entries_;
};

// The language folders to try for a locale name, most specific first, in the
// catalogue layout's spelling: "en-US" and "en_US.UTF-8" give {"en_US", "en"};
// "C", "POSIX" and an empty name give none.
std::vector<std::u16string> CatalogueLanguages(std::u16string_view locale_name);

}  // namespace quorvel::platform
