#include "child_process.h"

#include <algorithm>

#include <windows.h>

#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace quorvel::testing {

namespace {

// Plain handles with no destructor: whoever makes the pipe closes both ends.
struct Pipe {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
};

// `child_reads` says which end the child gets. The other end must not leak into it: a child
// holding the write end of its own input would never see end of file there.
Pipe MakePipe(bool child_reads) {
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  Pipe pipe;
  if (!CreatePipe(&pipe.read, &pipe.write, &inherit, 0)) throw std::runtime_error("CreatePipe failed");
  // Only the child's end is inherited.
  SetHandleInformation(child_reads ? pipe.write : pipe.read, HANDLE_FLAG_INHERIT, 0);
  return pipe;
}

// Reading NUL gives end of file at once, so a child that asks for input does not hang. The handle
// is inheritable, and the caller closes it.
HANDLE NulInput() {
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  return CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                     nullptr);
}

// Windows treats environment variable names as equal whatever their case, so both sides are
// uppercased before they are compared.
std::wstring Upper(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
  return text;
}

// Our environment block with `changes` applied, in the form CreateProcessW takes.
std::wstring EnvironmentBlock(const Environment& changes) {
  std::wstring block;
  wchar_t* current = GetEnvironmentStringsW();
  // The block is a run of null-terminated "name=value" texts, and an empty text ends it.
  for (const wchar_t* entry = current; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
    const std::wstring text(entry);
    // The search for '=' starts at index 1 because Windows keeps entries such as "=C:=C:\work",
    // whose name itself begins with '='; here the name is "=C:".
    const std::wstring name = Upper(text.substr(0, text.find(L'=', 1)));
    bool replaced = false;
    for (const auto& change : changes) replaced = replaced || Upper(change.first) == name;
    if (!replaced) block.append(text).push_back(L'\0');
  }
  FreeEnvironmentStringsW(current);
  for (const auto& [name, value] : changes) block.append(name).append(L"=").append(value).push_back(L'\0');
  block.push_back(L'\0');
  return block;
}

// The caller keeps ownership of the three stream handles and must close the returned hProcess; the
// thread handle is closed here. The stream handles have to be inheritable. `command` is taken by
// value because CreateProcessW may write into that buffer.
PROCESS_INFORMATION Start(const std::wstring& program, std::wstring command, HANDLE input, HANDLE output,
                          HANDLE errors = GetStdHandle(STD_ERROR_HANDLE),
                          const Environment& environment = {}) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = errors;
  // With no changes the block stays empty and a null pointer is passed, which gives the child our
  // own environment.
  std::wstring block = environment.empty() ? std::wstring() : EnvironmentBlock(environment);
  PROCESS_INFORMATION info{};
  // Under load wine now and then fails to bring a new process up and reports
  // ERROR_INTERNAL_ERROR; the child ran none of its own code then, so it is started
  // again, a few times at most.
  for (int attempt = 1;; ++attempt) {
    if (CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                       block.empty() ? nullptr : block.data(), nullptr, &startup, &info)) {
      break;
    }
    const DWORD error = GetLastError();
    // Any other error is raised at once; this one is raised on the third attempt, after two pauses
    // of 250 ms.
    if (error != ERROR_INTERNAL_ERROR || attempt == 3) {
      throw std::runtime_error("CreateProcessW failed: " + std::to_string(error));
    }
    Sleep(250);
  }
  CloseHandle(info.hThread);
  return info;
}

std::string ReadAll(HANDLE from) {
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(from, buffer, sizeof(buffer), &got, nullptr) && got > 0) bytes.append(buffer, got);
  return bytes;
}

