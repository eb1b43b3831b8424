// Runs the tests on the real Win32 services in Windows builds and on the fakes of
// every concept elsewhere; a test that needs particular answers of one concept
// installs its own fake of that concept.

#include <gtest/gtest.h>

#ifdef _WIN32
#include "platform/win32/win32_services.h"
#else
#include "fake_clipboard.h"
#include "fake_console.h"
#include "fake_data_protection.h"
#include "fake_environment.h"
#include "fake_locale.h"
#include "fake_machine.h"
#include "fake_processes.h"
#include "fake_shell.h"
#include "installed.h"
#include "memory_disk.h"
#endif

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
#ifdef _WIN32
  quorvel::platform::InstallWin32Services();
  return RUN_ALL_TESTS();
#else
  using quorvel::testing::Installed;
  Installed<quorvel::testing::FakeConsole> console;
  Installed<quorvel::testing::FakeClipboard> clipboard;
  Installed<quorvel::testing::FakeEnvironment> environment;
  Installed<quorvel::testing::FakeMachine> machine;
  Installed<quorvel::testing::FakeLocale> locale;
  Installed<quorvel::testing::MemoryDisk> disk;
  Installed<quorvel::testing::FakeShell> shell;
  Installed<quorvel::testing::FakeDataProtection> data_protection;
  Installed<quorvel::testing::FakeProcesses> processes;
  return RUN_ALL_TESTS();
#endif
}
