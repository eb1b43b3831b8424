#pragma once

// GNU gettext MO catalogues made in memory, for the tests of the catalogue reader and
// of the translation look-up.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quorvel::testing {

using Entries = std::vector<std::pair<std::string, std::string>>;

// A catalogue laid out as msgfmt lays it out: header, both tables, then the strings,
// each followed by a NUL. `entries` must be sorted by original, as msgfmt sorts them,
// for a reader that searches; `revision` is the header's format revision word.
inline std::string Catalogue(const Entries& entries, bool big_endian = false, std::uint32_t revision = 0) {
  std::string bytes;
  auto word = [&bytes, big_endian](std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
      const int shift = big_endian ? 24 - 8 * i : 8 * i;
      bytes.push_back(static_cast<char>((value >> shift) & 0xFFu));
    }
  };
  const auto count = static_cast<std::uint32_t>(entries.size());
  const std::uint32_t originals = 28;
  const std::uint32_t translations = originals + 8 * count;
  std::uint32_t at = translations + 8 * count;
  word(0x950412DEu);
  word(revision);
  word(count);
  word(originals);
  word(translations);
  word(0);
  word(at);
  std::string strings;
  std::vector<std::uint32_t> offsets;
  for (const auto& [original, translation] : entries) {
    for (const std::string* text : {&original, &translation}) {
      offsets.push_back(at + static_cast<std::uint32_t>(strings.size()));
      strings += *text;
      strings.push_back('\0');
    }
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    word(static_cast<std::uint32_t>(entries[i].first.size()));
    word(offsets[2 * i]);
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    word(static_cast<std::uint32_t>(entries[i].second.size()));
    word(offsets[2 * i + 1]);
  }
  return bytes + strings;
}

}  // namespace quorvel::testing