// Moves what the pipe holds now into `bytes` without waiting for more; false once
// every writer has closed its end.
bool TakeAvailable(HANDLE pipe, std::string& bytes) {
  for (;;) {
    DWORD available = 0;
    // Peeking reports the byte count without removing anything, so the read below asks only for
    // bytes already there and does not block.
    if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) return false;
    if (available == 0) return true;
    const std::size_t old_size = bytes.size();
    bytes.resize(old_size + available);
    DWORD got = 0;
    if (!ReadFile(pipe, bytes.data() + old_size, available, &got, nullptr)) got = 0;
    // Cuts the text back to what really arrived: with 10 bytes held and 5 available it grows to
    // 15, and a failed read returns it to 10.
    bytes.resize(old_size + got);
  }
}

class ChildTimeout : public std::runtime_error {
 public:
  ChildTimeout(const std::string& what, unsigned long timeout_ms, const std::string& output)
      : std::runtime_error(what + " within " + std::to_string(timeout_ms) + " ms; it had written: \"" +
                           output + "\"") {}
};

// Meaningful only after the process has ended; before that Windows reports STILL_ACTIVE (259).
unsigned long ExitCodeOf(HANDLE process) {
  DWORD code = 0;
  GetExitCodeProcess(process, &code);
  return code;
}

// Reads no pipe while it waits, so it suits a child whose output goes to a file or fits in the
// pipe's buffer.
unsigned long WaitForExit(HANDLE process) {
  if (WaitForSingleObject(process, kChildTimeoutMs) != WAIT_OBJECT_0) {
    TerminateProcess(process, 99);
    throw ChildTimeout("child process did not finish", kChildTimeoutMs, "");
  }
  return ExitCodeOf(process);
}

}  // namespace

std::wstring OwnFolder() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// Quotes are added even when not needed, so an empty argument survives as "". Backslashes are
// counted and held back until the next character shows whether they need doubling: a\b keeps its
// one, while in a\"b the one before the mark becomes three.
std::wstring QuoteArgument(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote mark are doubled, and the mark itself escaped.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  quoted.append(backslashes * 2, L'\\');
  quoted.push_back(L'"');
  return quoted;
}

std::wstring CommandLine(const std::wstring& program, const std::vector<std::wstring>& arguments) {
  std::wstring command = QuoteArgument(program);
  for (const std::wstring& argument : arguments) command += L" " + QuoteArgument(argument);
  return command;
}

namespace {

// Takes over `input` and closes it once the child has started, so callers must not use it
// afterwards.
ChildResult RunChildReading(HANDLE input, const std::wstring& program, const std::wstring& command,
                            const Environment& environment, unsigned long timeout_ms) {
  Pipe output = MakePipe(/*child_reads=*/false);
  Pipe errors = MakePipe(/*child_reads=*/false);
  PROCESS_INFORMATION info = Start(program, command, input, output.write, errors.write, environment);
  CloseHandle(output.write);
  CloseHandle(errors.write);
  CloseHandle(input);
  ChildResult result;
  // The pipes are read until the child has ended, not until every writer has closed
  // them: a process the child started (wine's desktop process, for one) may inherit
  // the pipes and hold them open long after the child is gone.
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  bool ended = false;
  while (!ended) {
    // The wait comes before the draining: when it reports the end, all the child wrote is already
    // in the pipes, and the same pass collects it. The 10 ms also pace the loop.
    ended = WaitForSingleObject(info.hProcess, 10) == WAIT_OBJECT_0;
    // Both pipes are drained as they fill, so a child that fills one never waits on us.
    TakeAvailable(output.read, result.output);
    TakeAvailable(errors.read, result.errors);
    // The time runs from after the start, so retries there do not count, and a child seen to end
    // in this pass is not treated as late.
    if (!ended && GetTickCount64() > deadline) {
      TerminateProcess(info.hProcess, 99);
      CloseHandle(info.hProcess);
      CloseHandle(output.read);
      CloseHandle(errors.read);
      throw ChildTimeout("child process did not finish", timeout_ms, result.output);
    }
  }
  CloseHandle(output.read);
  CloseHandle(errors.read);
  result.exit_code = ExitCodeOf(info.hProcess);
  CloseHandle(info.hProcess);
  return result;
}

}  // namespace

