// Times the long form of paths on the real Win32 platform (run under wine when
// cross-built): a name of many dots and a path of many "." levels, from a thousand to a
// million characters, through the normalisation alone and through the whole
// conversion (which refuses what is longer than any path the system takes). The time
// per character must stay flat as the length grows. The system's own normalisation is
// timed beside it up to the longest path.

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/win32/win32_internal.h"

namespace {

using Clock = std::chrono::steady_clock;

template <typename Call>
double Milliseconds(Call&& call) {
  // The best of three: the machine is shared.
  double best = 1e300;
  for (int round = 0; round < 3; ++round) {
    const auto start = Clock::now();
    const std::size_t size = call();
    const double taken = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (size == static_cast<std::size_t>(-1)) std::puts("");
    if (taken < best) best = taken;
  }
  return best;
}

std::wstring Dots(std::size_t length) { return L"C:\\data\\" + std::wstring(length, L'.') + L"x"; }

std::wstring Levels(std::size_t length) {
  std::wstring path = L"C:\\data";
  while (path.size() < length) path += L"\\.";
  return path + L"\\x";
}

}  // namespace

int main() {
  using quorvel::platform::FileSystemPath;
  using quorvel::platform::NormalisedPath;
  std::printf("%-8s %9s %16s %16s %16s\n", "shape", "chars", "normalised ms", "ns per char", "conversion ms");
  for (const auto& [shape, make] : {std::pair{"dots", &Dots}, std::pair{"levels", &Levels}}) {
    for (const std::size_t length : {1000u, 10000u, 30000u, 100000u, 300000u, 1000000u}) {
      const std::wstring path = make(length);
      const std::u16string text(path.begin(), path.end());
      const double normalised = Milliseconds([&] { return NormalisedPath(path).size(); });
      const double converted = Milliseconds([&] { return FileSystemPath(text).size(); });
      std::printf("%-8s %9zu %16.3f %16.2f %16.3f\n", shape, path.size(), normalised,
                  normalised * 1e6 / static_cast<double>(path.size()), converted);
    }
  }
  std::printf("\nthe system's normalisation (GetFullPathNameW)\n");
  for (const auto& [shape, make] : {std::pair{"dots", &Dots}, std::pair{"levels", &Levels}}) {
    for (const std::size_t length : {1000u, 10000u, 30000u}) {
      const std::wstring path = make(length);
      std::wstring out(path.size() + 16, L'\0');
      const double taken = Milliseconds([&] {
        return static_cast<std::size_t>(
            GetFullPathNameW(path.c_str(), static_cast<DWORD>(out.size()), out.data(), nullptr));
      });
      std::printf("%-8s %9zu %16.3f %16.2f\n", shape, path.size(), taken,
                  taken * 1e6 / static_cast<double>(path.size()));
    }
  }
  return 0;
}
