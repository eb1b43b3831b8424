#include "io/io_internal.h"
#include "platform/locale.h"
#include "platform/services.h"

namespace quorvel::io_detail {

std::u16string_view ExtensionOf(std::u16string_view path) {
  const std::u16string_view name = FileNamePart(path);
  const std::size_t dot = name.find_last_of(u'.');
  return dot == std::u16string_view::npos ? std::u16string_view() : name.substr(dot);
}

std::u16string Say(std::u16string_view identifier) {
  return platform::Use<platform::Locale>().Translate(identifier);
}

std::u16string Say(std::u16string_view identifier, std::initializer_list<FormatArgument> arguments) {
  return SafeFormat(platform::Use<platform::Locale>().Translate(identifier), arguments);
}

}  // namespace quorvel::io_detail
