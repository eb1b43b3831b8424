#pragma once

// Every text the file unit shows to a user or writes to the trace, in one place. The
// user-facing ones are catalogue identifiers: they go through the translation look-up
// before "%s" is filled in; the double quotes around "%s" belong to the messages.

#include <string_view>

namespace quorvel::io_messages {

// Shell members.
inline constexpr std::u16string_view kNoFileGiven = u"Non \u00E8 indicato alcun file.";
inline constexpr std::u16string_view kFileOpened = u"Aperto file \"%s\"";
inline constexpr std::u16string_view kFileMissingOrInaccessible =
    u"Il file \"%s\" non esiste o non \u00E8 accessibile.";
inline constexpr std::u16string_view kNoFolderGiven = u"Non \u00E8 indicata alcuna cartella.";
inline constexpr std::u16string_view kFolderOpened = u"Aperto cartella \"%s\"";

// Reports.
inline constexpr std::u16string_view kNoFileNamed = u"Nessun file indicato.";
inline constexpr std::u16string_view kFileExists = u"Il file \"%s\" esiste.";
inline constexpr std::u16string_view kFileMissing = u"Il file \"%s\" non esiste.";
inline constexpr std::u16string_view kNoFolderNamed = u"Nessuna cartella indicata.";
inline constexpr std::u16string_view kFolderExists = u"La cartella \"%s\" esiste.";
inline constexpr std::u16string_view kDriveMissing = u"L'unit\u00E0 \"%s\" non esiste.";
inline constexpr std::u16string_view kDriveMalformed =
    u"L'unit\u00E0 \"%s\" non \u00E8 indicata correttamente.";
inline constexpr std::u16string_view kShareUnreachable = u"La cartella \"%s\" non \u00E8 accessibile.";
inline constexpr std::u16string_view kLevelMissing = u"Nella cartella \"%s\" non esiste la cartella \"%s\".";
inline constexpr std::u16string_view kFolderMissing = u"La cartella \"%s\" non esiste.";

// Status symbols in front of a report: the check mark and the warning sign.
inline constexpr char16_t kCheckMark = u'\u2713';
inline constexpr char16_t kWarningSign = u'\u26A0';

// Size units; the text after "|" is a note for the translator, cut off before use.
inline constexpr std::u16string_view kBytesWord = u"b| bytes for GetPrettyFileSize";
inline constexpr std::u16string_view kKilobytesWord = u"Kb| kilobytes for GetPrettyFileSize";
inline constexpr std::u16string_view kMegabytesWord = u"Mb| megabytes for GetPrettyFileSize";
inline constexpr std::u16string_view kGigabytesWord = u"Gb| gigabytes for GetPrettyFileSize";

// Trace line, not translated.
inline constexpr std::u16string_view kTimeZoneFailedTrace =
    u"*** SetFileDateTime() errore su GetTimeZoneInformation.";

}  // namespace quorvel::io_messages
