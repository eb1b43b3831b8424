#pragma once

// The fuzz harnesses' platform with a small disk in memory (the unit tests take
// theirs from memory_disk.h): files by full path, folders, and
// files that pass the read probe but fail when read (as one that another process locks
// in between). Every question asked of the disk is counted. Paths are compared as
// written, except that a trailing "\" names the same folder ("C:\Prog\" and "C:\Prog").

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "fake_platform.h"

namespace quorvel::testing {

class DiskPlatform : public FakePlatform {
 public:
  std::map<std::u16string, std::string> files;
  std::set<std::u16string> folders;
  std::map<std::u16string, std::u16string> failing_reads;  // path -> the system's message
  int disk_queries = 0;
  int reads = 0;
  int environment_expansions = 0;

  std::optional<std::uint32_t> FileAttributes(std::u16string_view path) override {
    ++disk_queries;
    const std::u16string name = Normal(path);
    if (folders.count(name) != 0) return platform::attribute::kDirectory;
    if (files.count(name) != 0 || failing_reads.count(name) != 0) return platform::attribute::kNormal;
    return std::nullopt;
  }

  bool CanOpen(std::u16string_view path, std::uint32_t, std::uint32_t) override {
    ++disk_queries;
    const std::u16string name = Normal(path);
    return files.count(name) != 0 || failing_reads.count(name) != 0;
  }

  std::string ReadFileContent(std::u16string_view path) override {
    ++disk_queries;
    ++reads;
    const std::u16string name = Normal(path);
    if (const auto failing = failing_reads.find(name); failing != failing_reads.end()) {
      throw platform::EInOutError(failing->second);
    }
    const auto found = files.find(name);
    if (found == files.end()) throw platform::EInOutError(u"Cannot open file \"" + name + u"\".");
    return found->second;
  }

  platform::Result<std::u16string> ExpandEnvironment(std::u16string_view text) override {
    ++environment_expansions;
    return FakePlatform::ExpandEnvironment(text);
  }

 private:
  static std::u16string Normal(std::u16string_view path) {
    std::u16string name(path);
    while (name.size() > 3 && name.back() == u'\\') name.pop_back();
    return name;
  }
};

}  // namespace quorvel::testing
