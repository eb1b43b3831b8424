// Installation directories on real files (under wine when cross-built), each test in
// a temporary folder of its own: the answers that come from the system (its
// environment, its folders, its locale's comparisons), every encoding of each file, the
// cache counted at the platform, and a copy of this program that finds its server
// directory through the configuration beside it. The reading rules themselves are
// tested on the disk in memory, in install_dirs_test.cpp.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "base/install_dirs.h"
#include "base/path_macros.h"
#include "io/io_utils.h"
#include "platform/services.h"
#include "platform/win32/win32_services.h"
#include "text_codes.h"

namespace quorvel {
namespace {

using testing::Codes;
using testing::Utf16;
using Lines = std::vector<std::u16string>;

std::u16string Text(const std::wstring& wide) { return std::u16string(wide.begin(), wide.end()); }
std::wstring Wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

std::string Narrow(std::u16string_view text) {
  std::string out;
  for (const char16_t unit : text) out += unit < 0x80 ? static_cast<char>(unit) : '?';
  return out;
}

// The Win32 console with its trace lines recorded instead of sent.
class RecordingConsole : public platform::Win32Console {
 public:
  Lines debug_lines;

  void DebugOutput(std::u16string_view text) override { debug_lines.emplace_back(text); }
};

// The Win32 files with every question asked of the disk counted.
class CountingFiles : public platform::Win32Files {
 public:
  int disk_queries = 0;
  int reads = 0;

  platform::Result<std::uint32_t> FileAttributes(std::u16string_view path) override {
    ++disk_queries;
    return Win32Files::FileAttributes(path);
  }
  platform::Status CanOpen(std::u16string_view path, std::uint32_t access_rights,
                           std::uint32_t share_mode) override {
    ++disk_queries;
    return Win32Files::CanOpen(path, access_rights, share_mode);
  }
  platform::Result<std::string> ReadFileContent(std::u16string_view path) override {
    ++disk_queries;
    ++reads;
    return Win32Files::ReadFileContent(path);
  }
};

// Sets a variable of this process's environment for one scope.
class ScopedVariable {
 public:
  ScopedVariable(std::wstring name, const std::wstring& value) : name_(std::move(name)) {
    std::wstring previous(32768, L'\0');
    const DWORD length = GetEnvironmentVariableW(name_.c_str(), previous.data(), 32768);
    if (length > 0 && length < 32768) previous_ = previous.substr(0, length);
    SetEnvironmentVariableW(name_.c_str(), value.c_str());
  }
  ~ScopedVariable() { SetEnvironmentVariableW(name_.c_str(), previous_ ? previous_->c_str() : nullptr); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::wstring name_;
  std::optional<std::wstring> previous_;
};

// A new empty folder in the temporary folder, removed with its content at the end.
// Process ids come round again under wine: a name left by an interrupted run is
// passed over.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    static int counter = 0;
    do {
      path_ = std::wstring(temp) + L"quorvel-dirs-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
              std::to_wstring(++counter);
    } while (!CreateDirectoryW(path_.c_str(), nullptr) && GetLastError() == ERROR_ALREADY_EXISTS);
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(path_), ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  // The path of `relative` inside the folder; the folder itself for an empty one.
  std::wstring At(std::wstring_view relative) const {
    return relative.empty() ? path_ : path_ + L"\\" + std::wstring(relative);
  }

 private:
  std::wstring path_;
};

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << Narrow(Text(path));
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  ASSERT_EQ(written, bytes.size());
}

enum class Encoding { kUtf8, kUtf8WithoutMark, kUtf16Le, kUtf16Be, kAnsi };

const char* NameOf(Encoding encoding) {
  switch (encoding) {
    case Encoding::kUtf8:
      return "UTF-8";
    case Encoding::kUtf8WithoutMark:
      return "UTF-8 without a mark";
    case Encoding::kUtf16Le:
      return "UTF-16 LE";
    case Encoding::kUtf16Be:
      return "UTF-16 BE";
    case Encoding::kAnsi:
      return "ANSI";
  }
  return "?";
}

// `text` as Notepad saves it in `encoding`, byte-order mark included where it writes one.
std::string Encode(std::u16string_view text, Encoding encoding) {
  if (encoding == Encoding::kUtf16Le || encoding == Encoding::kUtf16Be) {
    return Utf16(text, encoding == Encoding::kUtf16Be, true);
  }
  const UINT code_page = encoding == Encoding::kAnsi ? CP_ACP : CP_UTF8;
  const std::wstring wide = Wide(text);
  std::string bytes;
  BOOL lossy = FALSE;
  const int needed = WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                         nullptr, code_page == CP_UTF8 ? nullptr : &lossy);
  bytes.resize(static_cast<std::size_t>(needed));
  WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), needed, nullptr,
                      code_page == CP_UTF8 ? nullptr : &lossy);
  EXPECT_FALSE(lossy) << "the ANSI code page " << GetACP() << " lacks a character of " << Codes(text);
  if (encoding == Encoding::kUtf8) bytes.insert(0, "\xEF\xBB\xBF");
  return bytes;
}

