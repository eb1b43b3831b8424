#include "plain/path_parts.h"

#include <iterator>

namespace quorvel::plain {

namespace {

// The units of each set, in the order of PathSeparators.
constexpr std::u16string_view kSeparatorUnits[] = {u"\\", u"\\:", u"\\/", u"\\/:"};
static_assert(std::size(kSeparatorUnits) == static_cast<std::size_t>(PathSeparators::kSlashesAndColon) + 1);

}  // namespace

std::size_t NameStart(std::u16string_view path, PathSeparators separators) {
  const std::size_t separator = path.find_last_of(kSeparatorUnits[static_cast<std::size_t>(separators)]);
  if (separator != std::u16string_view::npos) return separator + 1;
  if (separators == PathSeparators::kSlashesAndDrive && path.size() >= 2 && path[1] == u':') return 2;
  return 0;
}

std::u16string_view LastName(std::u16string_view path, PathSeparators separators) {
  return path.substr(NameStart(path, separators));
}

std::u16string_view FolderOf(std::u16string_view path, PathSeparators separators) {
  return path.substr(0, NameStart(path, separators));
}

}  // namespace quorvel::plain
