#include "plain/path_parts.h"

namespace quorvel::plain {

std::size_t NameStart(std::u16string_view path, PathSeparators separators) {
  std::u16string_view units;
  switch (separators) {
    case PathSeparators::kBackslash:
      units = u"\\";
      break;
    case PathSeparators::kBackslashAndColon:
      units = u"\\:";
      break;
    case PathSeparators::kSlashesAndDrive:
      units = u"\\/";
      break;
    case PathSeparators::kSlashesAndColon:
      units = u"\\/:";
      break;
  }
  const std::size_t separator = path.find_last_of(units);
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