std::u16string IniText(const Lines& entries) {
  std::u16string text = u"[belmoro_connect]\r\n";
  for (const std::u16string& entry : entries) text += entry + u"\r\n";
  return text;
}

std::string Ascii(std::u16string_view text) { return Encode(text, Encoding::kAnsi); }

class InstallDirsOnDisk : public ::testing::Test {
 protected:
  InstallDirsOnDisk() { ResetLauncherDirCache(); }
  ~InstallDirsOnDisk() override { ResetLauncherDirCache(); }

  std::u16string At(std::wstring_view relative) const { return Text(folder.At(relative)); }
  void Write(std::wstring_view relative, const std::string& bytes) { WriteBytes(folder.At(relative), bytes); }
  void MakeFolder(std::wstring_view relative) { std::filesystem::create_directories(folder.At(relative)); }
  // `text` with every "<root>" replaced by the temporary folder.
  std::u16string Rooted(std::u16string text) const {
    for (std::size_t at = text.find(u"<root>"); at != std::u16string::npos; at = text.find(u"<root>", at)) {
      text.replace(at, 6, At(L""));
    }
    return text;
  }

  TemporaryFolder folder;
  RecordingConsole console;
  CountingFiles disk;
  platform::ScopedService<platform::Console> installed_console{console};
  platform::ScopedService<platform::Files> installed_disk{disk};
};

TEST_F(InstallDirsOnDisk, LookupTakesTheSystemsEnvironmentAndFolders) {
  ScopedVariable program_files(L"PROGRAMFILES", folder.At(L"pf32"));
  ScopedVariable native_program_files(L"ProgramW6432", folder.At(L"pf64"));
  MakeFolder(L"pf64\\App");
  MakeFolder(L"pf32\\Both");
  MakeFolder(L"pf64\\Both");
  const std::u16string plain = u"FYXLauncher_ServerDir=D:\\App";
  // The rows whose answer comes from the system: the environment as it expands, the
  // folders as they are on disk. The reading rules themselves are the in-memory test's.
  const struct {
    Lines ini;
    std::u16string computer;
    std::u16string expected;
  } cases[] = {
      {{plain, u"FYXLauncher_If_1=IF %COMPUTERNAME%=PC01 THEN ServerDir=E:\\App"}, u"PC01", u"E:\\App\\"},
      {{plain, u"FYXLauncher_If_1=IF %COMPUTERNAME%=PC01 THEN ServerDir=E:\\App"}, u"PC02", u"D:\\App\\"},
      {{u"FYXLauncher_ServerDir=%PROGRAMFILES%\\App"}, u"PC01", u"<root>\\pf64\\App\\"},
      {{u"FYXLauncher_ServerDir=%ProgramFiles%\\Both"}, u"PC01", u"<root>\\pf32\\Both\\"},
      {{u"FYXLauncher_ServerDir=%PROGRAMFILES%\\Missing"}, u"PC01", u"<root>\\pf32\\Missing\\"},
  };
  int row = 0;
  for (const auto& c : cases) {
    const std::wstring installation = L"case" + std::to_wstring(++row);
    MakeFolder(installation);
    Write(installation + L"\\FyxConfigurazione.ini", Ascii(IniText(c.ini)));
    const ScopedVariable computer(L"COMPUTERNAME", Wide(c.computer));
    console.debug_lines.clear();

    const std::u16string expected = Rooted(c.expected);
    EXPECT_EQ(GetServerDir(At(installation), false), expected) << "row " << row;
    ASSERT_FALSE(console.debug_lines.empty()) << "row " << row;
    EXPECT_EQ(console.debug_lines.back(), u"GetServerDir, Result \"" + expected + u"\"") << "row " << row;
  }
}

