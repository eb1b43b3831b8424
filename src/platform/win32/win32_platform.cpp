#include "platform/win32/win32_platform.h"

#include <shlobj.h>
#include <wincrypt.h>
#include <windows.h>
#include <winsock.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <vector>

namespace quorvel::platform {

namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows texts are UTF-16");

const wchar_t* Wide(std::u16string_view text) { return reinterpret_cast<const wchar_t*>(text.data()); }

int CheckedLength(std::size_t size) {
  if (size > static_cast<std::size_t>(INT_MAX)) throw EOutOfMemory();
  return static_cast<int>(size);
}

// The system's own description of an error code, without the trailing line break.
std::u16string SystemErrorText(DWORD error) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::u16string text;
  if (length > 0 && buffer != nullptr) {
    text.assign(reinterpret_cast<const char16_t*>(buffer), length);
  }
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' ')) {
    text.pop_back();
  }
  if (text.empty()) {
    const std::string number = std::to_string(error);
    text = u"System error " + std::u16string(number.begin(), number.end());
  }
  return text;
}

class EEncodingError : public Error {
 public:
  explicit EEncodingError(std::u16string message) : Error(u"EEncodingError", std::move(message)) {}
};

template <typename Function>
Function Bind(HMODULE module, const char* name) {
  // GetProcAddress hands out a generic pointer; the cast through void(*)() is the
  // documented way to give it its real type.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// A NUL-terminated copy for the API calls that want one.
std::wstring Terminated(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

// A path for the file-system calls. From the length where the plain calls stop (248
// characters for a folder to create, MAX_PATH for the rest) an absolute path goes in
// the "\\?\" form, which has no such limit but is taken literally: a path with "/" or
// with "." or ".." levels keeps its plain form and meets the plain limit.
std::wstring FileSystemPath(std::u16string_view path) {
  std::wstring plain = Terminated(path);
  constexpr std::size_t kShortest = 248;
  if (plain.size() < kShortest || plain.find(L'/') != std::wstring::npos) return plain;
  const std::wstring_view view(plain);
  for (std::size_t at = view.find(L'.'); at != std::wstring_view::npos; at = view.find(L'.', at + 1)) {
    const std::size_t level = view.find_last_of(L'\\', at);
    const std::size_t end = view.find(L'\\', at);
    const std::wstring_view name =
        view.substr(level + 1, (end == std::wstring_view::npos ? view.size() : end) - level - 1);
    if (name == L"." || name == L"..") return plain;
  }
  const bool drive = plain.size() > 2 && plain[1] == L':' && plain[2] == L'\\';
  const bool share =
      plain.starts_with(L"\\\\") && !plain.starts_with(L"\\\\?\\") && !plain.starts_with(L"\\\\.\\");
  if (drive) return L"\\\\?\\" + plain;
  if (share) return L"\\\\?\\UNC" + plain.substr(1);
  return plain;
}

std::u16string FromWide(const wchar_t* text, std::size_t length) {
  return std::u16string(reinterpret_cast<const char16_t*>(text), length);
}

// The library functions of DLLs that a batch-file run does not need, bound on first use.
template <typename Function>
Function BindOnce(const wchar_t* dll, const char* name) {
  HMODULE module = LoadLibraryW(dll);
  return module != nullptr ? Bind<Function>(module, name) : nullptr;
}

class ESocketError : public Error {
 public:
  explicit ESocketError(std::u16string message) : Error(u"ESocketError", std::move(message)) {}
};

SYSTEMTIME ToSystemTime(const LocalTime& moment) {
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(moment.year);
  time.wMonth = static_cast<WORD>(moment.month);
  time.wDay = static_cast<WORD>(moment.day);
  time.wDayOfWeek = static_cast<WORD>(moment.day_of_week);
  time.wHour = static_cast<WORD>(moment.hour);
  time.wMinute = static_cast<WORD>(moment.minute);
  time.wSecond = static_cast<WORD>(moment.second);
  time.wMilliseconds = static_cast<WORD>(moment.millisecond);
  return time;
}

std::u16string LocaleText(LCTYPE type) {
  wchar_t buffer[128];
  const int length = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, 128);
  return length > 0 ? FromWide(buffer, static_cast<std::size_t>(length - 1)) : std::u16string();
}

}  // namespace

