/*
 * Stores an error's class name and message and joins them once, at construction, into the narrow
 * text that what() returns.
 */
#include "platform/error.h"

#include <utility>

namespace quorvel {

namespace {

std::string NarrowForWhat(const std::u16string& class_name, const std::u16string& message) {
  std::string out;
  out.reserve(class_name.size() + 2 + message.size());
  auto append = [&out](const std::u16string& text) {
    for (char16_t unit : text) {
      out.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    }
  };
  append(class_name);
  out += ": ";
  append(message);
  return out;
}

}  // namespace

// The narrow text reads the members because the parameters are already moved from; class_name_ and
// message_ must stay declared before what_.
Error::Error(std::u16string class_name, std::u16string message)
    : class_name_(std::move(class_name)),
      message_(std::move(message)),
      what_(NarrowForWhat(class_name_, message_)) {}

}  // namespace quorvel
