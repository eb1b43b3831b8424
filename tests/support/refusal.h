#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/result.h"

namespace quorvel::testing {

// A failure as a fake reports it: the system's code and its usual text for that code.
inline platform::SystemError Refusal(std::uint32_t code) {
  static const std::map<std::uint32_t, std::u16string> kTexts = {
      {2, u"The system cannot find the file specified."},
      {3, u"The system cannot find the path specified."},
      {5, u"Access is denied."},
      {8, u"Not enough memory resources are available to process this command."},
      {13, u"The data is invalid."},
      {17, u"The system cannot move the file to a different disk drive."},
      {21, u"The device is not ready."},
      {32, u"The process cannot access the file because it is being used by another process."},
      {80, u"The file exists."},
      {145, u"The directory is not empty."},
      {183, u"Cannot create a file when that file already exists."},
      {203, u"The system could not find the environment option that was entered."},
      {1813, u"The specified resource type cannot be found in the image file."},
      {11001, u"No such host is known."},
  };
  const auto found = kTexts.find(code);
  return {code, found == kTexts.end() ? u"Unknown error." : found->second};
}

}  // namespace quorvel::testing
