// Running a program with a login of its own: the file it is started from, the private
// file it reads, the job that ends it together with this process, and the wait for it.

#include "platform/win32/win32_services.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "plain/hex.h"
#include "plain/path_parts.h"
#include "platform/services.h"
#include "platform/win32/win32_internal.h"

namespace quorvel::platform {

namespace {

// The thread's last error as a refusal; `subject` fills the inserts of the system's
// text ("%1 is not a valid application").
SystemError LastRefusal(std::u16string_view subject = {}) {
  const DWORD error = GetLastError();
  return {error, SystemErrorText(error, subject), {}};
}

// The handle is the file: no other handle is ever opened by us, and it is not
// inherited, so the system deletes the file when this object or the process goes.
class PrivateFile : public HeldFile {
 public:
  PrivateFile(std::u16string path, Handle handle) : path_(std::move(path)), handle_(std::move(handle)) {}
  const std::u16string& Path() const override { return path_; }

 private:
  std::u16string path_;
  Handle handle_;
};

// The security functions are bound on first use, none imported at load time, so that no
// other command pays for them at start-up; where from, BindSecurityFunction says.
struct SecurityFunctions {
  // Why a function could not be bound (then it is null), else ERROR_SUCCESS.
  DWORD missing = ERROR_SUCCESS;
  decltype(&::InitializeAcl) initialize_acl = Bound<decltype(&::InitializeAcl)>("InitializeAcl");
  decltype(&::AddAccessAllowedAce) add_access_allowed_ace =
      Bound<decltype(&::AddAccessAllowedAce)>("AddAccessAllowedAce");
  decltype(&::InitializeSecurityDescriptor) initialize_security_descriptor =
      Bound<decltype(&::InitializeSecurityDescriptor)>("InitializeSecurityDescriptor");
  decltype(&::SetSecurityDescriptorDacl) set_security_descriptor_dacl =
      Bound<decltype(&::SetSecurityDescriptorDacl)>("SetSecurityDescriptorDacl");
  decltype(&::SetSecurityDescriptorControl) set_security_descriptor_control =
      Bound<decltype(&::SetSecurityDescriptorControl)>("SetSecurityDescriptorControl");

  template <typename Function>
  Function Bound(const char* name) {
    const Function function = BindSecurityFunction<Function>(name);
    if (function == nullptr && missing == ERROR_SUCCESS) missing = GetLastError();
    return function;
  }
};

const SecurityFunctions& Security() {
  static const SecurityFunctions functions;
  return functions;
}

// An access list with one entry, full access for `sid`, and a descriptor that marks it
// protected: entries of the folder are not inherited, since the temporary folder may be
// one that others can read. `failure` says why it could not be made (ERROR_SUCCESS
// when it was).
struct OwnerOnly {
  explicit OwnerOnly(std::vector<unsigned char> account) : sid(std::move(account)) {
    const SecurityFunctions& security = Security();
    if (security.missing != ERROR_SUCCESS) {
      failure = security.missing;
      return;
    }
    const DWORD acl_size = static_cast<DWORD>(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + sid.size());
    acl.resize((acl_size + sizeof(DWORD) - 1) / sizeof(DWORD));
    PACL list = reinterpret_cast<PACL>(acl.data());
    if (!security.initialize_acl(list, acl_size, ACL_REVISION) ||
        !security.add_access_allowed_ace(list, ACL_REVISION, FILE_ALL_ACCESS, sid.data()) ||
        !security.initialize_security_descriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !security.set_security_descriptor_dacl(&descriptor, TRUE, list, FALSE) ||
        !security.set_security_descriptor_control(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED)) {
      failure = GetLastError();
    }
    attributes.nLength = sizeof(attributes);
    attributes.lpSecurityDescriptor = &descriptor;
    attributes.bInheritHandle = FALSE;
  }
  OwnerOnly(const OwnerOnly&) = delete;
  OwnerOnly& operator=(const OwnerOnly&) = delete;

  std::vector<unsigned char> sid;
  std::vector<DWORD> acl;  // DWORD-aligned, as the system wants an access list
  SECURITY_DESCRIPTOR descriptor{};
  SECURITY_ATTRIBUTES attributes{};
  DWORD failure = ERROR_SUCCESS;
};

Status WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() > 0x10000000 ? 0x10000000 : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return LastRefusal();
    if (written == 0) return Refused(ERROR_WRITE_FAULT);
    bytes.remove_prefix(written);
  }
  return {};
}