Win32Platform::Win32Platform() {
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  std::seed_seq seed{static_cast<unsigned>(counter.LowPart), static_cast<unsigned>(counter.HighPart),
                     static_cast<unsigned>(now.dwLowDateTime), static_cast<unsigned>(now.dwHighDateTime),
                     static_cast<unsigned>(GetCurrentProcessId())};
  generator_.seed(seed);
}

CodePage Win32Platform::AnsiCodePage() { return GetACP(); }

// Best-fit mapping would turn a missing character into a look-alike ("\u0141" into
// "L"), naming another folder or carrying another password; the substitute character
// at least shows that something was lost. The code pages below take no flags at all.
namespace {
DWORD NoBestFitFlags(CodePage code_page) {
  switch (code_page) {
    case 42:
    case 50220:
    case 50221:
    case 50222:
    case 50225:
    case 50227:
    case 50229:
    case 54936:
    case 65000:
    case 65001:
      return 0;
    default:
      return code_page >= 57002 && code_page <= 57011 ? 0 : WC_NO_BEST_FIT_CHARS;
  }
}
}  // namespace

std::string Win32Platform::FromUnicode(std::u16string_view text, CodePage code_page) {
  if (text.empty()) return {};
  const int length = CheckedLength(text.size());
  const DWORD flags = NoBestFitFlags(code_page);
  const int needed = WideCharToMultiByte(code_page, flags, Wide(text), length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) throw EEncodingError(SystemErrorText(GetLastError()));
  std::string bytes(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(code_page, flags, Wide(text), length, bytes.data(), needed, nullptr, nullptr);
  return bytes;
}

std::u16string Win32Platform::ToUnicode(std::string_view bytes, CodePage code_page) {
  if (bytes.empty()) return {};
  const int length = CheckedLength(bytes.size());
  const int needed = MultiByteToWideChar(code_page, 0, bytes.data(), length, nullptr, 0);
  if (needed <= 0) throw EEncodingError(SystemErrorText(GetLastError()));
  std::u16string text(static_cast<std::size_t>(needed), u'\0');
  MultiByteToWideChar(code_page, 0, bytes.data(), length, reinterpret_cast<wchar_t*>(text.data()), needed);
  return text;
}

CodePage Win32Platform::StandardOutputCodePage() {
  DWORD mode = 0;
  if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode)) {
    const UINT console = GetConsoleOutputCP();
    return console != 0 ? console : GetOEMCP();
  }
  return GetACP();
}

void Win32Platform::WriteStandardOutput(std::string_view bytes) {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (output == nullptr || output == INVALID_HANDLE_VALUE) {
    throw EInOutError(SystemErrorText(ERROR_INVALID_HANDLE));
  }
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() > 0x10000000 ? 0x10000000 : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(output, bytes.data(), chunk, &written, nullptr)) {
      throw EInOutError(SystemErrorText(GetLastError()));
    }
    if (written == 0) throw EInOutError(SystemErrorText(ERROR_WRITE_FAULT));
    bytes.remove_prefix(written);
  }
}

void Win32Platform::SetClipboardText(std::u16string_view text) {
  static const auto open = BindOnce<decltype(&::OpenClipboard)>(L"user32.dll", "OpenClipboard");
  static const auto empty = BindOnce<decltype(&::EmptyClipboard)>(L"user32.dll", "EmptyClipboard");
  static const auto set_data = BindOnce<decltype(&::SetClipboardData)>(L"user32.dll", "SetClipboardData");
  static const auto close = BindOnce<decltype(&::CloseClipboard)>(L"user32.dll", "CloseClipboard");
  if (open == nullptr || empty == nullptr || set_data == nullptr || close == nullptr || !open(nullptr)) {
    throw EClipboardException(u"Cannot open clipboard: " + SystemErrorText(GetLastError()));
  }
  struct CloseOnExit {
    decltype(&::CloseClipboard) close;
    ~CloseOnExit() { close(); }
  } closer{close};

  empty();
  const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory == nullptr) throw EOutOfResources();
  void* target = GlobalLock(memory);
  if (target == nullptr) {
    GlobalFree(memory);
    throw EOutOfResources();
  }
  std::memcpy(target, text.data(), text.size() * sizeof(char16_t));
  static_cast<char16_t*>(target)[text.size()] = u'\0';
  GlobalUnlock(memory);
  // On success the clipboard owns the memory; on failure it is still ours.
  if (set_data(CF_UNICODETEXT, memory) == nullptr) {
    GlobalFree(memory);
    throw EOutOfResources();
  }
}

