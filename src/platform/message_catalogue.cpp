#include "platform/message_catalogue.h"

#include <cstdint>

#include "plain/utf8.h"

namespace quorvel::platform {

namespace {

constexpr std::uint32_t kMagic = 0x950412DEu;
constexpr std::uint32_t kMagicSwapped = 0xDE120495u;

// The catalogue's bytes with the byte order its magic number announced.
class Reader {
 public:
  Reader(std::string_view bytes, bool big_endian) : bytes_(bytes), big_endian_(big_endian) {}

  std::optional<std::uint32_t> Word(std::uint64_t at) const {
    if (at > bytes_.size() || bytes_.size() - at < 4) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const std::size_t index =
          static_cast<std::size_t>(at) + static_cast<std::size_t>(big_endian_ ? i : 3 - i);
      const auto byte = static_cast<unsigned char>(bytes_[index]);
      value = (value << 8) | byte;
    }
    return value;
  }

  // The string a table entry describes: `length` bytes at `offset`, followed by the
  // NUL that msgfmt always writes.
  std::optional<std::string_view> String(std::uint64_t entry) const {
    const std::optional<std::uint32_t> length = Word(entry);
    const std::optional<std::uint32_t> offset = Word(entry + 4);
    if (!length || !offset) return std::nullopt;
    const std::uint64_t end = std::uint64_t{*offset} + *length;
    if (end >= bytes_.size() || bytes_[static_cast<std::size_t>(end)] != '\0') return std::nullopt;
    return bytes_.substr(*offset, *length);
  }

 private:
  std::string_view bytes_;
  bool big_endian_;
};

// The charset that the header entry's Content-Type names, lower-cased; empty when
// it names none.
std::string HeaderCharset(std::string_view header) {
  constexpr std::string_view kKey = "charset=";
  std::size_t at = header.find(kKey);
  if (at == std::string_view::npos) return {};
  at += kKey.size();
  std::string charset;
  while (at < header.size() && header[at] != '\n' && header[at] != ';' && header[at] != ' ') {
    char c = header[at++];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    charset.push_back(c);
  }
  return charset;
}

}  // namespace

MessageCatalogue MessageCatalogue::Parse(std::string_view bytes) {
  if (bytes.size() < 28) return {};
  const bool big_endian = Reader(bytes, false).Word(0) == kMagicSwapped;
  const Reader reader(bytes, big_endian);
  if (reader.Word(0) != kMagic) return {};
  // Major revisions 0 and 1 share the layout read here; a later one may not.
  const std::uint32_t revision = *reader.Word(4);
  if ((revision >> 16) > 1) return {};
  const std::uint32_t count = *reader.Word(8);
  const std::uint64_t originals = *reader.Word(12);
  const std::uint64_t translations = *reader.Word(16);
  // Two tables of 8 bytes an entry must fit the file before anything is allocated.
  if (std::uint64_t{count} * 8 > bytes.size()) return {};

  MessageCatalogue catalogue;
  bool utf8 = true;
  std::string_view previous;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::optional<std::string_view> original = reader.String(originals + std::uint64_t{i} * 8);
    const std::optional<std::string_view> translation = reader.String(translations + std::uint64_t{i} * 8);
    if (!original || !translation) return {};
    // A plural entry holds "singular\0plural" and its forms "first\0second...".
    const std::string_view singular = original->substr(0, original->find('\0'));
    const bool plural = singular.size() != original->size();
    // msgfmt sorts the originals by their singular, byte by byte, with no two alike,
    // and only a plural entry has forms to separate. A table out of that order, or a
    // single translation cut by a NUL, means entries or offsets that no longer belong
    // together (a swapped pair, a table that starts an entry late), and any answer of
    // such a file could be another message's.
    if ((i > 0 && !(previous < singular)) || (!plural && translation->find('\0') != std::string_view::npos)) {
      return {};
    }
    previous = singular;
    if (original->empty()) {
      // The header entry: only UTF-8 and its ASCII subset can be read without a converter.
      const std::string charset = HeaderCharset(*translation);
      utf8 = charset.empty() || charset == "utf-8" || charset == "utf8" || charset == "ascii" ||
             charset == "us-ascii";
      continue;
    }
    const std::string_view first = translation->substr(0, translation->find('\0'));
    std::optional<std::u16string> key = plain::Utf16FromUtf8(singular);
    std::optional<std::u16string> value = plain::Utf16FromUtf8(first);
    if (!key || !value) return {};
    if (!value->empty()) catalogue.entries_.insert_or_assign(std::move(*key), std::move(*value));
  }
  if (!utf8) return {};
  return catalogue;
}

std::optional<std::u16string> MessageCatalogue::Find(std::u16string_view identifier) const {
  const auto found = entries_.find(std::u16string(identifier));
  if (found == entries_.end()) return std::nullopt;
  return found->second;
}

std::vector<std::u16string> CatalogueLanguages(std::u16string_view locale_name) {
  // "en_US.UTF-8@euro": the code set and the modifier say nothing about the language.
  const std::size_t end = locale_name.find_first_of(u".@");
  std::u16string name(locale_name.substr(0, end));
  for (char16_t& c : name) {
    if (c == u'-') c = u'_';
  }
  if (name.empty() || name == u"C" || name == u"POSIX") return {};
  std::vector<std::u16string> languages = {name};
  const std::size_t territory = name.find(u'_');
  if (territory != std::u16string::npos && territory > 0) languages.push_back(name.substr(0, territory));
  return languages;
}

}  // namespace quorvel::platform
