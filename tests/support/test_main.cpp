// Runs the tests on the real Win32 platform in Windows builds and on the in-memory
// fake elsewhere; a test that needs particular answers installs its own fake.

#include <gtest/gtest.h>

#include "platform/platform.h"

#ifdef _WIN32
#include "platform/win32/win32_platform.h"
#else
#include "fake_platform.h"
#endif

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
#ifdef _WIN32
  quorvel::platform::Win32Platform platform;
#else
  quorvel::testing::FakePlatform platform;
#endif
  quorvel::platform::ScopedPlatform installed(platform);
  return RUN_ALL_TESTS();
}