std::uint32_t Win32Platform::RandomBelow(std::uint32_t n) {
  return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(generator_);
}

void Win32Platform::DebugOutput(std::u16string_view text) { OutputDebugStringW(Terminated(text).c_str()); }

std::optional<std::u16string> Win32Platform::ExpandEnvironment(std::u16string_view text) {
  const std::wstring source = Terminated(text);
  std::vector<wchar_t> buffer(2048);
  for (;;) {
    // The answer counts the terminator; a larger one than the buffer asks for a retry.
    const DWORD needed =
        ExpandEnvironmentStringsW(source.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (needed == 0) return std::nullopt;
    if (needed <= buffer.size()) {
      return FromWide(buffer.data(), std::wcslen(buffer.data()));
    }
    buffer.resize(needed);
  }
}

std::optional<std::u16string> Win32Platform::UserName() {
  using GetUserNameFunction = BOOL(WINAPI*)(LPWSTR, LPDWORD);
  static const auto get_user_name = BindOnce<GetUserNameFunction>(L"advapi32.dll", "GetUserNameW");
  wchar_t buffer[258];
  DWORD size = 258;
  if (get_user_name == nullptr || !get_user_name(buffer, &size) || size > 258) return std::nullopt;
  std::u16string name = FromWide(buffer, size);
  if (!name.empty() && name.back() == u'\0') name.pop_back();
  return name;
}

std::optional<std::u16string> Win32Platform::DnsDomainName() {
  wchar_t buffer[254];
  DWORD size = 253;
  // A failed call leaves the size as it was, which is how its failure is told apart.
  if (!GetComputerNameExW(ComputerNameDnsDomain, buffer, &size) || size >= 253) return std::nullopt;
  std::u16string domain = FromWide(buffer, size);
  if (!domain.empty() && domain.back() == u'\0') domain.pop_back();
  return domain;
}

std::u16string Win32Platform::LocalIPv4Address() {
  using StartupFunction = int(WINAPI*)(WORD, LPWSADATA);
  using CleanupFunction = int(WINAPI*)();
  using LastErrorFunction = int(WINAPI*)();
  using HostByNameFunction = hostent*(WINAPI*)(const char*);
  using NtoaFunction = char*(WINAPI*)(in_addr);
  static const auto startup = BindOnce<StartupFunction>(L"ws2_32.dll", "WSAStartup");
  static const auto cleanup = BindOnce<CleanupFunction>(L"ws2_32.dll", "WSACleanup");
  static const auto last_error = BindOnce<LastErrorFunction>(L"ws2_32.dll", "WSAGetLastError");
  static const auto host_by_name = BindOnce<HostByNameFunction>(L"ws2_32.dll", "gethostbyname");
  static const auto ntoa = BindOnce<NtoaFunction>(L"ws2_32.dll", "inet_ntoa");
  if (startup == nullptr || cleanup == nullptr || last_error == nullptr || host_by_name == nullptr ||
      ntoa == nullptr) {
    throw ESocketError(u"Windows Sockets are not available");
  }
  WSADATA data{};
  if (const int error = startup(0x0101, &data); error != 0)
    throw ESocketError(SystemErrorText(static_cast<DWORD>(error)));
  // Every path from here shuts the socket library down again.
  struct Cleanup {
    CleanupFunction cleanup;
    ~Cleanup() { cleanup(); }
  } cleanup_on_exit{cleanup};
  const hostent* host = host_by_name(nullptr);
  if (host == nullptr) throw ESocketError(SystemErrorText(static_cast<DWORD>(last_error())));
  if (host->h_addr_list == nullptr || host->h_addr_list[0] == nullptr) {
    throw ESocketError(u"the local host has no address");
  }
  in_addr address{};
  std::memcpy(&address, host->h_addr_list[0], sizeof(address));
  const char* dotted = ntoa(address);
  if (dotted == nullptr) throw ESocketError(u"the address cannot be written");
  const std::string_view text(dotted);
  return std::u16string(text.begin(), text.end());
}

unsigned Win32Platform::DriveType(std::u16string_view root) {
  return GetDriveTypeW(Terminated(root).c_str());
}

std::optional<std::uint32_t> Win32Platform::VolumeSerialNumber(std::u16string_view root) {
  DWORD serial = 0;
  if (!GetVolumeInformationW(Terminated(root).c_str(), nullptr, 0, &serial, nullptr, nullptr, nullptr, 0)) {
    return std::nullopt;
  }
  return serial;
}

std::optional<std::u16string> Win32Platform::ShellFolder(int csidl) {
  using FolderPathFunction = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPWSTR);
  static const auto folder_path = BindOnce<FolderPathFunction>(L"shell32.dll", "SHGetFolderPathW");
  wchar_t buffer[261] = {};
  if (folder_path == nullptr || folder_path(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer) < 0) {
    return std::nullopt;
  }
  return FromWide(buffer, wcsnlen(buffer, 261));
}

