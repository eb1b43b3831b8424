#include "io/version_resource.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace quorvel {

namespace {

// One block of the tree. Offsets count bytes from the start of the resource, which
// the layout keeps aligned to four bytes.
struct Block {
  std::size_t end = 0;  // one past the block's last byte
  std::u16string key;
  std::size_t value = 0;     // the value's first byte
  std::size_t children = 0;  // the first child's first byte
};

std::size_t Aligned(std::size_t offset) { return (offset + 3) & ~std::size_t{3}; }

char16_t CodeUnitAt(std::string_view bytes, std::size_t at) {
  return static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) |
                               (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// The block at `at`, which must end by `limit`.
std::optional<Block> BlockAt(std::string_view bytes, std::size_t at, std::size_t limit) {
  constexpr std::size_t kHeader = 6;  // length, value length, kind: three code units
  constexpr std::uint16_t kTextValue = 1;
  if (at > limit || limit - at < kHeader) return std::nullopt;
  const std::size_t length = CodeUnitAt(bytes, at);
  if (length < kHeader || length > limit - at) return std::nullopt;
  Block block;
  block.end = at + length;
  const std::size_t value_length = CodeUnitAt(bytes, at + 2);
  const std::uint16_t kind = CodeUnitAt(bytes, at + 4);
  std::size_t next = at + kHeader;
  for (; next + 2 <= block.end; next += 2) {
    const char16_t unit = CodeUnitAt(bytes, next);
    if (unit == u'\0') break;
    block.key += unit;
  }
  // A text value counts code units, any other value bytes.
  const std::size_t value_bytes = kind == kTextValue ? value_length * 2 : value_length;
  block.value = std::min(Aligned(next + 2), block.end);
  block.children = std::min(Aligned(block.value + value_bytes), block.end);
  return block;
}

bool SameKey(std::u16string_view a, std::u16string_view b) {
  const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
}

// Calls `visit` on each child of `parent` in order until it answers true; the child
// it stopped at, if any.
template <typename Visit>
std::optional<Block> FindChild(std::string_view bytes, const Block& parent, Visit visit) {
  for (std::size_t at = parent.children; at < parent.end;) {
    std::optional<Block> child = BlockAt(bytes, at, parent.end);
    if (!child) return std::nullopt;
    if (visit(*child)) return child;
    at = Aligned(child->end);
  }
  return std::nullopt;
}

}  // namespace

std::u16string FirstLanguageString(std::string_view resource, std::u16string_view key) {
  const std::optional<Block> root = BlockAt(resource, 0, resource.size());
  if (!root) return {};
  const std::optional<Block> strings =
      FindChild(resource, *root, [](const Block& child) { return SameKey(child.key, u"StringFileInfo"); });
  if (!strings) return {};
  const std::optional<Block> first_language =
      FindChild(resource, *strings, [](const Block&) { return true; });
  if (!first_language) return {};
  const std::optional<Block> entry =
      FindChild(resource, *first_language, [&](const Block& child) { return SameKey(child.key, key); });
  if (!entry) return {};
  std::u16string text;
  for (std::size_t at = entry->value; at + 2 <= entry->end; at += 2) {
    const char16_t unit = CodeUnitAt(resource, at);
    if (unit == u'\0') break;
    text += unit;
  }
  return text;
}

}  // namespace quorvel
