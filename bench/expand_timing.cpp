// Times ExpandPathMacros on the real Win32 platform (run under wine when
// cross-built): the path of the password file, and a path without macros.

#include <chrono>
#include <cstdio>
#include <string>

#include "base/path_macros.h"
#include "platform/win32/win32_platform.h"

namespace {

double NanosecondsPerCall(std::u16string_view text, int calls) {
  std::size_t sink = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) sink += quorvel::ExpandPathMacros(text).size();
  const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  if (sink == 0) std::puts("");
  return elapsed.count() / calls;
}

}  // namespace

int main() {
  quorvel::platform::Win32Platform platform;
  quorvel::platform::ScopedPlatform installed(platform);
  const std::u16string pgpass = u"%APPDATA%\\postgresql\\pgpass.conf";
  const std::u16string plain(100, u'x');
  NanosecondsPerCall(pgpass, 1000);  // warm-up
  std::printf("ExpandPathMacros(\"%%APPDATA%%\\postgresql\\pgpass.conf\"): %.0f ns per call\n",
              NanosecondsPerCall(pgpass, 100000));
  std::printf("ExpandPathMacros(100 characters without %%): %.0f ns per call\n",
              NanosecondsPerCall(plain, 1000000));
  return 0;
}