std::u16string Win32Platform::ModuleFileName() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) return FromWide(buffer.data(), length);
    buffer.resize(buffer.size() * 2);
  }
}

std::u16string Win32Platform::WindowsDirectory() {
  wchar_t buffer[1024];
  const UINT length = GetWindowsDirectoryW(buffer, 1024);
  if (length == 0 || length >= 1024) return {};
  return FromWide(buffer, length);
}

std::u16string Win32Platform::UpperCase(std::u16string_view text) {
  if (text.empty()) return {};
  const int length = CheckedLength(text.size());
  const int needed = LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_UPPERCASE, Wide(text), length, nullptr, 0);
  if (needed <= 0) return std::u16string(text);
  std::u16string upper(static_cast<std::size_t>(needed), u'\0');
  LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_UPPERCASE, Wide(text), length,
               reinterpret_cast<wchar_t*>(upper.data()), needed);
  return upper;
}

bool Win32Platform::EqualIgnoringCase(std::u16string_view a, std::u16string_view b) {
  return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, Wide(a), CheckedLength(a.size()), Wide(b),
                        CheckedLength(b.size())) == CSTR_EQUAL;
}

bool Win32Platform::IsLetter(char16_t c) {
  WORD type = 0;
  const wchar_t wide = static_cast<wchar_t>(c);
  return GetStringTypeW(CT_CTYPE1, &wide, 1, &type) && (type & C1_ALPHA) != 0;
}

LocalTime Win32Platform::Now() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return {now.wYear, now.wMonth,  now.wDay,    now.wDayOfWeek,
          now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
}

std::u16string Win32Platform::ShortDate(const LocalTime& moment) {
  const SYSTEMTIME time = ToSystemTime(moment);
  wchar_t buffer[128];
  const int length = GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, buffer, 128);
  return length > 0 ? FromWide(buffer, static_cast<std::size_t>(length - 1)) : std::u16string();
}

std::u16string Win32Platform::LongTime(const LocalTime& moment) {
  const SYSTEMTIME time = ToSystemTime(moment);
  wchar_t buffer[128];
  const int length = GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &time, nullptr, buffer, 128);
  return length > 0 ? FromWide(buffer, static_cast<std::size_t>(length - 1)) : std::u16string();
}

std::u16string Win32Platform::DayName(int day_of_week, bool abbreviated) {
  // The locale numbers its days from Monday; Sunday comes seventh.
  const int index = (day_of_week + 6) % 7;
  const LCTYPE first = abbreviated ? LOCALE_SABBREVDAYNAME1 : LOCALE_SDAYNAME1;
  return LocaleText(first + static_cast<LCTYPE>(index));
}

std::u16string Win32Platform::MonthName(int month, bool abbreviated) {
  const int index = (month - 1) % 12;
  const LCTYPE first = abbreviated ? LOCALE_SABBREVMONTHNAME1 : LOCALE_SMONTHNAME1;
  return LocaleText(first + static_cast<LCTYPE>(index));
}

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

const MessageCatalogue& Win32Platform::Catalogue() {
  if (catalogue_) return *catalogue_;
  catalogue_.emplace();
  const std::u16string program = ModuleFileName();
  const std::u16string folder = program.substr(0, program.find_last_of(u'\\') + 1) + u"locale\\";
  for (const std::u16string& language : CatalogueLanguages(MessagesLocale())) {
    std::string bytes;
    try {
      bytes = ReadFileContent(folder + language + u"\\LC_MESSAGES\\" + std::u16string(kCatalogueName));
    } catch (const EInOutError&) {
      continue;  // no catalogue for this language
    }
    MessageCatalogue found = MessageCatalogue::Parse(bytes);
    if (found.size() > 0) {
      *catalogue_ = std::move(found);
      break;
    }
  }
  return *catalogue_;
}

