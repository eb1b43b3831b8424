#pragma once

// The two directories of an installation, the server directory (key "ServerDir") and
// the local directory (key "LocalDir"), as "FyxConfigurazione.ini",
// "RedirectFyxConfigurazione.ini" and "Fyx_Launcher.bat" state them. They are the
// values of "%SERVERDIR%", "%SERVERDIR-UP%" and "%LOCALDIR%". Every lookup is cached
// for the rest of the run, so a path names these macros at the cost of a map search.
//
// Nothing here raises: a missing or unreadable file is a source that says nothing.
// Single-threaded use only.

#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// The directory of `key` for the installation whose program lives in `folder`, with a
// trailing "\", or empty when nothing configures it. With `up` the last folder of the
// directory is cut: "C:\Prog\Server\" gives "C:\Prog\".
//
// Sources in order: the plain entry "FYXLauncher_<key>" of the section
// "belmoro_connect" of "FyxConfigurazione.ini" in GetConfigurationFolder(folder),
// overridden by the last entry "FYXLauncher_If_..." whose condition holds, e.g.
//   FYXLauncher_If_1=IF %COMPUTERNAME%=PC01 THEN ServerDir=E:\App
// then the first line "set <key>=..." of "Fyx_Launcher.bat" in `folder`. Every lookup
// is traced ("Get<key>, Result \"...\"") and cached under LauncherDirKey.
//
// A value, condition or redirect line may itself name the installation macros. A
// lookup met again while it is still running (directly, or through the other key)
// answers empty there, as an installation that does not configure it: the cycle ends
// at once, and the outer lookup goes on with the rest of its text.
std::u16string GetLauncherDir(std::u16string_view key, std::u16string_view folder, bool up);

std::u16string GetServerDir(std::u16string_view folder, bool up);
// GetServerDir for the program's own folder: the value of "%SERVERDIR%" (up off) and
// "%SERVERDIR-UP%" (up on).
std::u16string GetServerDir(bool up);
// GetLocalDir(u"", false) is the value of "%LOCALDIR%".
std::u16string GetLocalDir(std::u16string_view folder, bool up);

// The folder that holds "FyxConfigurazione.ini" for `folder` (the program's folder
// when empty), with a trailing "\": `folder` itself, unless its
// "RedirectFyxConfigurazione.ini" names another existing folder on its first line
// that is neither empty nor a ";" comment. A named folder that does not exist is
// traced ("*** non esiste cartella \"...\"") and passed over.
std::u16string GetConfigurationFolder(std::u16string_view folder);

// The text a lookup is cached under, compared exactly:
// LauncherDirKey(u"ServerDir", u"C:\\Prog\\", false) == u"ServerDir C:\\Prog\\ N".
std::u16string LauncherDirKey(std::u16string_view key, std::u16string_view folder, bool up);

// The cached directory of a lookup key text; nullopt when that lookup has not run.
std::optional<std::u16string> LauncherDirCacheEntry(std::u16string_view lookup_key);

// For tests: forgets every cached lookup, as at program start.
void ResetLauncherDirCache();

}  // namespace quorvel
