#include "platform/win32/win32_internal.h"

namespace quorvel::platform {

// A path for the file-system calls. From the length where the plain calls stop (248
// characters for a folder to create, MAX_PATH for the rest) an absolute path goes in
// the "\\?\" form, which has no such limit but is taken literally: a path with "/" or
// with "." or ".." levels keeps its plain form and meets the plain limit.
std::wstring FileSystemPath(std::u16string_view path) {
  std::wstring plain = Terminated(path);
  constexpr std::size_t kShortest = 248;
  if (plain.size() < kShortest || plain.find(L'/') != std::wstring::npos) return plain;
  const std::wstring_view view(plain);
  for (std::size_t at = view.find(L'.'); at != std::wstring_view::npos; at = view.find(L'.', at + 1)) {
    const std::size_t level = view.find_last_of(L'\\', at);
    const std::size_t end = view.find(L'\\', at);
    const std::wstring_view name =
        view.substr(level + 1, (end == std::wstring_view::npos ? view.size() : end) - level - 1);
    if (name == L"." || name == L"..") return plain;
  }
  const bool drive = plain.size() > 2 && plain[1] == L':' && plain[2] == L'\\';
  const bool share =
      plain.starts_with(L"\\\\") && !plain.starts_with(L"\\\\?\\") && !plain.starts_with(L"\\\\.\\");
  if (drive) return L"\\\\?\\" + plain;
  if (share) return L"\\\\?\\UNC" + plain.substr(1);
  return plain;
}

}  // namespace quorvel::platform
