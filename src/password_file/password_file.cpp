#include "password_file/password_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/file_attributes.h"
#include "base/system_info.h"
#include "converting/text.h"
#include "io/io_utils.h"
#include "plain/path_parts.h"
#include "platform/environment.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "platform/result.h"
#include "platform/services.h"

namespace quorvel {

namespace {

constexpr std::u16string_view kFileInFolder = u"postgresql\\pgpass.conf";

// "C:\..." or "\\server\...": a folder that does not hang on the current drive or folder.
bool IsAbsolute(std::u16string_view path) {
  if (path.size() >= 3 && path[1] == u':' && (path[2] == u'\\' || path[2] == u'/')) {
    const char16_t drive = path[0];
    return (drive >= u'A' && drive <= u'Z') || (drive >= u'a' && drive <= u'z');
  }
  return path.size() >= 3 && path.substr(0, 2) == u"\\\\";
}

using file_attributes::IsFile;
using file_attributes::IsFolder;

// The path up to and including its last "\" or ":", as FolderPart cuts it, or its last
// "/", which FolderPart never takes and which PGPASSFILE may use, as the client reads
// it; a bare name lies in the current folder. The path's own characters are kept, as
// the folder is named in the tool's line when it cannot be written.
std::u16string FolderOf(std::u16string_view path) {
  const std::size_t length = FolderPart(ReplaceChars(path, u"/", u'\\')).size();
  return length == 0 ? std::u16string(u".\\") : std::u16string(path.substr(0, length));
}

// Whether the file can be made in the folder: nothing when it can, else the system's
// refusal (empty when there is no such folder). The probe is the replacement's own new
// file, which the system removes as it is closed, so that it is the same test as the
// write's and leaves nothing behind, not even when the run is ended in between.
std::optional<platform::SystemError> RefusalOfFolder(std::u16string_view folder, std::u16string_view path) {
  if (!IsFolder(folder)) return platform::SystemError{};
  const platform::Status probed = platform::Use<platform::Files>().CanCreateFileBeside(path);
  if (!probed) return probed.Failure();
  return std::nullopt;
}

// Whether a file that stays may hold a login: only one known to be empty holds none.
bool MayHoldLogin(std::u16string_view path) {
  return platform::Use<platform::Files>().FileSize(path).value_or(-1) != 0;
}

// A removal that stops short for `cause`, at `place`, for the system's `failure`.
RemovalOutcome Kept(RemovalOutcome::Cause cause, std::u16string_view place,
                    platform::SystemError failure = {}) {
  return {RemovalOutcome::NotRemoved, cause, std::u16string(place), std::move(failure)};
}

// Deletes what runs that were ended part way through a replacement of the file left
// beside it: the new content, whole or cut anywhere, the password with it. Removed when
// none of what stays may hold a login of the program; else the first that stays.
RemovalOutcome RemoveLeftovers(std::u16string_view path) {
  RemovalOutcome outcome(RemovalOutcome::Removed);
  // A folder that cannot be searched shows none.
  const std::vector<std::u16string> leftovers =
      platform::Use<platform::Files>().ReplacementLeftovers(path).value_or(std::vector<std::u16string>{});
  for (const std::u16string& leftover : leftovers) {
    // Not read for the program's line: a write cut short leaves a part of it that no
    // reader knows ("h:*:*:u:pa"), and nothing tells such a copy from one a removal
    // left. So, as for the file itself, only an empty one holds no password.
    const platform::Status removed = platform::Use<platform::Files>().RemoveFileWaiting(leftover);
    if (!removed && MayHoldLogin(leftover) && outcome == RemovalOutcome::Removed) {
      outcome = Kept(RemovalOutcome::Cause::LeftoverKept, leftover, removed.Failure());
    }
  }
  return outcome;
}

// Takes the program's line out of `file`, which is there; through a link (`linked`) the
// file is emptied rather than deleted, so that the link keeps naming a file and the
// next set goes where the link points again.
RemovalOutcome TakeLineOut(const std::u16string& file, bool linked) {
  using Cause = RemovalOutcome::Cause;
  platform::Files& files = platform::Use<platform::Files>();
  const platform::Result<std::string> content = files.ReadFileContentWaiting(file);
  // Unread, the file may hold the program's line; unless it is empty.
  if (!content) {
    return MayHoldLogin(file) ? Kept(Cause::FileUnread, file, content.Failure())
                              : RemovalOutcome(RemovalOutcome::Removed);
  }
  const std::string rest = ContentWithoutProgramLine(*content);
  if (HoldsOnlyLineEnds(rest) && !linked) {
    const platform::Status deleted = files.RemoveFileWaiting(file);
    // An empty file that could not be deleted holds no login; one whose size cannot be
    // read may hold one.
    if (IsFile(file) && MayHoldLogin(file)) {
      return Kept(Cause::FileKept, file, deleted ? platform::SystemError{} : deleted.Failure());
    }
    return RemovalOutcome::Removed;
  }
  if (rest == *content) return RemovalOutcome::Removed;
  platform::Status replaced = files.ReplaceFileContent(file, rest);
  // No room on the disk for the new copy: the shorter content is written over the file
  // where it is, which needs none. That is not one step. From where the program's lines
  // began, the lines that followed them are written over them, and what is left of
  // them goes only when the file is cut at its new end, so a run ended part way may
  // leave the password, whole or in part, among a mix of the two contents. A password
  // that stays for certain is worse. Any other failure (a file kept busy, a folder that
  // takes no new file) leaves the file as it was and is reported, rather than give up
  // the one step for it.
  if (!replaced && platform::MeansNoRoomOnDisk(replaced.Failure().code)) {
    replaced = files.ShortenFileContent(file, rest);
  }
  // Not written back, the file may hold the program's line; unless it is empty.
  if (!replaced && MayHoldLogin(file)) return Kept(Cause::FileNotRewritten, file, replaced.Failure());
  return RemovalOutcome::Removed;
}

}  // namespace

bool HasForbiddenFileName(std::u16string_view path) {
  // The folder is not looked at: a path may begin with "\\?\", whose "?" names no file.
  for (const char16_t c : plain::LastName(path, plain::PathSeparators::kSlashesAndDrive)) {
    if (c < 32 || std::u16string_view(u"*?<>|\"").find(c) != std::u16string_view::npos) return true;
  }
  return false;
}

std::u16string GetPasswordFilePath() {
  // As the PostgreSQL client itself chooses; an empty variable counts as not set.
  if (const platform::Result<std::u16string> chosen =
          platform::Use<platform::Environment>().EnvironmentVariable(u"PGPASSFILE");
      chosen && !chosen->empty()) {
    return *chosen;
  }
  // APPDATA only when it names a folder as it stands; an empty, relative or
  // unexpanded value would put the file where the client never looks.
  std::u16string folder;
  if (const platform::Result<std::u16string> appdata =
          platform::Use<platform::Environment>().EnvironmentVariable(u"APPDATA");
      appdata && IsAbsolute(*appdata) &&
      platform::Use<platform::Environment>().ExpandEnvironment(*appdata) == *appdata) {
    folder = *appdata;
  } else if (const platform::Result<std::u16string> shell =
                 platform::Use<platform::Environment>().ShellFolder(platform::csidl::kAppData);
             shell && IsAbsolute(*shell)) {
    folder = *shell;
  } else {
    return {};
  }
  if (folder.back() != u'\\') folder += u'\\';
  return folder + std::u16string(kFileInFolder);
}

RemovalOutcome RemoveProgramLine(std::u16string_view path) {
  // Every answer below is about `path` as it stands: it is never expanded again.
  if (path.empty()) return {RemovalOutcome::NotRemoved, RemovalOutcome::Cause::NoPath};
  // Said as it is: no file of that name can hold a login, and none can be removed.
  if (HasForbiddenFileName(path)) return RemovalOutcome::BadName;
  // A device holds no file to take a password out of.
  if (platform::Use<platform::Files>().NamesDevice(path)) return RemovalOutcome::Removed;
  // Through a link, the file that goes is the one the client reads: the link's target.
  const std::u16string file = platform::Use<platform::Files>().LinkedFilePath(path).value_or(path);
  const bool linked = file != path;
  // Each part is done whatever the one before found; the first that finds a login may
  // be left is the outcome's.
  RemovalOutcome outcome = RemoveLeftovers(path);
  const auto then = [&outcome](RemovalOutcome next) {
    if (outcome == RemovalOutcome::Removed) outcome = std::move(next);
  };
  if (linked) then(RemoveLeftovers(file));
  if (!file.empty() && IsFile(file)) then(TakeLineOut(file, linked));
  return outcome;
}

WriteOutcome WriteProgramLine(std::u16string_view path, std::string_view credential_line) {
  using Kind = WriteOutcome::Kind;
  // Asked of the token, not of the account's name: the name costs advapi32 on every run
  // and is another word in some languages. A token that cannot be read refuses nothing,
  // as a name that could not be read never did.
  if (platform::Use<platform::Machine>().RunsAsSystemAccount().value_or(false)) return {Kind::SystemAccount};
  if (path.empty()) return {Kind::NoFolder};
  // Refused as the name it is: tried, its folder would be reported as not writable.
  if (HasForbiddenFileName(path)) return {Kind::BadName, std::u16string(path)};

  // Refused before anything is made: the client reads no password from these.
  const platform::Result<std::uint32_t> attributes = platform::Use<platform::Files>().FileAttributes(path);
  if (platform::Use<platform::Files>().NamesDevice(path)) return {Kind::IsDevice, std::u16string(path)};
  if (attributes && (*attributes & platform::attribute::kDirectory) != 0) {
    return {Kind::IsFolder, std::u16string(path)};
  }

  const std::u16string folder = FolderOf(path);
  if (!IsFolder(folder)) {
    // The client takes "/" as "\"; the levels are found at "\".
    try {
      CreateFolderLevels(ReplaceChars(folder, u"/", u'\\'));
    } catch (const Error&) {
      // A folder that cannot be made fails the writability check just below.
    }
  }
  // A link is followed, as the client follows it to read the file: its target is
  // replaced and the link stays (replaced itself, it would leave the target, and the
  // password in it, behind).
  const std::u16string file = platform::Use<platform::Files>().LinkedFilePath(path).value_or(path);
  const bool linked = file != path;
  const std::u16string written_folder = linked ? FolderOf(file) : folder;
  if (std::optional<platform::SystemError> refusal = RefusalOfFolder(written_folder, file)) {
    return {Kind::NotWritable, written_folder, GetCurrentUserName(), std::move(*refusal)};
  }

  // Set read-only on purpose by someone: not replaced behind their back.
  const platform::Result<std::uint32_t> file_attributes =
      linked ? platform::Use<platform::Files>().FileAttributes(file) : attributes;
  if (file_attributes && (*file_attributes & platform::attribute::kReadOnly) != 0) {
    return {Kind::ReadOnly, std::u16string(path)};
  }

  RemoveLeftovers(path);
  if (linked) RemoveLeftovers(file);
  // The other logins of the file are kept, so it is read first; a file that cannot be
  // read is not replaced, as that would lose them.
  platform::Files& files = platform::Use<platform::Files>();
  const platform::Result<std::string> existing =
      IsFile(file) ? files.ReadFileContentWaiting(file) : platform::Result<std::string>(std::string());
  if (!existing) return {Kind::WriteFailed, {}, {}, existing.Failure()};
  const platform::Status replaced = files.ReplaceFileContent(
      file, ContentWithProgramLine(*existing, EscapedForPasswordFile(credential_line)));
  if (!replaced) return {Kind::WriteFailed, {}, {}, replaced.Failure()};
  return {Kind::Written};
}

}  // namespace quorvel