// The folder the redirect names, looked for on the disk: one there and one missing. The
// rules for reading the redirect file itself are the in-memory test's.
TEST_F(InstallDirsOnDisk, RedirectFileMovesTheConfiguration) {
  MakeFolder(L"conf");
  Write(L"conf\\FyxConfigurazione.ini", Ascii(IniText({u"FYXLauncher_ServerDir=R:\\Redirected"})));
  const struct {
    std::string redirect;
    std::u16string expected_folder;
    std::u16string expected;
    Lines traced;
  } cases[] = {
      {"; commento\r\n\r\n;  <root>\\missing\r\n<root>\\conf  \r\n<root>\\missing\r\n",
       u"<root>\\conf\\",
       u"R:\\Redirected\\",
       {}},
      {"<root>\\missing\r\n<root>\\conf\r\n",
       u"<root>\\base\\",
       u"B:\\Base\\",
       {u"*** non esiste cartella \"<root>\\missing\""}},
  };
  for (const auto& c : cases) {
    ResetLauncherDirCache();
    Write(L"base\\FyxConfigurazione.ini", Ascii(IniText({u"FYXLauncher_ServerDir=B:\\Base"})));
    std::u16string redirect(c.redirect.begin(), c.redirect.end());
    Write(L"base\\RedirectFyxConfigurazione.ini", Ascii(Rooted(redirect)));

    console.debug_lines.clear();
    EXPECT_EQ(GetConfigurationFolder(At(L"base")), Rooted(c.expected_folder)) << c.redirect;
    Lines traced;
    for (const std::u16string& line : c.traced) traced.push_back(Rooted(line));
    EXPECT_EQ(console.debug_lines, traced) << c.redirect;
    EXPECT_EQ(GetServerDir(At(L"base"), false), c.expected) << c.redirect;
  }
}

TEST_F(InstallDirsOnDisk, EveryFileKindIsReadInEachEncodingNotepadSaves) {
  // The folder the redirect file names has a name outside ASCII as well.
  MakeFolder(L"Configurazione \u00E8 qui");
  Write(L"Configurazione \u00E8 qui\\FyxConfigurazione.ini",
        Ascii(IniText({u"FYXLauncher_ServerDir=C:\\Dati\\Societ\u00E0\\Redirect"})));
  int row = 0;
  for (const Encoding encoding : {Encoding::kUtf8, Encoding::kUtf8WithoutMark, Encoding::kUtf16Le,
                                  Encoding::kUtf16Be, Encoding::kAnsi}) {
    const std::wstring ini = L"ini" + std::to_wstring(++row);
    const std::wstring redirect = L"redirect" + std::to_wstring(row);
    const std::wstring batch = L"batch" + std::to_wstring(row);
    // The section header on the first line, right after the byte-order mark.
    Write(ini + L"\\FyxConfigurazione.ini",
          Encode(IniText({u"FYXLauncher_ServerDir=C:\\Dati\\Societ\u00E0"}), encoding));
    Write(redirect + L"\\RedirectFyxConfigurazione.ini",
          Encode(At(L"Configurazione \u00E8 qui") + u"\r\n", encoding));
    Write(batch + L"\\Fyx_Launcher.bat",
          Encode(u"set ServerDir=C:\\Dati\\Societ\u00E0\\Batch\r\n", encoding));

    EXPECT_EQ(GetServerDir(At(ini), false), u"C:\\Dati\\Societ\u00E0\\") << NameOf(encoding);
    EXPECT_EQ(GetServerDir(At(redirect), false), u"C:\\Dati\\Societ\u00E0\\Redirect\\") << NameOf(encoding);
    EXPECT_EQ(GetServerDir(At(batch), false), u"C:\\Dati\\Societ\u00E0\\Batch\\") << NameOf(encoding);
  }
}

// Names as the system's profile reader tells them apart, on real files with the
// system's own comparisons: the rows of the in-memory test whose answer hangs on the
// user's locale.
TEST_F(InstallDirsOnDisk, ConfigurationIsReadAsTheSystemsProfileReaderReadsIt) {
  const struct {
    const char* what;
    std::string bytes;
    std::u16string expected;
  } cases[] = {
      {"case is ignored", "[BELMORO_CONNECT]\r\nfyxlauncher_serverdir=D:\\App\r\n", u"D:\\App\\"},
      {"a soft hyphen in the section name",
       Encode(u"[belmoro\u00AD_connect]\r\nFYXLauncher_ServerDir=D:\\App\r\n", Encoding::kUtf8), u""},
      {"a soft hyphen in the entry name",
       Encode(u"[belmoro_connect]\r\nFYXLauncher_Server\u00ADDir=D:\\App\r\n", Encoding::kUtf8), u""},
  };
  int row = 0;
  for (const auto& c : cases) {
    const std::wstring installation = L"case" + std::to_wstring(++row);
    Write(installation + L"\\FyxConfigurazione.ini", c.bytes);
    EXPECT_EQ(GetServerDir(At(installation), false), c.expected) << c.what;
  }
}

// A file of several megabytes comes in more than one read of the system; the entry
// that counts stands at its very end, after a section of another name.
TEST_F(InstallDirsOnDisk, LargeConfigurationIsReadToItsEnd) {
  std::string bytes = "[altro]\r\n";
  for (int entry = 0; bytes.size() < 3500000; ++entry) {
    bytes += "Voce" + std::to_string(entry) + "=C:\\Programmi\\Societ\xE0\\Archivio\\" +
             std::to_string(entry) + ".dat\r\n";
  }
  bytes += "[belmoro_connect]\r\nFYXLauncher_ServerDir=C:\\Dati\\Societ\xE0";
  Write(L"FyxConfigurazione.ini", bytes);
  EXPECT_EQ(GetServerDir(At(L""), false), u"C:\\Dati\\Societ\u00E0\\");
}