// This process's environment with `variable` set to `value`, as a block for the new
// process; a variable of that name already set is left out, its name compared as the
// system compares names, without regard to case.
Result<std::wstring> EnvironmentWith(std::u16string_view variable, std::u16string_view value) {
  wchar_t* const strings = GetEnvironmentStringsW();
  if (strings == nullptr) return LastRefusal();
  const ScopeExit free_strings([strings] { FreeEnvironmentStringsW(strings); });
  std::wstring block;
  for (const wchar_t* entry = strings; *entry != L'\0'; entry += std::wstring_view(entry).size() + 1) {
    const std::wstring_view text(entry);
    // A name ends at the first '=' after its first character ("=C:=C:\x" is one too).
    const std::wstring_view name = text.substr(0, text.find(L'=', 1));
    if (CompareStringOrdinal(name.data(), static_cast<int>(name.size()), Wide(variable),
                             static_cast<int>(variable.size()), TRUE) == CSTR_EQUAL) {
      continue;
    }
    block.append(text).push_back(L'\0');
  }
  block.append(Terminated(variable)).append(L"=").append(Terminated(value)).push_back(L'\0');
  block.push_back(L'\0');
  return block;
}

// While the program runs, Ctrl+C and Ctrl+Break are its own: it gets them from the
// console it shares with us, and we go on waiting for it to end. Closing the console,
// logging off and shutting down still end this process, and with it the job and the file.
BOOL WINAPI LeaveBreaksToProgram(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT; }

// Taken once and kept until this process ends, not given back when the program has
// ended: the system hands the same Ctrl+C to each program of the console on a thread of
// its own, so ours may come after the program has already ended on its copy, and would
// then end us with a status of its own in place of the program's.
void LeaveBreaksToProgramFromNowOn() {
  static const bool taken = SetConsoleCtrlHandler(LeaveBreaksToProgram, TRUE) != FALSE;
  static_cast<void>(taken);
}

// Whether a program's name says where it is: a folder, or a drive.
bool NamesFolder(std::u16string_view name) {
  return name.find_first_of(u"\\/:") != std::u16string_view::npos;
}

// `path` made absolute against the current folder, as the system does when it opens it.
DWORD FullPath(const std::wstring& path, std::wstring& full) {
  DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  for (int attempt = 0; size != 0 && attempt < 3; ++attempt) {
    full.assign(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length != 0 && length < size) {
      full.resize(length);
      return ERROR_SUCCESS;
    }
    size = length;  // the current folder changed in between and grew
  }
  return size == 0 ? GetLastError() : ERROR_FILENAME_EXCED_RANGE;
}

// ERROR_SUCCESS for a file that can be a program, or why it cannot: missing, or a
// folder, which the system refuses to start with access denied.
DWORD ProgramFileError(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError();
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
}

std::wstring SystemFolder(UINT(WINAPI* ask)(LPWSTR, UINT)) {
  wchar_t folder[MAX_PATH + 1];
  const UINT length = ask(folder, MAX_PATH + 1);
  return length > 0 && length <= MAX_PATH ? std::wstring(folder, length) : std::wstring();
}