std::u16string Win32Platform::Translate(std::u16string_view identifier) {
  std::optional<std::u16string> translation = Catalogue().Find(identifier);
  return translation ? std::move(*translation) : std::u16string(identifier);
}

std::optional<std::uint32_t> Win32Platform::FileAttributes(std::u16string_view path) {
  const DWORD attributes = GetFileAttributesW(FileSystemPath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  return attributes;
}

bool Win32Platform::RemoveFile(std::u16string_view path) {
  return DeleteFileW(FileSystemPath(path).c_str()) != 0;
}

bool Win32Platform::RemoveEmptyFolder(std::u16string_view path) {
  return RemoveDirectoryW(FileSystemPath(path).c_str()) != 0;
}

bool Win32Platform::MakeFolder(std::u16string_view path) {
  return CreateDirectoryW(FileSystemPath(path).c_str(), nullptr) != 0;
}

std::optional<std::int64_t> Win32Platform::FileSize(std::u16string_view path) {
  const UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  const BOOL found = GetFileAttributesExW(FileSystemPath(path).c_str(), GetFileExInfoStandard, &data);
  SetErrorMode(previous);
  if (!found) return std::nullopt;
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) |
                                   data.nFileSizeLow);
}

bool Win32Platform::CanOpen(std::u16string_view path, std::uint32_t access_rights, std::uint32_t share_mode) {
  const HANDLE file = CreateFileW(FileSystemPath(path).c_str(), access_rights, share_mode, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

std::optional<std::u16string> Win32Platform::CreateTemporaryFile(std::u16string_view folder,
                                                                 std::u16string_view prefix) {
  // The name is made here, as the system's temporary-name call makes it (the first three
  // characters of the prefix, a hexadecimal number, ".tmp"), because that call writes
  // into a buffer of MAX_PATH characters and overruns it for a longer folder.
  std::u16string stem(folder);
  if (!stem.empty() && stem.back() != u'\\') stem += u'\\';
  stem += prefix.substr(0, 3);
  const DWORD start = GetTickCount();
  for (DWORD attempt = 0; attempt < 0xFFFF; ++attempt) {
    const unsigned unique = (start + attempt) % 0xFFFF + 1;  // 1 to 65535, as the system's
    char digits[8];
    const int length = std::snprintf(digits, sizeof(digits), "%X", unique);
    std::u16string name = stem;
    name.append(digits, digits + length);
    name += u".tmp";
    const HANDLE file = CreateFileW(FileSystemPath(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      return name;
    }
    // Only a name already taken (by a file, or by a folder) is worth another number.
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS && error != ERROR_ACCESS_DENIED) break;
    if (error == ERROR_ACCESS_DENIED && !FileAttributes(name)) break;
  }
  return std::nullopt;
}

int Win32Platform::CountDirectoryEntries(std::u16string_view pattern, int limit) {
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW(FileSystemPath(pattern).c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int count = 1;
  while (count < limit && FindNextFileW(search, &entry)) ++count;
  FindClose(search);
  return count;
}

void Win32Platform::ReplaceFileContent(std::u16string_view path, std::string_view bytes) {
  const HANDLE file = CreateFileW(FileSystemPath(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                  nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    throw EInOutError(u"Cannot create file \"" + std::u16string(path) + u"\". " + SystemErrorText(error));
  }
  struct CloseOnExit {
    HANDLE file;
    ~CloseOnExit() { CloseHandle(file); }
  } closer{file};
  DWORD written = 0;
  if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
    throw EInOutError(SystemErrorText(GetLastError()));
  }
  if (written != bytes.size()) {
    const std::string detail = std::to_string(written) + " of " + std::to_string(bytes.size());
    throw EInOutError(u"Short write: " + std::u16string(detail.begin(), detail.end()) + u" bytes stored");
  }
}

// --- Reading configuration files ------------------------------------------------

std::string Win32Platform::ReadFileContent(std::u16string_view path) {
  const HANDLE file =
      CreateFileW(FileSystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    throw EInOutError(u"Cannot open file \"" + std::u16string(path) + u"\". " + SystemErrorText(error));
  }
  struct CloseOnExit {
    HANDLE file;
    ~CloseOnExit() { CloseHandle(file); }
  } closer{file};
  // Read until the end rather than trusting the size: the file may grow while it is read.
  std::string bytes;
  char chunk[65536];
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file, chunk, sizeof chunk, &read, nullptr))
      throw EInOutError(SystemErrorText(GetLastError()));
    if (read == 0) return bytes;
    bytes.append(chunk, read);
  }
}