ChildResult RunChild(const std::wstring& program, const std::vector<std::wstring>& arguments,
                     const Environment& environment, unsigned long timeout_ms) {
  return RunChildReading(NulInput(), program, CommandLine(program, arguments), environment, timeout_ms);
}

ChildResult RunChildWithTail(const std::wstring& program, const std::wstring& tail,
                             const Environment& environment) {
  return RunChildReading(NulInput(), program, QuoteArgument(program) + L" " + tail, environment,
                         kChildTimeoutMs);
}

ChildResult RunChildWithInput(const std::wstring& program, const std::vector<std::wstring>& arguments,
                              const std::string& input, const Environment& environment) {
  // The pipe holds all of the input, so it is written whole before the child starts.
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  Pipe pipe;
  // Nobody reads yet, so a write larger than the buffer would block for good. The size asked for
  // is the input plus a margin: 10000 bytes ask for 14096.
  if (!CreatePipe(&pipe.read, &pipe.write, &inherit, static_cast<DWORD>(input.size() + 4096))) {
    throw std::runtime_error("CreatePipe failed");
  }
  SetHandleInformation(pipe.write, HANDLE_FLAG_INHERIT, 0);
  DWORD written = 0;
  const BOOL wrote = input.empty() ||
                     WriteFile(pipe.write, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
  // With the only write end closed, the child meets end of file right after the last byte.
  CloseHandle(pipe.write);
  if (!wrote || written != input.size()) {
    CloseHandle(pipe.read);
    throw std::runtime_error("the child's input could not be written");
  }
  return RunChildReading(pipe.read, program, CommandLine(program, arguments), environment, kChildTimeoutMs);
}

// Standard error is not captured here: the child gets ours, and `errors` stays empty.
ChildResult RunChildToFile(const std::wstring& program, const std::vector<std::wstring>& arguments) {
  wchar_t folder[MAX_PATH];
  wchar_t name[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  GetTempFileNameW(folder, L"qvo", 0, name);
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  HANDLE file = CreateFileW(name, GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE input = NulInput();
  PROCESS_INFORMATION info = Start(program, CommandLine(program, arguments), input, file);
  // Our write handle has to go before the file is reopened below, since that open shares reading
  // only and would fail while a writer remains.
  CloseHandle(file);
  CloseHandle(input);
  ChildResult result;
  result.exit_code = WaitForExit(info.hProcess);
  CloseHandle(info.hProcess);
  HANDLE reader = CreateFileW(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  result.output = ReadAll(reader);
  CloseHandle(reader);
  DeleteFileW(name);
  return result;
}

std::wstring QuorvelExe() { return OwnFolder() + L"quorvel.exe"; }

std::string Ansi(const std::wstring& text) {
  const int length = static_cast<int>(text.size());
  // The first call only measures; as the length is given explicitly, no terminating null is
  // counted.
  const int needed = WideCharToMultiByte(CP_ACP, 0, text.c_str(), length, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.c_str(), length, bytes.data(), needed, nullptr, nullptr);
  return bytes;
}

// The prefix must stand at the very start. It has 32 characters, so a line end at index 40 gives a
// code of 8; with no line end, everything after the prefix is returned.
std::string CodeFromOutput(const std::string& output) {
  const std::string prefix = "Quorvel - Password codificata:  ";
  if (output.rfind(prefix, 0) != 0) return {};
  return output.substr(prefix.size(), output.find("\r\n") - prefix.size());
}

std::string CodeMadeOutput(const std::string& code, const std::wstring& password) {
  std::string output = "Quorvel - Password codificata:  " + code + "\r\nCopiata negli appunti.\r\n";
  if (std::any_of(password.begin(), password.end(), [](wchar_t c) { return c >= 128; })) {
    output +=
        "Quorvel - Attenzione: la password contiene caratteri non ASCII, scritti nella codepage ANSI del "
        "sistema. Per un server con codifica UTF8 (SHOW server_encoding;) creare il codice con --utf8, es: "
        "Quorvel -c --utf8 <server> <user>\r\n";
  }
  return output;
}

TemporaryFolder::TemporaryFolder() {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  // Process ids come round again under wine, so a name left by an interrupted run is
  // passed over rather than reused.
  static int counter = 0;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    path_ = std::wstring(folder) + L"quorvel-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(++counter);
    // Creation fails for an existing name, so success proves the folder is new and empty. Errors
    // other than a taken name end the search.
    if (CreateDirectoryW(path_.c_str(), nullptr)) return;
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error("cannot create a temporary folder");
}

// The error_code form keeps a failed removal from throwing out of the destructor; what could not
// be removed stays behind.
TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(path_), ignored);
}

std::string ReadFileBytes(const std::wstring& path) {
  // Sharing write access lets a test read a file that another process still has open for writing.
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes = ReadAll(file);
  CloseHandle(file);
  return bytes;
}

void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create a test file");
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

HeldChild::HeldChild(const std::wstring& program, const std::vector<std::wstring>& arguments) {
  Pipe input = MakePipe(/*child_reads=*/true);
  Pipe output = MakePipe(/*child_reads=*/false);
  PROCESS_INFORMATION info = Start(program, CommandLine(program, arguments), input.read, output.write);
  // Our copies of the child's ends are closed so that ReadLine can notice the output pipe breaking
  // once the child is gone.
  CloseHandle(input.read);
  CloseHandle(output.write);
  process_ = info.hProcess;
  input_ = input.write;
  output_ = output.read;
}

HeldChild::~HeldChild() {
  // Null after Release or Kill, so the child is not waited for twice. A timeout raised by Release
  // is swallowed, as an exception leaving a destructor would end the test program.
  if (process_ != nullptr) {
    try {
      Release();
    } catch (...) {
    }
  }
  if (output_ != nullptr) CloseHandle(output_);
}

// Takes one byte at a time so that text after the line end stays in the pipe for the next call. If
// the pipe closes first, the part read so far is returned, so an empty result can mean an empty
// line or the end.
std::string HeldChild::ReadLine() {
  std::string line;
  const ULONGLONG deadline = GetTickCount64() + kChildTimeoutMs;
  for (;;) {
    DWORD available = 0;
    // ReadFile alone would block with no time limit; peeking first lets the deadline be checked
    // while the pipe is empty.
    if (!PeekNamedPipe(output_, nullptr, 0, nullptr, &available, nullptr)) return line;
    if (available == 0) {
      if (GetTickCount64() > deadline)
        throw ChildTimeout("held child wrote no whole line", kChildTimeoutMs, line);
      Sleep(10);
      continue;
    }
    char c = 0;
    DWORD got = 0;
    if (!ReadFile(output_, &c, 1, &got, nullptr) || got != 1 || c == '\n') return line;
    if (c != '\r') line.push_back(c);
  }
}

void HeldChild::Kill() {
  TerminateProcess(process_, 9);
  // TerminateProcess only requests the end, so the wait ensures the process is gone on return. The
  // input is closed after that, so the child cannot take it as the signal to finish normally.
  WaitForExit(process_);
  CloseHandle(process_);
  process_ = nullptr;
  if (input_ != nullptr) {
    CloseHandle(input_);
    input_ = nullptr;
  }
}

// Closing the input must come before the wait, because the child runs until it sees that end of
// file. Call it only while a child is held, not after Kill or an earlier Release.
unsigned long HeldChild::Release() {
  if (input_ != nullptr) {
    CloseHandle(input_);
    input_ = nullptr;
  }
  const unsigned long code = WaitForExit(process_);
  CloseHandle(process_);
  process_ = nullptr;
  return code;
}

}  // namespace quorvel::testing
