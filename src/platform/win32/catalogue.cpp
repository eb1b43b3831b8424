// The message catalogue beside the program.

#include "platform/win32/win32_services.h"

#include "plain/path_parts.h"
#include "platform/services.h"
#include "platform/win32/win32_internal.h"

namespace quorvel::platform {

namespace {

// Catalogues of every program built on the library go by this name, in the usual
// layout beside the program: locale\<language>\LC_MESSAGES\default.mo.
constexpr std::u16string_view kCatalogueName = u"default.mo";

// The locale whose messages the user reads: LANG when it is set, as gettext has it
// (an administrator's or a test's choice), otherwise the user's interface language.
std::u16string MessagesLocale() {
  wchar_t lang[LOCALE_NAME_MAX_LENGTH];
  const DWORD length = GetEnvironmentVariableW(L"LANG", lang, LOCALE_NAME_MAX_LENGTH);
  if (length > 0 && length < LOCALE_NAME_MAX_LENGTH) return FromWide(lang, length);
  wchar_t name[LOCALE_NAME_MAX_LENGTH];
  const int written =
      LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0);
  return written > 1 ? FromWide(name, static_cast<std::size_t>(written - 1)) : std::u16string();
}

}  // namespace

const MessageCatalogue& Win32Locale::Catalogue() {
  if (catalogue_) return *catalogue_;
  catalogue_.emplace();
  // Without the program's file there is no folder to look in: nothing is translated.
  const Result<std::u16string> program = Use<Environment>().ModuleFileName();
  if (!program) return *catalogue_;
  // The system writes the program's path with "\" alone.
  const std::u16string folder =
      std::u16string(plain::FolderOf(*program, plain::PathSeparators::kBackslash)) + u"locale\\";
  for (const std::u16string& language : CatalogueLanguages(MessagesLocale())) {
    const Result<std::string> bytes =
        Use<Files>().ReadFileContent(folder + language + u"\\LC_MESSAGES\\" + std::u16string(kCatalogueName));
    if (!bytes) continue;  // no catalogue for this language
    MessageCatalogue found = MessageCatalogue::Parse(*bytes);
    if (found.size() > 0) {
      *catalogue_ = std::move(found);
      break;
    }
  }
  return *catalogue_;
}

std::u16string Win32Locale::Translate(std::u16string_view identifier) {
  std::optional<std::u16string> translation = Catalogue().Find(identifier);
  return translation ? std::move(*translation) : std::u16string(identifier);
}

}  // namespace quorvel::platform