// --- File operations and reports of the file unit ---------------------------

namespace {

LocalTime FromSystemTime(const SYSTEMTIME& time) {
  return {time.wYear, time.wMonth,  time.wDay,    time.wDayOfWeek,
          time.wHour, time.wMinute, time.wSecond, time.wMilliseconds};
}

// The folder part of a path (up to its last delimiter), or "." for a bare name.
std::u16string FolderOfPath(std::u16string_view path) {
  const std::size_t delimiter = path.find_last_of(u"\\/:");
  return delimiter == std::u16string_view::npos ? std::u16string(u".")
                                                : std::u16string(path.substr(0, delimiter + 1));
}

std::optional<std::int64_t> SizeOf(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) |
                                   data.nFileSizeLow);
}

// Whether two names lead to one file (the same name spelt twice, a hard link, a short
// name), by the volume and the file index.
bool SameFile(const std::wstring& a, const std::wstring& b) {
  const auto identity = [](const std::wstring& path) -> std::optional<std::tuple<DWORD, DWORD, DWORD>> {
    const HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL known = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    if (!known) return std::nullopt;
    return std::tuple{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
  };
  const auto first = identity(a);
  return first && first == identity(b);
}

}  // namespace

std::u16string Win32Platform::ThousandSeparator() { return LocaleText(LOCALE_STHOUSAND); }

std::u16string Win32Platform::DecimalSeparator() { return LocaleText(LOCALE_SDECIMAL); }

