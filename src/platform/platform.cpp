/*
 * Keeps the one process-wide platform pointer, which Install swaps and Current reads.
 */
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

namespace quorvel::platform {

namespace {
Platform* installed = nullptr;
}  // namespace

Platform& Current() {
  if (installed == nullptr) {
    std::fputs("quorvel: no platform installed\n", stderr);
    std::abort();
  }
  return *installed;
}

Platform* Install(Platform* platform) {
  Platform* previous = installed;
  installed = platform;
  // Null on the first install; passing it back to Install makes Current abort again.
  return previous;
}

}  // namespace quorvel::platform