TEST_F(InstallDirsOnDisk, SecondLookupTouchesNoFileAndTracesNothing) {
  Write(L"FyxConfigurazione.ini", Ascii(IniText({u"FYXLauncher_ServerDir=D:\\App\\Server"})));
  Write(L"RedirectFyxConfigurazione.ini", Ascii(u";none\r\n" + At(L"") + u"\r\n"));
  EXPECT_EQ(GetServerDir(At(L""), false), u"D:\\App\\Server\\");
  EXPECT_EQ(disk.reads, 2);  // the redirect file and the configuration
  const int queries = disk.disk_queries;
  const std::size_t traced = console.debug_lines.size();

  EXPECT_EQ(GetServerDir(At(L""), false), u"D:\\App\\Server\\");
  EXPECT_EQ(disk.disk_queries, queries);
  EXPECT_EQ(console.debug_lines.size(), traced);

  EXPECT_EQ(GetServerDir(At(L""), true), u"D:\\App\\");
  EXPECT_EQ(disk.reads, 4);
  EXPECT_EQ(console.debug_lines.back(), u"GetServerDir, Result \"D:\\App\\\"");

  // The macros: once the program's folder has been looked up, a path costs no disk.
  const std::u16string first = ExpandPathMacros(u"%SERVERDIR%x");
  const int after_first = disk.disk_queries;
  EXPECT_EQ(ExpandPathMacros(u"%SERVERDIR%x"), first);
  EXPECT_EQ(disk.disk_queries, after_first);
}

// The child side runs in a copy of this program, in a folder with a configuration of
// its own; the variable names the server directory that configuration states.
constexpr wchar_t kChildVariable[] = L"QUORVEL_INSTALL_DIRS_CHILD";

TEST_F(InstallDirsOnDisk, ServerDirMacroInAFilePathComesFromTheConfigurationBesideTheProgram) {
  wchar_t server[MAX_PATH] = {};
  if (GetEnvironmentVariableW(kChildVariable, server, MAX_PATH) > 0) {
    EXPECT_EQ(GetServerDir(false), Text(server));
    EXPECT_TRUE(TFyxFile::Exists(u"%SERVERDIR%marker.txt"));
    EXPECT_EQ(TFyxFile::GetFileSize(u"%SERVERDIR%marker.txt"), 6);
    EXPECT_TRUE(TFyxDirectory::Exists(u"%SERVERDIR-UP%Server"));
    return;
  }

  const std::wstring server_dir = folder.At(L"App\\Server\\");
  WriteBytes(folder.At(L"App\\Server\\marker.txt"), "marker");
  WriteBytes(folder.At(L"FyxConfigurazione.ini"),
             Ascii(IniText({u"FYXLauncher_ServerDir=" + Text(folder.At(L"App\\Server"))})));
  // Beside this program there is no configuration: the same path names nothing here.
  EXPECT_FALSE(TFyxFile::Exists(u"%SERVERDIR%marker.txt"));

  wchar_t own[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, own, MAX_PATH), 0u);
  const std::wstring copy = folder.At(L"installed_program.exe");
  ASSERT_TRUE(CopyFileW(own, copy.c_str(), TRUE));

  // The child's output goes to a file, read once it has ended: no pipe to block on.
  const std::wstring output = folder.At(L"child-output.txt");
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE output_file = CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(output_file, INVALID_HANDLE_VALUE);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = output_file;
  startup.hStdError = output_file;
  std::wstring command =
      L"\"" + copy +
      L"\" "
      L"--gtest_filter=InstallDirsOnDisk.ServerDirMacroInAFilePathComesFromTheConfigurationBesideTheProgram";
  PROCESS_INFORMATION child{};
  BOOL started = FALSE;
  {
    const ScopedVariable child_side(kChildVariable, server_dir);
    started = CreateProcessW(copy.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                             &startup, &child);
  }
  CloseHandle(output_file);
  ASSERT_TRUE(started);
  const DWORD waited = WaitForSingleObject(child.hProcess, 120000);
  if (waited != WAIT_OBJECT_0) TerminateProcess(child.hProcess, 1);
  DWORD exit_code = 1;
  GetExitCodeProcess(child.hProcess, &exit_code);
  WaitForSingleObject(child.hProcess, 10000);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);

  std::ifstream stream(std::filesystem::path(output), std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  stream.close();
  EXPECT_EQ(waited, WAIT_OBJECT_0) << "the child did not end within two minutes";
  EXPECT_EQ(exit_code, 0u) << log;
  EXPECT_NE(log.find("[  PASSED  ] 1 test."), std::string::npos) << log;
}

}  // namespace
}  // namespace quorvel
