#pragma once

// Every text the file unit shows to a user or writes to the trace, in one place. The
// user-facing ones are catalogue identifiers: they go through the translation look-up
// before "%s" is filled in; the double quotes around "%s" belong to the messages.

#include <string_view>

#include "platform/locale.h"
#include "platform/result.h"

namespace quorvel::io_messages {

// Shell members.
inline constexpr std::u16string_view kNoFileGiven = platform::MessageId(u"Non \u00E8 indicato alcun file.");
inline constexpr std::u16string_view kFileOpened = platform::MessageId(u"Aperto file \"%s\"");
inline constexpr std::u16string_view kFileMissingOrInaccessible =
    platform::MessageId(u"Il file \"%s\" non esiste o non \u00E8 accessibile.");
inline constexpr std::u16string_view kNoFolderGiven =
    platform::MessageId(u"Non \u00E8 indicata alcuna cartella.");
inline constexpr std::u16string_view kFolderOpened = platform::MessageId(u"Aperto cartella \"%s\"");

// Reports.
inline constexpr std::u16string_view kNoFileNamed = platform::MessageId(u"Nessun file indicato.");
inline constexpr std::u16string_view kFileExists = platform::MessageId(u"Il file \"%s\" esiste.");
inline constexpr std::u16string_view kFileMissing = platform::MessageId(u"Il file \"%s\" non esiste.");
inline constexpr std::u16string_view kNoFolderNamed = platform::MessageId(u"Nessuna cartella indicata.");
inline constexpr std::u16string_view kFolderExists = platform::MessageId(u"La cartella \"%s\" esiste.");
inline constexpr std::u16string_view kDriveMissing = platform::MessageId(u"L'unit\u00E0 \"%s\" non esiste.");
inline constexpr std::u16string_view kDriveMalformed =
    platform::MessageId(u"L'unit\u00E0 \"%s\" non \u00E8 indicata correttamente.");
inline constexpr std::u16string_view kShareUnreachable =
    platform::MessageId(u"La cartella \"%s\" non \u00E8 accessibile.");
inline constexpr std::u16string_view kLevelMissing =
    platform::MessageId(u"Nella cartella \"%s\" non esiste la cartella \"%s\".");
inline constexpr std::u16string_view kFolderMissing = platform::MessageId(u"La cartella \"%s\" non esiste.");

// Status symbols in front of a report: the check mark and the warning sign.
inline constexpr char16_t kCheckMark = u'\u2713';
inline constexpr char16_t kWarningSign = u'\u26A0';

// Size units; the text after "|" is a note for the translator, cut off before use.
inline constexpr std::u16string_view kBytesWord = platform::MessageId(u"b| bytes for GetPrettyFileSize");
inline constexpr std::u16string_view kKilobytesWord =
    platform::MessageId(u"Kb| kilobytes for GetPrettyFileSize");
inline constexpr std::u16string_view kMegabytesWord =
    platform::MessageId(u"Mb| megabytes for GetPrettyFileSize");
inline constexpr std::u16string_view kGigabytesWord =
    platform::MessageId(u"Gb| gigabytes for GetPrettyFileSize");

// Trace line, not translated.
inline constexpr std::u16string_view kTimeZoneFailedTrace =
    u"*** SetFileDateTime() errore su GetTimeZoneInformation.";

}  // namespace quorvel::io_messages
