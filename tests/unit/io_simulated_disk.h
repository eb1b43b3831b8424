#pragma once

// A fake platform with a few folders and files on a pretend disk, a record of the
// attribute queries and of the shell verbs asked for (no window ever opens), for the
// file unit's answers that the real system cannot give on demand: a missing drive,
// an unreachable share, a failing time-zone query.

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fake_platform.h"

namespace quorvel::testing {

class SimulatedDisk : public FakePlatform {
 public:
  std::set<std::u16string> folders;  // exact spellings, without a trailing "\"
  std::set<std::u16string> files;
  std::vector<std::u16string> attribute_queries;
  std::vector<std::pair<std::u16string, std::u16string>> shell_calls;  // verb, path

  std::optional<std::uint32_t> FileAttributes(std::u16string_view path) override {
    attribute_queries.emplace_back(path);
    std::u16string name(path);
    if (name.size() > 1 && name.back() == u'\\') name.pop_back();
    if (folders.count(name) != 0) return platform::attribute::kDirectory;
    if (files.count(name) != 0) return platform::attribute::kNormal;
    return std::nullopt;
  }
  void ShellExecuteVerb(std::u16string_view verb, std::u16string_view path) override {
    shell_calls.emplace_back(verb, path);
  }
};

}  // namespace quorvel::testing
