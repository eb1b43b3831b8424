// The MO catalogue reader and the language names of a locale. Any bytes parse without
// harm; a catalogue written here from the input's entries, sorted as msgfmt sorts
// them, in either byte order, gives back each translation under its identifier, and
// loses everything when it is cut short, names another character set or a later major
// revision, holds a NUL in the translation of an entry that is not plural, or has two
// of its originals swapped.
//
// Input: one byte for the mode, then:
//   'r'    the bytes of a catalogue
//   'l'    a locale name as UTF-8
//   other  fields separated by NUL bytes: options ("B" big-endian, "R" revision 2.0,
//          "C" and the header's charset up to the end of the field), then identifier
//          and translation in turns, as UTF-8; a byte 01 inside stands for the NUL
//          between the forms of a plural entry

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue_bytes.h"
#include "fuzz_support.h"
#include "platform/message_catalogue.h"
#include "utf8_text.h"

namespace {

using namespace quorvel;
using platform::MessageCatalogue;

// Well-formed UTF-8 of a text; a lone surrogate becomes U+FFFD, in the text as well.
std::string Utf8(std::u16string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool high = text[i] >= 0xD800 && text[i] < 0xDC00;
    if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      ++i;  // a pair, written as one character
    } else if (text[i] >= 0xD800 && text[i] < 0xE000) {
      text[i] = 0xFFFD;
    }
  }
  return testing::Utf8Of(text);
}

std::string WithNuls(std::string text) {
  for (char& c : text) {
    if (c == '\x01') c = '\0';
  }
  return text;
}