// Where the system looks for a program named without a folder, in its order: this
// program's own folder, the current folder (unless the account has asked, through
// NoDefaultCurrentDirectoryInExePath, that it not be), the system folder, the 16-bit
// system folder, the Windows folder, then each folder of PATH.
std::vector<std::wstring> ProgramFolders(Environment& environment, const std::wstring& file) {
  std::vector<std::wstring> folders;
  // The system writes the program's path with "\\" alone.
  if (const Result<std::u16string> own = environment.ModuleFileName()) {
    folders.push_back(Terminated(plain::FolderOf(*own, plain::PathSeparators::kBackslash)));
  }
  if (NeedCurrentDirectoryForExePathW(file.c_str())) {
    std::wstring current;
    if (FullPath(L".", current) == ERROR_SUCCESS) folders.push_back(current);
  }
  const std::wstring windows = SystemFolder(GetWindowsDirectoryW);
  folders.push_back(SystemFolder(GetSystemDirectoryW));
  if (!windows.empty()) folders.push_back(windows + L"\\System");
  folders.push_back(windows);
  if (const Result<std::u16string> path = environment.EnvironmentVariable(u"PATH")) {
    std::u16string_view rest = *path;
    while (!rest.empty()) {
      const std::size_t end = std::min(rest.find(u';'), rest.size());
      std::u16string_view folder = rest.substr(0, end);
      rest.remove_prefix(end == rest.size() ? end : end + 1);
      // A folder of PATH may be written in double quotes, for a blank in it.
      std::u16string unquoted;
      for (const char16_t c : folder) {
        if (c != u'"') unquoted.push_back(c);
      }
      if (!unquoted.empty()) folders.push_back(Terminated(unquoted));
    }
  }
  return folders;
}

// The job handed to the system with the program's creation, where the system takes
// one: PROC_THREAD_ATTRIBUTE_JOB_LIST, from Windows 10 on.
class JobAtCreation {
 public:
  JobAtCreation(HANDLE job, bool offered) : jobs_{job} {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    if (!offered || size == 0) return;
    storage_.resize((size + sizeof(std::uintptr_t) - 1) / sizeof(std::uintptr_t));
    auto* const list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    if (!InitializeProcThreadAttributeList(list, 1, 0, &size)) return;
    list_ = list;
    if (UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_JOB_LIST, jobs_, sizeof(jobs_), nullptr,
                                  nullptr)) {
      taken_ = true;
    }
  }
  ~JobAtCreation() {
    if (list_ != nullptr) DeleteProcThreadAttributeList(list_);
  }
  JobAtCreation(const JobAtCreation&) = delete;
  JobAtCreation& operator=(const JobAtCreation&) = delete;

  bool Taken() const { return taken_; }
  LPPROC_THREAD_ATTRIBUTE_LIST List() const { return taken_ ? list_ : nullptr; }

 private:
  HANDLE jobs_[1];
  // Aligned as the system wants the list: it holds pointers.
  std::vector<std::uintptr_t> storage_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
  bool taken_ = false;
};

}  // namespace

Result<std::unique_ptr<HeldFile>> Win32Processes::CreatePrivateFile(std::string_view bytes) {
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0) return LastRefusal();
  if (length > MAX_PATH) return Refused(ERROR_BUFFER_OVERFLOW);
  const Result<std::vector<unsigned char>> account = ProcessAccountSid();
  if (!account) return account.Failure();
  const OwnerOnly security(*account);
  if (security.failure != ERROR_SUCCESS) return Refused(security.failure);
  // A name is only taken when the file is created new, so a name that anyone made
  // first, by chance or on purpose, costs one more draw and never hands us their file.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::u16string path = FromWide(folder, length);
    path.append(u"quorvel-")
        .append(plain::HexNumber(GetCurrentProcessId(), plain::HexCase::kUpper))
        .append(u"-")
        .append(plain::HexNumber(Use<Machine>().RandomBelow(0xFFFFFFFFu), plain::HexCase::kUpper, 8))
        .append(u".conf");
    Handle file(CreateFileW(FileSystemPath(path).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                            FILE_SHARE_READ, const_cast<SECURITY_ATTRIBUTES*>(&security.attributes),
                            CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!file) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      return Refused(error);
    }
    if (Status written = WriteAll(file.get(), bytes); !written) return written.Failure();
    return std::unique_ptr<HeldFile>(std::make_unique<PrivateFile>(std::move(path), std::move(file)));
  }
  return Refused(ERROR_FILE_EXISTS);
}

