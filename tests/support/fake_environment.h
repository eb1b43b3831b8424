#pragma once

// The environment of the tests: variables, known folders and the program's own names,
// as a test sets them.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.h"

namespace quorvel::testing {

class FakeEnvironment : public platform::Environment {
 public:
  using Concept = platform::Environment;

  std::map<std::u16string, std::u16string> environment;  // names in upper case
  bool environment_fails = false;
  std::vector<std::u16string> expanded;  // every text handed to the expansion
  std::map<int, std::u16string> shell_folders;
  std::u16string module_file_name = u"C:\\Tools\\quorvel.exe";
  int module_file_name_queries = 0;
  std::u16string windows_directory = u"C:\\Windows";
  std::u16string own_command_line = u"quorvel.exe";

  // `environment_fails`: as a system whose expansion fails (ERROR_NOT_ENOUGH_MEMORY).
  // Names are upper-cased by the installed locale.
  platform::Result<std::u16string> ExpandEnvironment(std::u16string_view text) override;
  // A variable of `environment`, as set.
  platform::Result<std::u16string> EnvironmentVariable(std::u16string_view name) override;
  platform::Result<std::u16string> ShellFolder(int csidl) override;
  platform::Result<std::u16string> ModuleFileName() override {
    ++module_file_name_queries;
    return module_file_name;
  }
  platform::Result<std::u16string> WindowsDirectory() override { return windows_directory; }
  std::u16string CommandLine() override { return own_command_line; }
};

}  // namespace quorvel::testing
