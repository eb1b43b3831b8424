/*
 * Answers environment queries from maps a test fills, so no real variable or folder is read.
 * Expansion and single look-ups share one map, and both upper-case the name through the installed
 * locale, which must be in place before a name is looked up.
 */
#include "fake_environment.h"

#include <algorithm>

#include "platform/locale.h"
#include "platform/services.h"
#include "refusal.h"

namespace quorvel::testing {

platform::Result<std::u16string> FakeEnvironment::ExpandEnvironment(std::u16string_view text) {
  expanded.emplace_back(text);
  if (environment_fails) return Refusal(8);
  platform::Locale& locale = platform::Use<platform::Locale>();
  std::u16string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find(u'%', at);
    // With no opening mark left, `close` takes npos as well, so one test below ends the loop for
    // both a missing and an unpaired mark.
    const std::size_t close = open == std::u16string_view::npos ? open : text.find(u'%', open + 1);
    if (close == std::u16string_view::npos) break;
    out.append(text.substr(at, open - at));
    const auto found = environment.find(locale.UpperCase(text.substr(open + 1, close - open - 1)));
    if (found != environment.end()) {
      out += found->second;
      at = close + 1;
    } else {
      // The closing mark may open the next name, as with the system's expansion.
      out.append(text.substr(open, close - open));
      // With A set to 1, "%x%A%" first copies "%x", then resumes at the second mark, finds A and
      // ends as "%x1".
      at = close;
    }
  }
  // Text without a complete pair is copied as it stands, so "50%" comes back unchanged.
  out.append(text.substr(std::min(at, text.size())));
  return out;
}

platform::Result<std::u16string> FakeEnvironment::EnvironmentVariable(std::u16string_view name) {
  const auto found = environment.find(platform::Use<platform::Locale>().UpperCase(name));
  if (found == environment.end()) return Refusal(203);
  return found->second;
}

platform::Result<std::u16string> FakeEnvironment::ShellFolder(int csidl) {
  const auto found = shell_folders.find(csidl);
  if (found == shell_folders.end()) return Refusal(2);
  return found->second;
}

}  // namespace quorvel::testing