void CheckWritten(const std::vector<std::string_view>& fields) {
  const std::string_view options = fields[0];
  const bool big_endian = options.find('B') != std::string_view::npos;
  const std::uint32_t revision = options.find('R') != std::string_view::npos ? 0x00020000u : 0u;
  const std::size_t charset_at = options.find('C');

  std::vector<std::pair<std::string, std::string>> entries;
  std::map<std::u16string, std::u16string> expected;
  bool readable = revision == 0;
  if (charset_at != std::string_view::npos) {
    const std::string charset(options.substr(charset_at + 1));
    entries.emplace_back("", "Content-Type: text/plain; charset=" + charset + "\n");
    std::string lower;
    for (const char c : charset) {
      if (c == '\n' || c == ';' || c == ' ') break;
      lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    readable = readable && (lower.empty() || lower == "utf-8" || lower == "utf8" || lower == "ascii" ||
                            lower == "us-ascii");
  }
  for (std::size_t i = 1; i + 1 < fields.size(); i += 2) {
    std::u16string key = fuzz::TextFromBytes(fields[i]);
    std::u16string value = fuzz::TextFromBytes(fields[i + 1]);
    const std::string key_bytes = WithNuls(Utf8(key));
    const std::string value_bytes = WithNuls(Utf8(value));
    // The singular identifier and the first form are what the reader keeps.
    const std::u16string singular = key.substr(0, key.find(u'\x01'));
    const std::u16string first = value.substr(0, value.find(u'\x01'));
    if (singular.empty() || expected.count(singular) != 0) continue;
    // Only a plural entry may separate forms in its translation.
    if (singular.size() == key.size() && first.size() != value.size()) readable = false;
    entries.emplace_back(key_bytes, value_bytes);
    expected[singular] = first;
  }
  // By singular, byte by byte, as msgfmt writes them; the header's "" comes first.
  const auto singular_bytes = [](const std::string& original) {
    return std::string_view(original).substr(0, original.find('\0'));
  };
  std::sort(entries.begin(), entries.end(),
            [&](const auto& a, const auto& b) { return singular_bytes(a.first) < singular_bytes(b.first); });

  const std::string bytes = testing::Catalogue(entries, big_endian, revision);
  const MessageCatalogue catalogue = MessageCatalogue::Parse(bytes);
  const auto context = [&] { return "catalogue " + fuzz::ShowBytes(bytes); };
  std::size_t translated = 0;
  for (const auto& [identifier, translation] : expected) {
    const std::optional<std::u16string> found = catalogue.Find(identifier);
    const bool present = readable && !translation.empty();
    translated += present ? 1 : 0;
    QUORVEL_FUZZ_CHECK(
        found.has_value() == present && (!present || *found == translation),
        context() + ": " + fuzz::Show(identifier) + " gave " + (found ? fuzz::Show(*found) : "nothing"));
  }
  QUORVEL_FUZZ_CHECK(catalogue.size() == translated,
                     context() + " holds " + std::to_string(catalogue.size()));

  // Cut short anywhere, the last string loses its end and the file counts for nothing.
  const std::size_t cut =
      bytes.size() - 1 - (static_cast<unsigned char>(options.empty() ? 0 : options[0]) % bytes.size());
  QUORVEL_FUZZ_CHECK(MessageCatalogue::Parse(std::string_view(bytes).substr(0, cut)).size() == 0,
                     context() + " cut to " + std::to_string(cut));

  // Two neighbours of the originals' table swapped: each would answer the other's
  // translation, so nothing is read.
  if (entries.size() >= 2) {
    const std::size_t at =
        28 + 8 * (static_cast<unsigned char>(options.empty() ? 0 : options.back()) % (entries.size() - 1));
    std::string swapped = bytes;
    std::swap_ranges(swapped.begin() + static_cast<std::ptrdiff_t>(at),
                     swapped.begin() + static_cast<std::ptrdiff_t>(at + 8),
                     swapped.begin() + static_cast<std::ptrdiff_t>(at + 8));
    QUORVEL_FUZZ_CHECK(MessageCatalogue::Parse(swapped).size() == 0,
                       context() + " with originals " + std::to_string((at - 28) / 8) + " and " +
                           std::to_string((at - 28) / 8 + 1) + " swapped");
  }
}

void CheckLanguages(std::u16string_view locale) {
  const std::vector<std::u16string> languages = platform::CatalogueLanguages(locale);
  const auto context = [&] {
    return "locale " + fuzz::Show(locale) + " gave " + std::to_string(languages.size());
  };
  QUORVEL_FUZZ_CHECK(languages.size() <= 2, context());
  std::u16string name(locale.substr(0, locale.find_first_of(u".@")));
  for (char16_t& c : name) {
    if (c == u'-') c = u'_';
  }
  if (name.empty() || name == u"C" || name == u"POSIX") {
    QUORVEL_FUZZ_CHECK(languages.empty(), context());
    return;
  }
  QUORVEL_FUZZ_CHECK(!languages.empty() && languages[0] == name, context());
  const std::size_t territory = name.find(u'_');
  if (territory != std::u16string::npos && territory > 0) {
    QUORVEL_FUZZ_CHECK(languages.size() == 2 && languages[1] == name.substr(0, territory), context());
  } else {
    QUORVEL_FUZZ_CHECK(languages.size() == 1, context());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.empty()) return 0;
  const std::string_view rest = bytes.substr(1);
  switch (bytes.front()) {
    case 'r': {
      const MessageCatalogue catalogue = MessageCatalogue::Parse(rest);
      // Whatever it held, it answers look-ups, and reads the same the second time.
      (void)catalogue.Find(u"Adesso| Now for GetPrettyAge");
      QUORVEL_FUZZ_CHECK(MessageCatalogue::Parse(rest).size() == catalogue.size(), fuzz::ShowBytes(rest));
      QUORVEL_FUZZ_CHECK(catalogue.size() == 0 || rest.size() >= 28, fuzz::ShowBytes(rest));
      break;
    }
    case 'l':
      CheckLanguages(fuzz::TextFromBytes(rest));
      break;
    default:
      CheckWritten(fuzz::Fields(rest, '\0', 256));
      break;
  }
  return 0;
}