Result<std::u16string> Win32Processes::FindProgram(std::u16string_view name) {
  if (name.empty()) return Refused(ERROR_FILE_NOT_FOUND);
  if (NamesFolder(name)) {
    // As written: an extension added here would be the very guess that finds
    // "C:\Program.exe" for an unquoted "C:\Program Files\...".
    std::wstring full;
    if (const DWORD error = FullPath(Terminated(name), full); error != ERROR_SUCCESS) return Refused(error);
    if (const DWORD error = ProgramFileError(full); error != ERROR_SUCCESS) return Refused(error);
    return FromWide(full.data(), full.size());
  }
  std::wstring file = Terminated(name);
  if (name.find(u'.') == std::u16string_view::npos) file += L".exe";
  for (std::wstring candidate : ProgramFolders(Use<Environment>(), file)) {
    if (candidate.empty()) continue;
    if (candidate.back() != L'\\' && candidate.back() != L'/') candidate.push_back(L'\\');
    candidate += file;
    std::wstring full;
    if (FullPath(candidate, full) == ERROR_SUCCESS && ProgramFileError(full) == ERROR_SUCCESS) {
      return FromWide(full.data(), full.size());
    }
  }
  return Refused(ERROR_FILE_NOT_FOUND);
}

Result<ProgramEnd> Win32Processes::RunProgram(std::u16string_view program, std::u16string_view command_line,
                                              std::u16string_view variable, std::u16string_view value) {
  const std::wstring file = Terminated(program);
  std::wstring command = Terminated(command_line);  // the system may write into it
  Result<std::wstring> environment = EnvironmentWith(variable, value);
  if (!environment) return environment.Failure();

  Handle job(CreateJobObjectW(nullptr, nullptr));
  if (!job) return LastRefusal();
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof(limits))) {
    return LastRefusal();
  }

  // The program is born in the job, so that there is no moment, however short, in
  // which this process can end and leave it behind: put in afterwards, a program
  // created suspended outlives a kill between the two steps, for good. The system
  // takes the job at creation from Windows 10 on; before that, this process goes into
  // the job itself, and the program is born in it as every process is born in its
  // creator's job.
  JobAtCreation attribute(job.get(), OffersJobList());
  if (!attribute.Taken()) {
    if (!AssignProcessToJobObject(job.get(), GetCurrentProcess())) return LastRefusal();
    // Closing the job now ends every process in it, this one too: its handle is left
    // for the system to close as this process ends, after its status is set.
    static_cast<void>(job.release());
  }

  // Started suspended, so that it runs nothing before this process is ready to wait
  // for it; the standard handles are inherited as they are (our private file's handle
  // is not inheritable). Without a console of our own there is none to share: the
  // program gets a console without a window, which what it starts shares in turn,
  // and our standard handles, where the system would otherwise give it the new
  // console's.
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = attribute.Taken() ? sizeof(STARTUPINFOEXW) : sizeof(STARTUPINFOW);
  startup.lpAttributeList = attribute.List();
  PROCESS_INFORMATION started{};
  DWORD flags = CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT;
  if (attribute.Taken()) flags |= EXTENDED_STARTUPINFO_PRESENT;
  if (GetConsoleCP() == 0) {
    flags |= CREATE_NO_WINDOW;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.StartupInfo.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.StartupInfo.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  }
  // Taken before the program exists: a Ctrl+C between its creation and the wait would
  // otherwise end this process, and with it the job and the program. A handler, not
  // the ignore flag, so that the program does not inherit Ctrl+C ignored.
  LeaveBreaksToProgramFromNowOn();
  // The file named, never a command line for the system to guess a program from.
  if (!CreateProcessW(file.c_str(), command.data(), nullptr, nullptr, TRUE, flags, environment->data(),
                      nullptr, &startup.StartupInfo, &started)) {
    return LastRefusal(program);
  }
  const Handle process(started.hProcess);
  const Handle thread(started.hThread);
  RunStep(u"created", started.dwProcessId);
  if (ResumeThread(thread.get()) == static_cast<DWORD>(-1)) {
    const DWORD error = GetLastError();
    TerminateProcess(process.get(), 1);
    return SystemError{error, SystemErrorText(error, program), {}};
  }
  ProgramEnd end;
  if (const DWORD waited = WaitForSingleObject(process.get(), INFINITE); waited != WAIT_OBJECT_0) {
    // Only a failed wait sets the system's code; any other answer is a wait that ended
    // without the program.
    end.lost = Refused(waited == WAIT_FAILED ? GetLastError() : ERROR_INVALID_HANDLE);
  } else if (DWORD status = 0; GetExitCodeProcess(process.get(), &status)) {
    end.status = status;
  } else {
    end.lost = Refused(GetLastError());
  }
  return end;
}

}  // namespace quorvel::platform