bool Win32Platform::CopyWholeFile(std::u16string_view source, std::u16string_view target, bool replace) {
  const std::wstring from = FileSystemPath(source);
  const std::wstring to = FileSystemPath(target);
  const DWORD source_attributes = GetFileAttributesW(from.c_str());
  if (source_attributes == INVALID_FILE_ATTRIBUTES || (source_attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return false;
  }
  if (!replace && GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES) {
    SetLastError(ERROR_FILE_EXISTS);
    return false;
  }
  // Replacing a file by a copy of itself would first empty it.
  if (SameFile(from, to)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return false;
  }
  // The system's copy writes straight into its target and may leave a part of the
  // file there when it fails. So the copy goes beside the target under a temporary
  // name of the same folder, and is renamed onto the target only when it is whole;
  // without `replace` the rename itself still refuses a target made meanwhile.
  const std::optional<std::u16string> temporary = CreateTemporaryFile(FolderOfPath(target), u"qvc");
  if (!temporary) return false;
  const std::wstring copy = FileSystemPath(*temporary);
  // A copy shorter than its source counts as failed even where the system reports
  // success for a read that broke off.
  const bool done = CopyFileW(from.c_str(), copy.c_str(), FALSE) && SizeOf(copy) == SizeOf(from) &&
                    MoveFileExW(copy.c_str(), to.c_str(), replace ? MOVEFILE_REPLACE_EXISTING : 0);
  if (!done) {
    const DWORD error = GetLastError();
    // The copy took the source's attributes; a read-only one would not go.
    SetFileAttributesW(copy.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(copy.c_str());
    SetLastError(error);
  }
  return done;
}

bool Win32Platform::MoveFileEntry(std::u16string_view source, std::u16string_view target, bool replace) {
  return MoveFileExW(FileSystemPath(source).c_str(), FileSystemPath(target).c_str(),
                     replace ? MOVEFILE_REPLACE_EXISTING : 0) != 0;
}

bool Win32Platform::RenameEntry(std::u16string_view old_name, std::u16string_view new_name) {
  return MoveFileW(FileSystemPath(old_name).c_str(), FileSystemPath(new_name).c_str()) != 0;
}

std::optional<LocalTime> Win32Platform::LastWriteTime(std::u16string_view path) {
  WIN32_FIND_DATAW entry{};
  const HANDLE search = FindFirstFileW(FileSystemPath(path).c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  FindClose(search);
  FILETIME local{};
  SYSTEMTIME fields{};
  if (!FileTimeToLocalFileTime(&entry.ftLastWriteTime, &local) || !FileTimeToSystemTime(&local, &fields)) {
    return std::nullopt;
  }
  return FromSystemTime(fields);
}

bool Win32Platform::SetLastWriteTime(std::u16string_view path, const LocalTime& utc) {
  const HANDLE file = CreateFileW(FileSystemPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  struct CloseOnExit {
    HANDLE file;
    ~CloseOnExit() { CloseHandle(file); }
  } closer{file};
  const SYSTEMTIME fields = ToSystemTime(utc);
  FILETIME written{};
  if (!SystemTimeToFileTime(&fields, &written)) return false;
  return SetFileTime(file, nullptr, nullptr, &written) != 0;
}

Platform::TimeZoneState Win32Platform::TimeZone() {
  TIME_ZONE_INFORMATION zone{};
  const DWORD answer = GetTimeZoneInformation(&zone);
  return {answer, zone.Bias, zone.StandardBias, zone.DaylightBias};
}

std::optional<std::string> Win32Platform::VersionResource(std::u16string_view path) {
  using SizeFunction = DWORD(WINAPI*)(LPCWSTR, LPDWORD);
  using InfoFunction = BOOL(WINAPI*)(LPCWSTR, DWORD, DWORD, LPVOID);
  static const auto info_size = BindOnce<SizeFunction>(L"version.dll", "GetFileVersionInfoSizeW");
  static const auto info = BindOnce<InfoFunction>(L"version.dll", "GetFileVersionInfoW");
  if (info_size == nullptr || info == nullptr) return std::nullopt;
  const std::wstring name = Terminated(path);
  DWORD ignored = 0;
  const DWORD size = info_size(name.c_str(), &ignored);
  if (size == 0) return std::nullopt;
  std::string resource(size, '\0');
  if (!info(name.c_str(), 0, size, resource.data())) return std::nullopt;
  return resource;
}

void Win32Platform::ShellExecuteVerb(std::u16string_view verb, std::u16string_view path) {
  using ExecuteFunction = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
  static const auto execute = BindOnce<ExecuteFunction>(L"shell32.dll", "ShellExecuteW");
  if (execute != nullptr)
    execute(nullptr, Terminated(verb).c_str(), Terminated(path).c_str(), nullptr, nullptr, SW_SHOW);
}

// --- Data protection bound to the current account ---------------------------

namespace {

class EProtectionError : public Error {
 public:
  explicit EProtectionError(std::u16string message) : Error(u"EProtectionError", std::move(message)) {}
};

// A view of bytes as the blob the data protection calls take; they only read it.
DATA_BLOB BlobOf(std::string_view bytes) {
  if (bytes.size() > MAXDWORD) throw EOutOfMemory();
  return {static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
}

// The blob the system allocated for an answer, released on every path. It may hold
// a password, so it is wiped before it goes back to the heap.
struct SystemBlob {
  DATA_BLOB blob{};
  ~SystemBlob() {
    if (blob.pbData == nullptr) return;
    SecureZeroMemory(blob.pbData, blob.cbData);
    LocalFree(blob.pbData);
  }
  std::string_view Bytes() const { return {reinterpret_cast<const char*>(blob.pbData), blob.cbData}; }
};

}  // namespace

std::string Win32Platform::ProtectForCurrentUser(std::string_view bytes, std::string_view entropy) {
  static const auto protect = BindOnce<decltype(&::CryptProtectData)>(L"crypt32.dll", "CryptProtectData");
  if (protect == nullptr) throw EProtectionError(u"The data protection of the system is not available");
  DATA_BLOB in = BlobOf(bytes);
  DATA_BLOB second = BlobOf(entropy);
  SystemBlob out;
  // Not CRYPTPROTECT_LOCAL_MACHINE: every account of the machine could unseal that.
  if (!protect(&in, nullptr, &second, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out.blob)) {
    const DWORD error = GetLastError();
    throw EProtectionError(SystemErrorText(error));
  }
  return std::string(out.Bytes());
}

std::optional<std::string> Win32Platform::UnprotectForCurrentUser(std::string_view blob,
                                                                  std::string_view entropy) {
  static const auto unprotect =
      BindOnce<decltype(&::CryptUnprotectData)>(L"crypt32.dll", "CryptUnprotectData");
  if (unprotect == nullptr) throw EProtectionError(u"The data protection of the system is not available");
  DATA_BLOB in = BlobOf(blob);
  DATA_BLOB second = BlobOf(entropy);
  SystemBlob out;
  if (!unprotect(&in, nullptr, &second, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out.blob)) {
    return std::nullopt;
  }
  return std::string(out.Bytes());
}

}  // namespace quorvel::platform
