// quorvel.exe as a batch file meets it: started as a child process, its exit status
// and the exact bytes of its output compared.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/xor_hex.h"
#include "child_process.h"
#include "credential/autokey.h"
#include "credential/credential_code.h"
#include "credential/keys.h"
#include "credential/protected_code.h"

namespace quorvel::testing {
namespace {

// Passes no environment of its own. Tests in which a code is set successfully call RunChild with
// an Environment instead, so that the password file written is one in their own temporary folder
// and not the account's.
ChildResult RunQuorvel(const std::vector<std::wstring>& arguments) {
  return RunChild(QuorvelExe(), arguments);
}

// The accented letter is given as a wide character and converted by Ansi at run time, so the
// expected bytes follow the code page of the machine that runs the test rather than the encoding
// of this source.
std::string NotACodeLine() {
  return Ansi(L"Quorvel - Il parametro non \u00E8 un codice crittografato.") + "\r\n";
}
std::string NotValidLine() {
  return Ansi(L"Quorvel - La password crittografata non \u00E8 un valore valido.") + "\r\n";
}

// A clipboard that cannot be opened gives a text that no test expects, so the comparison fails
// with a readable reason. A clipboard without Unicode text gives an empty string.
std::wstring ReadClipboard() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) return L"<clipboard not opened>";
  // The handle stays the clipboard's property: it is locked and unlocked but not freed, and the
  // text has to be copied out before CloseClipboard, after which the handle may no longer be
  // valid.
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = chars;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

// Gives the clipboard a known content before a run, so that a test can tell a replaced content
// from one left alone. A failed ASSERT_TRUE marks the test as failed but returns only from this
// function; the caller goes on.
void PutOnClipboard(const std::wstring& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // SetClipboardData wants movable global memory. The extra character is the terminating null that
  // readers of CF_UNICODETEXT rely on: "something older" has 15 characters and takes 16 * 2 = 32
  // bytes.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  std::wmemcpy(static_cast<wchar_t*>(GlobalLock(memory)), text.c_str(), text.size() + 1);
  GlobalUnlock(memory);
  // Once this succeeds the system owns the block, which is why it is not freed here. It must be
  // unlocked before it is handed over.
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

// The DLL names in the import table of a PE file, in lower case.
std::vector<std::string> ImportedDlls(const std::wstring& path) {
  std::ifstream file(std::filesystem::path(path), std::ios::binary);
  if (!file) throw std::runtime_error("cannot open " + std::filesystem::path(path).string());
  // The file is held as it lies on disk, not as the loader maps it. Addresses found in the headers
  // therefore need file_offset before they can be used as positions in this string.
  const std::string image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Each structure is fetched through this bounds check, so a file cut short raises an exception
  // instead of a read past the end. The second argument serves only to name the type; its value is
  // overwritten. Copying with memcpy also spares the code any question of alignment.
  auto read = [&image](std::size_t at, auto value) {
    if (at + sizeof(value) > image.size()) throw std::runtime_error("truncated PE file");
    std::memcpy(&value, image.data() + at, sizeof(value));
    return value;
  };
  const auto nt = read(offsetof(IMAGE_DOS_HEADER, e_lfanew), LONG{});
  // The 64-bit header layout is assumed. The optional header of a 32-bit program has other field
  // offsets, and its data directory would be read from the wrong place.
  const auto headers = read(static_cast<std::size_t>(nt), IMAGE_NT_HEADERS64{});
  const DWORD imports = headers.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
  // The section table follows the optional header, whose length is stated in the file header. That
  // stored length is used rather than the size of the structure, as the two need not agree.
  const std::size_t sections = static_cast<std::size_t>(nt) + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) +
                               headers.FileHeader.SizeOfOptionalHeader;
  // Turns an address relative to the loaded image into a position in the file by finding the
  // section that covers it. With a section at address 0x2000 whose data start at 0x800 in the
  // file, address 0x2150 becomes 0x150 + 0x800 = 0x950.
  auto file_offset = [&](DWORD rva) -> std::size_t {
    for (WORD i = 0; i < headers.FileHeader.NumberOfSections; ++i) {
      const auto section = read(sections + i * sizeof(IMAGE_SECTION_HEADER), IMAGE_SECTION_HEADER{});
      // The range is measured with the size of the data in the file, not the size in memory. An
      // address in the part of a section that exists only in memory matches nothing here and ends
      // in the exception below.
      if (rva >= section.VirtualAddress && rva < section.VirtualAddress + section.SizeOfRawData) {
        return rva - section.VirtualAddress + section.PointerToRawData;
      }
    }
    throw std::runtime_error("address outside every section");
  };
  std::vector<std::string> names;
  // The import table carries no count. It ends with an entry of zeros, recognised by its empty
  // Name field, so the loop has no condition of its own.
  for (std::size_t at = file_offset(imports);; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
    const auto entry = read(at, IMAGE_IMPORT_DESCRIPTOR{});
    if (entry.Name == 0) break;
    std::string name = image.c_str() + file_offset(entry.Name);
    // The lambda takes an unsigned char because std::tolower is undefined for negative values
    // other than EOF, which a plain char above 0x7F can be.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    names.push_back(name);
  }
  return names;
}

// A plain pair of handles without a destructor: whoever creates the pipe closes both ends, on the
// failure paths too.
struct Pipe {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
};

// Widens byte by byte, which is right for ASCII alone. Where char is signed, a byte such as 0xE8
// would become 0xFFE8 and not the letter it stands for.
std::u16string Text(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// The whole text is compared byte for byte, line ends included, so a change of wording in the
// program has to be repeated here. Only the passages with accented letters go through Ansi; the
// others are the same in the ANSI code pages.
TEST(QuorvelExe, WithoutArgumentsOrAskedForHelpPrintsTheUsageText) {
  const ChildResult result = RunQuorvel({});
  EXPECT_EQ(result.exit_code, 0u);
  EXPECT_EQ(
      result.output,
      "Quorvel\r\n"
      "Programma abbinato al software Belmoro  https://www.belmoro.it\r\n"
      "\r\n"
      "Consente di impostare la password per l'accesso ai dati PostgreSQL\r\n"
      "in un comando batch in modo da poter schedulare l'esecuzione non presidiata\r\n"
      "dei backup tramite comando pg_dump.\r\n"
      "\r\n"
      "Utilizzo:\r\n"
      "\r\n"
      " Quorvel -c <server> <user> <password>\r\n"
      " es: Quorvel -c localhost postgres 1234\r\n"
      "   Esegue la crittografia dei dati e copia negli appunti il risultato.\r\n"
      "\r\n"
      " Quorvel <dati criptati>\r\n"
      "   Imposta i dati di accesso criptati indicati.\r\n"
      "\r\n"
      " Quorvel -r\r\n"
      "   Rimuove i dati di accesso impostati in precedenza.\r\n"
      "\r\n"
      // The nineteen lines above are the text as it has always been.
      " Quorvel -p <server> <user> [<password>]\r\n"
      "   Come -c, ma il codice vale solo per l'utente Windows e il PC che lo crea:\r\n" +
          Ansi(
              L"   per un'attivit\u00E0 pianificata che gira sempre con lo stesso utente.\r\n"
              L"\r\n"
              L" Quorvel -m <server> <user> [<password>]\r\n"
              L"   Come -c, ma il codice vale solo su questo PC, per qualunque utente, SYSTEM\r\n"
              L"   compreso: per un'attivit\u00E0 pianificata eseguita come SYSTEM.\r\n"
              L"   Il codice -c vale su ogni PC: usarlo solo dove -p e -m non bastano.\r\n"
              L"\r\n"
              L" Quorvel -c --utf8 <server> <user> [<password>]  (anche -p --utf8, -m --utf8)\r\n"
              L"   Scrive la password in UTF-8, come la attende un server con codifica UTF8\r\n"
              L"   (SHOW server_encoding;) se contiene caratteri non ASCII (\u00E0 \u00E8 \u00E9 ...).\r\n") +
          "\r\n"
          " Quorvel -e <dati criptati> <programma> [<parametri>...]\r\n"
          "   Esegue il programma (es. pg_dump) con i dati di accesso indicati, in un file\r\n"
          "   temporaneo che solo lui legge e che sparisce quando il programma termina.\r\n"
          "\r\n"
          " Con -c, -p e -m la password, se manca, viene chiesta senza mostrarla e poi\r\n"
          " confermata; sulla riga di comando va tra virgolette doppie se contiene spazi.\r\n"
          "\r\n"
          " Quorvel -i <dati criptati>\r\n"
          "   Mostra server, utente e tipo del codice indicato, senza la password.\r\n"
          "\r\n"
          " Quorvel --version\r\n"
          "   Mostra la versione del programma.\r\n"
          "\r\n"
          " Quorvel /?  (oppure -h, -? o --help)\r\n"
          "   Mostra questo testo.\r\n"
          "\r\n"
          "Stato di uscita:\r\n"
          " 0  eseguito\r\n"
          " 1  rifiutato: parametro non valido o dati di accesso non utilizzabili\r\n"
          " 2  non eseguito: utente SYSTEM, cartella non scrivibile, file non scritto\r\n"
          "    o non rimosso\r\n"
          " 3  errore imprevisto\r\n"
          " Con -e: lo stato del programma; se il programma non parte, 1, 2 o 3 come\r\n"
          " sopra (2: file temporaneo non creato o programma non avviato).\r\n"
          "\r\n" +
          Ansi(L"Un file batch pu\u00F2 controllarlo con: if %ERRORLEVEL% neq 0 ...") +
          "\r\n"
          "\r\n");
  EXPECT_EQ(result.errors, "");
  // The other spellings are held against the first run's output, so the long text is written down
  // once. The capital in "-H" shows that the case of the letter does not matter.
  for (const wchar_t* help : {L"/?", L"-?", L"-H", L"--help"}) {
    const ChildResult asked = RunQuorvel({help});
    EXPECT_EQ(asked.output, result.output);
    EXPECT_EQ(asked.exit_code, 0u);
  }
}

// Every DLL imported at load time is paid for by every batch-file run; the clipboard,
// shell, socket and version-resource DLLs are bound when first used.
TEST(QuorvelExe, ImportsNoDllThatTheBatchFileCallDoesNotNeed) {
  const std::vector<std::string> dlls = ImportedDlls(QuorvelExe());
  // Finding kernel32.dll proves that the import table was really read. With an empty list every
  // check below would pass without having tested anything.
  EXPECT_NE(std::find(dlls.begin(), dlls.end(), "kernel32.dll"), dlls.end());
  for (const char* avoided : {"user32.dll", "shell32.dll", "ws2_32.dll", "wsock32.dll", "version.dll",
                              "crypt32.dll", "advapi32.dll"}) {
    EXPECT_EQ(std::find(dlls.begin(), dlls.end(), avoided), dlls.end()) << avoided;
  }
}

// The file names of the DLLs that quorvel.exe loads while it runs with `arguments`, in
// lower case, as its debugger sees them (not those of a program it starts). APPDATA is
// pointed at `appdata` meanwhile; its exit status goes to `status_out` when asked for.
std::vector<std::string> DllsLoadedAtRunTime(const std::vector<std::wstring>& arguments,
                                             const std::wstring& appdata, DWORD* status_out = nullptr) {
  // The NUL handle has to be inheritable to serve as the child's three standard handles. What the
  // child prints then vanishes, and a read of its standard input finds the end at once.
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  const HANDLE null = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  &inherit, OPEN_EXISTING, 0, nullptr);
  if (null == INVALID_HANDLE_VALUE) throw std::runtime_error("NUL cannot be opened");
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = startup.hStdOutput = startup.hStdError = null;
  // CreateProcessW may write into the command line it is given, so the string must be a modifiable
  // one of this function's own.
  std::wstring command = CommandLine(QuorvelExe(), arguments);
  wchar_t previous[32768];
  const DWORD had = GetEnvironmentVariableW(L"APPDATA", previous, 32768);
  // The child gets a copy of this process's environment when it is created. Changing APPDATA here
  // and putting it back right after CreateProcessW is enough to direct the child's password file
  // into the given folder.
  SetEnvironmentVariableW(L"APPDATA", appdata.c_str());
  PROCESS_INFORMATION info{};
  // With DEBUG_ONLY_THIS_PROCESS the programs that quorvel.exe starts report nothing here. That
  // matters for "-e", whose program would otherwise add its own DLLs to the list. Debug events go
  // to the thread that created the process, so the loop below has to run on this same thread.
  const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE,
                                      DEBUG_ONLY_THIS_PROCESS, nullptr, nullptr, &startup, &info);
  // A length of 0 is taken to mean that the variable was not set, and the null pointer removes it
  // again. A length of 32768 or more would mean that the buffer was not filled.
  SetEnvironmentVariableW(L"APPDATA", had > 0 && had < 32768 ? previous : nullptr);
  CloseHandle(null);
  if (!started) throw std::runtime_error("quorvel.exe cannot be started");

  std::vector<std::string> names;
  // One deadline covers the whole run. A fresh timeout for each event would let a child that keeps
  // producing events run on without end.
  const ULONGLONG deadline = GetTickCount64() + kChildTimeoutMs;
  for (bool running = true; running;) {
    DEBUG_EVENT event{};
    const ULONGLONG now = GetTickCount64();
    // The deadline is tested first because the times are unsigned: once it has passed, deadline -
    // now would wrap round to a huge number instead of going negative.
    if (now >= deadline || !WaitForDebugEvent(&event, static_cast<DWORD>(deadline - now))) {
      TerminateProcess(info.hProcess, 1);
      CloseHandle(info.hThread);
      CloseHandle(info.hProcess);
      throw std::runtime_error("quorvel.exe did not end under the debugger");
    }
    // The answer for every event but a foreign exception: the child simply goes on.
    DWORD status = DBG_CONTINUE;
    switch (event.dwDebugEventCode) {
      case CREATE_PROCESS_DEBUG_EVENT:
        // File handles that come with process and DLL events belong to the debugger, which has to
        // close them. The process and thread handles in these events are closed by the system, so
        // only the pair in info is closed by this function.
        if (event.u.CreateProcessInfo.hFile != nullptr) CloseHandle(event.u.CreateProcessInfo.hFile);
        break;
      case LOAD_DLL_DEBUG_EVENT:
        if (event.u.LoadDll.hFile != nullptr) {
          wchar_t path[MAX_PATH * 2];
          // The name is taken from the opened file itself, so it is the file really loaded and not
          // the name the program asked for. When the buffer is too small the call returns the size
          // needed, hence the upper bound; such a path is left out of the list.
          const DWORD length = GetFinalPathNameByHandleW(event.u.LoadDll.hFile, path, MAX_PATH * 2, 0);
          if (length > 0 && length < MAX_PATH * 2) {
            std::wstring name(path, length);
            // Keeps what follows the last backslash: \\?\C:\Windows\System32\CRYPT32.dll gives
            // CRYPT32.dll, which the loop below turns into crypt32.dll.
            name = name.substr(name.find_last_of(L'\\') + 1);
            std::string lower;
            // The mask keeps the value inside the range std::tolower accepts. The names the tests
            // look for are plain ASCII and pass through it unchanged.
            for (const wchar_t c : name) lower.push_back(static_cast<char>(std::tolower(c & 0x7F)));
            names.push_back(lower);
          }
          CloseHandle(event.u.LoadDll.hFile);
        }
        break;
      case EXCEPTION_DEBUG_EVENT:
        // The loader's breakpoint is ours to pass; every other exception is the child's.
        if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT) {
          // Hands the exception back to the child, whose own handlers then run as they would
          // without a debugger. Answering DBG_CONTINUE would swallow it, and a C++ exception
          // thrown in the child would not reach its catch block.
          status = DBG_EXCEPTION_NOT_HANDLED;
        }
        break;
      case EXIT_PROCESS_DEBUG_EVENT:
        // The loop condition is tested only after ContinueDebugEvent below, so the exit event too
        // is answered before the loop ends. Without that answer the process could not finish going
        // away.
        running = event.dwProcessId != info.dwProcessId;
        if (!running && status_out != nullptr) *status_out = event.u.ExitProcess.dwExitCode;
        break;
      default:
        break;
    }
    // The child's threads stand still from the moment an event is reported until this call, so
    // each pass of the loop has to reach it.
    ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return names;
}

// The batch-file call with a current code must not pay for the data protection DLL at
// run time either; a protected code loads it.
TEST(QuorvelExe, OnlyAProtectedCodeLoadsTheDataProtectionDll) {
  const TemporaryFolder appdata;
  const std::string current = EncodeCredentialCode(u"db.local", u"backup", u"s3cret");
  // The protected code is made in this process, under the same account and on the same computer as
  // the child, which is therefore able to open it.
  const std::string sealed = EncodeProtectedCode(u"db.local", u"backup", u"s3cret");
  // Reports whether one run loaded crypt32.dll. The kernel32.dll check inside it guards the two
  // negative answers below: a run in which no DLL was seen would otherwise count as proof that
  // crypt32.dll was not loaded.
  const auto crypt32 = [&appdata](const std::string& argument) {
    const std::vector<std::string> dlls =
        DllsLoadedAtRunTime({std::wstring(argument.begin(), argument.end())}, appdata.Path());
    EXPECT_NE(std::find(dlls.begin(), dlls.end(), "kernel32.dll"), dlls.end()) << "no DLL seen at all";
    return std::find(dlls.begin(), dlls.end(), "crypt32.dll") != dlls.end();
  };
  EXPECT_FALSE(crypt32(current));
  EXPECT_FALSE(crypt32("-r"));
  EXPECT_TRUE(crypt32(sealed));
}

// The batch file's call that sets or removes the password asks the token whether it
// runs as SYSTEM, through kernelbase: the account's name would bring advapi32 and what
// it loads into every run.
TEST(QuorvelExe, SettingAndRemovingThePasswordLoadNeitherAdvapi32NorWhatItBrings) {
  const TemporaryFolder appdata;
  const std::string code = EncodeCredentialCode(u"db.local", u"backup", u"s3cret");
  // The order matters: the first run writes the password file in the temporary folder, so "-r"
  // after it has something to remove and goes through its real work.
  for (const std::wstring& argument : {std::wstring(code.begin(), code.end()), std::wstring(L"-r")}) {
    const std::vector<std::string> dlls = DllsLoadedAtRunTime({argument}, appdata.Path());
    EXPECT_NE(std::find(dlls.begin(), dlls.end(), "kernel32.dll"), dlls.end()) << "no DLL seen at all";
    std::string loaded;
    // The failure message lists all DLLs seen, in the order of loading, which helps to find the
    // one that pulled an unwanted DLL in.
    for (const std::string& dll : dlls) loaded += " " + dll;
    for (const char* avoided : {"advapi32.dll", "sechost.dll", "ucrtbase.dll"}) {
      EXPECT_EQ(std::find(dlls.begin(), dlls.end(), avoided), dlls.end()) << avoided << " among" << loaded;
    }
  }
}

// The DLLs bound on first use come from the system folder alone: a crypt32.dll beside
// quorvel.exe, which Windows would find there first (and wine too, told to prefer a
// native one: the suite runs this once more so), is loaded neither by "-p", nor by "-i"
// of a protected code, nor by setting one. It would leave a mark.
TEST(QuorvelExe, ADllBesideTheProgramIsNeverLoadedInPlaceOfTheSystems) {
  wchar_t overrides[512] = {};
  GetEnvironmentVariableW(L"WINEDLLOVERRIDES", overrides, 512);
  // wine_get_version is exported by wine's ntdll and not by that of Windows, so on Windows the
  // condition is false and the test runs. Under wine it runs only when the environment asks for
  // the native crypt32 first.
  if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr &&
      std::wstring(overrides).find(L"crypt32=n") == std::wstring::npos) {
    GTEST_SKIP() << "wine takes its own crypt32 unless WINEDLLOVERRIDES says crypt32=n,b";
  }
  // The program is copied to a folder of its own because its folder is what the DLL search looks
  // at first. Planting the DLL beside the original would affect the other tests as well.
  const TemporaryFolder folder;
  const std::wstring tool = folder.Path() + L"\\quorvel.exe";
  const std::wstring planted = folder.Path() + L"\\crypt32.dll";
  const std::wstring pgpass = folder.Path() + L"\\pgpass.conf";
  ASSERT_TRUE(CopyFileW(QuorvelExe().c_str(), tool.c_str(), FALSE));
  ASSERT_TRUE(CopyFileW((OwnFolder() + L"planted\\crypt32.dll").c_str(), planted.c_str(), FALSE));
  const Environment environment = {{L"PGPASSFILE", pgpass}};
  // Making a protected code needs the data protection functions, which the planted DLL lacks. A
  // status of 0 thus already speaks for the system's DLL, and the missing mark confirms it.
  const ChildResult made = RunChild(tool, {L"-p", L"db.local", L"backup", L"s3cret"}, environment);
  EXPECT_EQ(made.exit_code, 0u) << made.output;
  // Checked here and again at the end: a mark found now was left by "-p", whereas one found only
  // later comes from describing or setting the code.
  EXPECT_EQ(ReadFileBytes(planted + L".loaded"), "<missing>") << "the planted DLL ran inside quorvel -p";
  const std::string code = CodeFromOutput(made.output);
  ASSERT_FALSE(code.empty()) << made.output;
  const std::wstring sealed(code.begin(), code.end());
  const ChildResult described = RunChild(tool, {L"-i", sealed}, environment);
  EXPECT_EQ(described.exit_code, 0u) << described.output;
  const ChildResult set = RunChild(tool, {sealed}, environment);
  EXPECT_EQ(set.exit_code, 0u) << set.output;
  EXPECT_EQ(ReadFileBytes(pgpass), "db.local:*:*:backup:s3cret\r\n\r\n");
  EXPECT_EQ(ReadFileBytes(planted + L".loaded"), "<missing>") << "the planted DLL ran inside quorvel.exe";
}

// The security calls that make the private file the account's alone are bound where
// every process already has them: advapi32 would cost "-e" a tenth of a program start.
TEST(QuorvelExe, RunningAProgramLoadsNeitherAdvapi32NorWhatItBrings) {
  const TemporaryFolder appdata;
  const std::string code = EncodeCredentialCode(u"db.local", u"backup", u"s3cret");
  // Starts at a value other than the expected 0, so a status that was not handed over cannot pass
  // for success.
  DWORD status = 99;
  const std::vector<std::string> dlls = DllsLoadedAtRunTime(
      {L"-e", std::wstring(code.begin(), code.end()), QuorvelExe(), L"--version"}, appdata.Path(), &status);
  // The program's own status: the file was made and the program ran.
  EXPECT_EQ(status, 0u);
  EXPECT_NE(std::find(dlls.begin(), dlls.end(), "kernel32.dll"), dlls.end()) << "no DLL seen at all";
  // The same list without ucrtbase.dll.
  for (const char* avoided : {"advapi32.dll", "sechost.dll"}) {
    EXPECT_EQ(std::find(dlls.begin(), dlls.end(), avoided), dlls.end()) << avoided;
  }
}

TEST(QuorvelExe, EncodePrintsTheCodeAndLeavesExactlyItOnTheClipboard) {
  // Without this the check of the clipboard below could be met by a code left there earlier; with
  // it, the content must come from this run.
  PutOnClipboard(L"something older");
  const ChildResult result = RunQuorvel({L"-C", L"db.local", L"backup", L"p\u00E4ss w\u00F6rd"});
  EXPECT_EQ(result.exit_code, 0u);
  const std::string code = CodeFromOutput(result.output);
  ASSERT_FALSE(code.empty()) << result.output;
  EXPECT_EQ(result.output, CodeMadeOutput(code, L"p\u00E4ss w\u00F6rd"));
  EXPECT_EQ(ReadClipboard(), std::wstring(code.begin(), code.end()));

  // The code differs from the password's plain text, so it is judged by decoding it again: the
  // accented letters must come back as ANSI bytes in the line for the password file.
  const DecodeResult decoded = DecodeCredentialCode(Text(code));
  EXPECT_EQ(decoded.outcome, DecodeOutcome::Decoded);
  EXPECT_EQ(decoded.line, Ansi(L"db.local:*:*:backup:p\u00E4ss w\u00F6rd"));
}

// What the clipboard holds in a registered format, or nothing when it holds no such
// format.
std::optional<std::string> ClipboardFormatBytes(const wchar_t* name) {
  std::optional<std::string> bytes;
  // Registering a name that exists already returns the same number for it, so this finds the
  // format the program has used without sharing a constant with it.
  const UINT format = RegisterClipboardFormatW(name);
  if (format == 0 || !OpenClipboard(nullptr)) return bytes;
  if (HANDLE data = GetClipboardData(format)) {
    if (const auto* start = static_cast<const char*>(GlobalLock(data))) {
      // The data have no terminator and may consist of zero bytes, so the length comes from the
      // memory block and not from the content.
      bytes = std::string(start, GlobalSize(data));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return bytes;
}

// The formats by which the system keeps a content out of the clipboard history, the
// cloud clipboard and clipboard monitors stand beside the code, each a DWORD 0.
TEST(QuorvelExe, TheCodeOnTheClipboardIsMarkedToStayOutOfHistoryAndMonitors) {
  for (const wchar_t* command : {L"-c", L"-p"}) {
    PutOnClipboard(L"something older");
    const ChildResult result = RunQuorvel({command, L"db.local", L"backup", L"s3cret"});
    ASSERT_EQ(result.exit_code, 0u) << result.output;
    const std::string code = CodeFromOutput(result.output);
    EXPECT_EQ(ReadClipboard(), std::wstring(code.begin(), code.end()));
    for (const wchar_t* name : {L"ExcludeClipboardContentFromMonitorProcessing",
                                L"CanIncludeInClipboardHistory", L"CanUploadToCloudClipboard"}) {
      // Four zero bytes are a DWORD 0. A format that is absent gives an empty optional, which is
      // not equal to any string, so absence and a wrong value both fail.
      EXPECT_EQ(ClipboardFormatBytes(name), std::string(4, '\0')) << Ansi(name);
    }
  }
  // Text that someone else copies carries none of them.
  PutOnClipboard(L"something newer");
  // The counter-check: emptying the clipboard for the new text drops the markers along with the
  // old content, which shows that those seen above came with the code.
  EXPECT_EQ(ClipboardFormatBytes(L"CanIncludeInClipboardHistory"), std::nullopt);
}

TEST(QuorvelExe, ClipboardThatCannotBeOpenedIsReportedAfterTheCodeLine) {
  HeldChild holder(OwnFolder() + L"clipboard_holder.exe", {});
  // Waiting for this line puts the two programs in order. Were quorvel.exe started sooner, it
  // might still find the clipboard free and the test would prove nothing.
  ASSERT_EQ(holder.ReadLine(), "held");

  const ChildResult result = RunQuorvel({L"-c", L"db.local", L"backup", L"secret"});
  const std::string code = CodeFromOutput(result.output);
  ASSERT_FALSE(code.empty()) << result.output;
  // Skips the first line, which holds the code: it has to be printed even though the copy to the
  // clipboard fails afterwards.
  const std::string report = result.output.substr(result.output.find("\r\n") + 2);
  EXPECT_EQ(report.rfind("EClipboardException: Cannot open clipboard: ", 0), 0u) << report;
  // The prefix alone is not enough. Something must stand between it and the line end, the cause of
  // the failure, but its wording is left open.
  EXPECT_GT(report.size(), std::string("EClipboardException: Cannot open clipboard: \r\n").size()) << report;
  EXPECT_EQ(report.find("\r\n"), report.size() - 2) << "one report line, ended by CR LF";
  EXPECT_EQ(result.output.find("Copiata"), std::string::npos);
  EXPECT_EQ(result.exit_code, 3u);
  EXPECT_EQ(holder.Release(), 0u);
}

TEST(QuorvelExe, RefusedArgumentsGetTheirLineInTheAnsiCodePageAndStatusOne) {
  // The accented letter must arrive as the ANSI byte, not as code page 850's 0x8A.
  ASSERT_NE(GetACP(), 850u);
  ASSERT_NE(NotACodeLine().find('\xE8'), std::string::npos) << "this check expects a Western ANSI code page";

  struct Case {
    std::vector<std::wstring> arguments;
    std::string expected;
  };
  // The two messages mark two stages. Arguments such as "z", "-rx" or an empty one do not have the
  // form of a code at all, while "z1" and "0123abcd" pass for one and fail when they are decoded.
  const std::vector<Case> cases = {
      {{L""}, NotACodeLine()},   {{L"-x"}, NotACodeLine()},       {{L"z"}, NotACodeLine()},
      {{L"-c"}, NotACodeLine()}, {{L"-c", L""}, NotACodeLine()},  {{L"-rx"}, NotACodeLine()},
      {{L"z1"}, NotValidLine()}, {{L"0123abcd"}, NotValidLine()},
  };
  for (const Case& c : cases) {
    const ChildResult result = RunQuorvel(c.arguments);
    const std::wstring first = c.arguments.front();
    // Narrowing the argument character by character is good enough for the message, as the
    // arguments in this table are ASCII.
    EXPECT_EQ(result.output, c.expected) << std::string(first.begin(), first.end());
    EXPECT_EQ(result.exit_code, 1u) << std::string(first.begin(), first.end());
  }
}

TEST(QuorvelExe, OutputRedirectedToAFileIsAlsoInTheAnsiCodePage) {
  EXPECT_EQ(RunChildToFile(QuorvelExe(), {L"-x"}).output, NotACodeLine());
  // The first nine bytes are the seven letters of the name and the CR LF after them, enough to
  // show that the usage text too reaches the file as single bytes.
  EXPECT_EQ(RunChildToFile(QuorvelExe(), {}).output.substr(0, 9), "Quorvel\r\n");
}

TEST(QuorvelExe, LoginsThatNoCodeCouldCarryAreRefusedAndTheClipboardKept) {
  const struct {
    std::vector<std::wstring> arguments;
    std::string line;
  } cases[] = {
      // Neither letter is in the ANSI code page; best-fit mapping once made them "AL".
      {{L"-c", L"h", L"u", L"\u0100\u0141"},
       "Quorvel - La password contiene caratteri che la codepage ANSI del sistema non rappresenta: per un "
       "server con codifica UTF8 creare il codice con --utf8.\r\n"},
  };
  for (const auto& c : cases) {
    // Set anew for each case, since the test has to show that a refused login leaves the earlier
    // content in place.
    PutOnClipboard(L"something older");
    const ChildResult result = RunQuorvel(c.arguments);
    EXPECT_EQ(result.output, c.line);
    EXPECT_EQ(result.exit_code, 1u);
    EXPECT_EQ(ReadClipboard(), L"something older");
  }
  // A code that carries a login with ':' unescaped, as earlier designs encoded it, is
  // still refused: its line has six fields.
  const std::string base64 = EncryptToBase64("q7~db.local:*:*:backup:pa:ss", keys::kCodeStartKey,
                                             keys::kCodeMultiplier, keys::kCodeAddend);
  // Put together by hand from the layers of a code, the Base64 text of the encrypted line, the hex
  // layer over it and the leading z, because "-c" would escape the ':' and could not produce this
  // line.
  const std::u16string code = u"z" + XorHexEncode(keys::kHexLayerKey, Text(base64));
  const ChildResult result = RunQuorvel({std::wstring(code.begin(), code.end())});
  EXPECT_EQ(result.output, NotValidLine());
  EXPECT_EQ(result.exit_code, 1u);
}

// A ':' or '\' anywhere in the login reaches the password file behind a '\', as the
// client reads it, from the codes of both commands.
TEST(QuorvelExe, ALoginWithAColonIsEncodedAndWrittenEscaped) {
  const TemporaryFolder appdata;
  const Environment environment = {{L"APPDATA", appdata.Path()}};
  // The expected text follows from one rule applied to each character. In Pa\:ss the backslash
  // becomes two and the colon gets one in front, which makes Pa\\\:ss, three backslashes before
  // the colon. The colons that separate the fields stay bare.
  const struct {
    std::wstring server, user, password;
    std::string written;
  } cases[] = {
      {L"dbserver", L"backup", L"Pa:ss", "dbserver:*:*:backup:Pa\\:ss"},
      {L"dbserver", L"backup", L"Pa\\:ss", "dbserver:*:*:backup:Pa\\\\\\:ss"},
      {L"dbserver", L"backup", L":\\", "dbserver:*:*:backup:\\:\\\\"},
      {L"h:1", L"dom\\u:x", L"p\u00E8", Ansi(L"h\\:1:*:*:dom\\\\u\\:x:p\u00E8")},
  };
  for (const auto& c : cases) {
    for (const wchar_t* command : {L"-c", L"-p"}) {
      const ChildResult made = RunQuorvel({command, c.server, c.user, c.password});
      ASSERT_EQ(made.exit_code, 0u) << made.output;
      const std::string code = CodeFromOutput(made.output);
      const ChildResult set = RunChild(QuorvelExe(), {std::wstring(code.begin(), code.end())}, environment);
      EXPECT_EQ(set.output, "Quorvel - Password impostata.\r\n");
      EXPECT_EQ(set.exit_code, 0u);
      // All cases share one folder, so each run finds the file of the run before. Comparing the
      // whole file shows that the old line is replaced and not added to.
      EXPECT_EQ(ReadFileBytes(appdata.Path() + L"\\postgresql\\pgpass.conf"), c.written + "\r\n\r\n")
          << Ansi(command) << " " << c.written;
    }
  }
}

// "-i" reads a code without setting it: the password file's folder is never made, the
// clipboard kept, and no run of three characters of the password shows.
TEST(QuorvelExe, InfoDescribesACodeAndTouchesNothing) {
  // Its eleven characters are mixed so that no three in a row occur in the expected text by
  // chance; an ordinary word could match part of a label and fail the check below.
  const std::wstring password = L"Zq7!Wx:9#vK";
  const TemporaryFolder appdata;
  const Environment environment = {{L"APPDATA", appdata.Path()}};
  const struct {
    std::string code;
    std::string kind;
  } cases[] = {
      {EncodeCredentialCode(u"db:local", u"backup", Text(Ansi(password))), "codice -c, nel formato attuale."},
      {EncodeProtectedCode(u"db:local", u"backup", Text(Ansi(password))),
       Ansi(L"codice -p, legato a un utente Windows e a un computer: questo utente, su questo computer, "
            L"pu\u00F2 usarlo.")},
  };
  for (const auto& c : cases) {
    PutOnClipboard(L"something older");
    const ChildResult result =
        RunChild(QuorvelExe(), {L"-i", std::wstring(c.code.begin(), c.code.end())}, environment);
    EXPECT_EQ(result.exit_code, 0u);
    EXPECT_EQ(result.output,
              "Quorvel - Server: db:local\r\nQuorvel - Utente: backup\r\nQuorvel - Tipo: " + c.kind + "\r\n");
    // Slides a window of three over the password, from "Zq7" to "#vK", nine windows in all. A
    // password shown only in part is caught as well as a whole one.
    for (std::size_t at = 0; at + 3 <= password.size(); ++at) {
      EXPECT_EQ(result.output.find(Ansi(password.substr(at, 3))), std::string::npos);
    }
    EXPECT_EQ(ReadClipboard(), L"something older");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(appdata.Path()) / "postgresql"));
  }
  const ChildResult refused = RunChild(QuorvelExe(), {L"-i", L"z1"}, environment);
  EXPECT_EQ(refused.output, NotValidLine());
  EXPECT_EQ(refused.exit_code, 1u);
}

// The version the program prints is the one the system's own reader finds in its file.
TEST(QuorvelExe, VersionIsTheProductVersionOfTheVersionResource) {
  const std::wstring exe = QuorvelExe();
  DWORD ignored = 0;
  // The size is 0 when the file has no version resource or cannot be read, which leaves the block
  // empty and stops the test at the next line.
  std::vector<char> block(GetFileVersionInfoSizeW(exe.c_str(), &ignored));
  ASSERT_FALSE(block.empty());
  ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, static_cast<DWORD>(block.size()), block.data()));
  // VerQueryValueW returns pointers into block and allocates nothing, so the block has to live as
  // long as they are used. The size check asks for four bytes, the two words of one language and
  // code page pair.
  WORD* translation = nullptr;
  UINT size = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &size) &&
              size >= 4);
  const auto text = [&](const wchar_t* name) {
    wchar_t key[80];
    // The strings are filed under that pair, written as eight hex digits. The words 0x0409 and
    // 0x04B0 lead to \StringFileInfo\040904b0\ProductVersion.
    std::swprintf(key, 80, L"\\StringFileInfo\\%04x%04x\\%ls", translation[0], translation[1], name);
    wchar_t* value = nullptr;
    UINT length = 0;
    return VerQueryValueW(block.data(), key, reinterpret_cast<void**>(&value), &length) && length > 0
               ? std::wstring(value)
               : std::wstring();
  };
  const std::wstring version = text(L"ProductVersion");
  ASSERT_FALSE(version.empty());
  for (const wchar_t* command : {L"--version", L"--Version"}) {
    const ChildResult result = RunQuorvel({command});
    EXPECT_EQ(result.exit_code, 0u);
    EXPECT_EQ(result.output, Ansi(text(L"ProductName") + L" " + version) + "\r\n");
  }
}

TEST(QuorvelExe, LoginsThatCanNeverLogInAreRefusedAndTheClipboardKept) {
  const std::string no_user = Ansi(L"Quorvel - L'utente non \u00E8 indicato.") + "\r\n";
  const std::string empty = Ansi(L"Quorvel - La password \u00E8 vuota.") + "\r\n";
  const struct {
    std::vector<std::wstring> login;
    std::string line;
  } cases[] = {
      // What cmd makes of: quorvel -c 127.0.0.1 backup my password
      {{L"127.0.0.1", L"backup", L"my", L"password"},
       "Quorvel - Troppi parametri: una password che contiene spazi va scritta tra virgolette doppie.\r\n"},
      {{L"db.local"}, no_user},
      {{L"db.local", L"", L"s3cret"}, no_user},
      {{L"db.local", L"backup", L""}, empty},
      // Standard input is empty: the password asked for is empty too.
      {{L"db.local", L"backup"}, empty},
      {{L"db.local", L"backup", L"pa\nss"},
       "Quorvel - La password contiene caratteri di controllo, che il file delle password non ammette.\r\n"},
      {{L"db\tlocal", L"backup", L"s3cret"},
       "Quorvel - Il server contiene caratteri di controllo, che il file delle password non ammette.\r\n"},
  };
  for (const auto& c : cases) {
    for (const wchar_t* command : {L"-c", L"-p"}) {
      PutOnClipboard(L"something older");
      // The command goes in front of the login, so that both commands are shown to refuse the same
      // logins with the same lines.
      std::vector<std::wstring> arguments = {command};
      arguments.insert(arguments.end(), c.login.begin(), c.login.end());
      const ChildResult result = RunQuorvel(arguments);
      EXPECT_EQ(result.output, c.line);
      EXPECT_EQ(result.exit_code, 1u) << c.line;
      EXPECT_EQ(ReadClipboard(), L"something older");
    }
  }
}

// The line "server:*:*:user:password" may take the 1024 bytes that decoding keeps,
// and not one more.
TEST(QuorvelExe, ALoginOfExactly1024BytesIsEncodedAndWrittenWholeAndOneMoreIsRefused) {
  const std::wstring server = L"db.local";
  const std::wstring user = L"backup";
  // The fixed part is 8 for the server, 5 for ":*:*:", 6 for the user and 1 for the last ':', 20
  // in all, which leaves 1004 letters for the password. An accented letter is used so that a limit
  // counted in UTF-8 bytes would show.
  const std::wstring password(1024 - (server.size() + 5 + user.size() + 1), L'\u00E8');
  const std::string line = Ansi(server + L":*:*:" + user + L":" + password);
  // Holds where the ANSI code page has one byte for the letter. With a code page of two bytes for
  // it the line would be longer and the test stops here.
  ASSERT_EQ(line.size(), 1024u);
  const TemporaryFolder appdata;
  const Environment environment = {{L"APPDATA", appdata.Path()}};
  for (const wchar_t* command : {L"-c", L"-p"}) {
    const std::string code = CodeFromOutput(RunQuorvel({command, server, user, password}).output);
    ASSERT_FALSE(code.empty()) << "no code made with " << Ansi(command);
    const ChildResult set = RunChild(QuorvelExe(), {std::wstring(code.begin(), code.end())}, environment);
    EXPECT_EQ(set.output, "Quorvel - Password impostata.\r\n");
    EXPECT_EQ(set.exit_code, 0u);
    // Both the last byte of the password and the line end after it must be there, so a line cut at
    // the limit fails.
    EXPECT_EQ(ReadFileBytes(appdata.Path() + L"\\postgresql\\pgpass.conf"), line + "\r\n\r\n");

    // One ASCII letter more makes 1025 bytes in any of these code pages. The refusal comes when
    // the code is made, not when it is used.
    const ChildResult longer = RunQuorvel({command, server, user, password + L"x"});
    EXPECT_EQ(
        longer.output,
        "Quorvel - Server, utente e password sono troppo lunghi: insieme superano i 1024 byte ammessi.\r\n");
    EXPECT_EQ(longer.exit_code, 1u);
  }
}

// A password left off the command line is read from redirected input: one line, which
// cmd never sees, so it needs no quoting.
TEST(QuorvelExe, AMissingPasswordIsReadFromRedirectedInput) {
  // The cases cover the line ends CR LF, LF and none, a second line that must be ignored, and the
  // two encodings in which an accented letter may arrive. The space and quote show that nothing is
  // trimmed or unquoted.
  const struct {
    std::string input;
    std::wstring password;
  } cases[] = {
      {"s3 cr&t|\"x\r\nnext line\r\n", L"s3 cr&t|\"x"},
      {"s3cret\n", L"s3cret"},
      {"s3cret", L"s3cret"},
      {"p\xC3\xA4ss\r\n", L"p\u00E4ss"},  // UTF-8, as Notepad saves
      {Ansi(L"p\u00E4ss") + "\r\n", L"p\u00E4ss"},
  };
  for (const auto& c : cases) {
    PutOnClipboard(L"something older");
    const ChildResult result = RunChildWithInput(QuorvelExe(), {L"-c", L"db.local", L"backup"}, c.input);
    EXPECT_EQ(result.exit_code, 0u) << result.output;
    EXPECT_EQ(result.errors, "") << "no prompt for redirected input";
    const std::string code = CodeFromOutput(result.output);
    EXPECT_EQ(result.output, CodeMadeOutput(code, c.password));
    EXPECT_EQ(DecodeCredentialCode(Text(code)).line, Ansi(L"db.local:*:*:backup:" + c.password)) << c.input;
  }
  // An empty line and a control character are refused as they are on the command line. The
  // messages differ after their common beginning, so only that beginning is compared.
  for (const std::string input : {"\r\n", "\n", "pa\tss\n"}) {
    PutOnClipboard(L"something older");
    const ChildResult result = RunChildWithInput(QuorvelExe(), {L"-p", L"db.local", L"backup"}, input);
    EXPECT_EQ(result.exit_code, 1u) << result.output;
    EXPECT_EQ(result.output.rfind("Quorvel - La password ", 0), 0u) << result.output;
    EXPECT_EQ(ReadClipboard(), L"something older");
  }
}

// The console this test runs on, or else one made for it and given up after it, with
// the standard handles put back as they were. Wine gives a console only to a program
// started on a terminal, so there the test runs on one (on_console.py).
class OwnConsole {
 public:
  OwnConsole() {
    DWORD mode = 0;
    // The standard handles were stored by the initialisers of the members, before this body runs,
    // so they are still the original ones. GetConsoleMode succeeds only on a console handle. When
    // it fails, the process lets go of any console it has, because it can be attached to just one
    // and AllocConsole would fail.
    if (!GetConsoleMode(saved_[0], &mode)) {
      FreeConsole();
      made_ = AllocConsole() != FALSE;
    }
    // The input handle is inheritable because a child takes it as its standard input. The screen
    // handle is used only in this process and is not.
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    // CONIN$ and CONOUT$ name the console itself, whatever the standard handles point to. Typing
    // into the input needs write access to it.
    input_ = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         &inherit, OPEN_EXISTING, 0, nullptr);
    screen_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          nullptr, OPEN_EXISTING, 0, nullptr);
  }
  ~OwnConsole() {
    if (input_ != INVALID_HANDLE_VALUE) CloseHandle(input_);
    if (screen_ != INVALID_HANDLE_VALUE) CloseHandle(screen_);
    // A console that was there before is left as it is. One made here is given up, and the
    // standard handles, which AllocConsole may have replaced, are restored for the tests that
    // follow.
    if (made_) {
      FreeConsole();
      SetStdHandle(STD_INPUT_HANDLE, saved_[0]);
      SetStdHandle(STD_OUTPUT_HANDLE, saved_[1]);
      SetStdHandle(STD_ERROR_HANDLE, saved_[2]);
    }
  }
  // A copy would close the same handles a second time and might free the console while the first
  // object still uses it.
  OwnConsole(const OwnConsole&) = delete;
  OwnConsole& operator=(const OwnConsole&) = delete;

  // The constructor does not report failure, so a test has to ask this before it types or reads
  // anything.
  bool Ready() const {
    DWORD mode = 0;
    return input_ != INVALID_HANDLE_VALUE && screen_ != INVALID_HANDLE_VALUE && GetConsoleMode(input_, &mode);
  }
  HANDLE Input() const { return input_; }

  // Queues `text` as keys typed, "\r" being Enter.
  bool Type(const std::wstring& text) {
    std::vector<INPUT_RECORD> records;
    for (const wchar_t c : text) {
      // Every character becomes a key press and a release, as a keyboard sends them: the seven
      // characters of "s3cret\r" make 14 records.
      for (const BOOL down : {TRUE, FALSE}) {
        INPUT_RECORD record{};
        record.EventType = KEY_EVENT;
        record.Event.KeyEvent.bKeyDown = down;
        record.Event.KeyEvent.wRepeatCount = 1;
        // Enter has its virtual key code set; the other characters are carried by UnicodeChar
        // alone, which makes letters possible that the keyboard layout lacks.
        record.Event.KeyEvent.wVirtualKeyCode = c == L'\r' ? VK_RETURN : 0;
        record.Event.KeyEvent.uChar.UnicodeChar = c;
        records.push_back(record);
      }
    }
    DWORD written = 0;
    return WriteConsoleInputW(input_, records.data(), static_cast<DWORD>(records.size()), &written) &&
           written == records.size();
  }

  // Everything the screen buffer shows, row after row, blanks at the ends of rows cut.
  std::wstring Screen() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(screen_, &info)) return L"<no screen>";
    std::wstring text;
    // Rows below the cursor are left out. Reading stops at the row where the next output would go.
    for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
      std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
      DWORD got = 0;
      ReadConsoleOutputCharacterW(screen_, line.data(), static_cast<DWORD>(line.size()), COORD{0, row}, &got);
      line.resize(got);
      // In a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole row is
      // erased and only its line end remains.
      line.erase(line.find_last_not_of(L' ') + 1);
      text += line + L"\n";
    }
    return text;
  }

 private:
  // The order, input, output, error, is the one by which the constructor and destructor index the
  // array.
  HANDLE saved_[3] = {GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
                      GetStdHandle(STD_ERROR_HANDLE)};
  bool made_ = false;  // the console is this test's own
  HANDLE input_ = INVALID_HANDLE_VALUE;
  HANDLE screen_ = INVALID_HANDLE_VALUE;
};

// quorvel.exe with the console as standard input, its standard output on a pipe.
ChildResult RunQuorvelOnConsole(HANDLE console_input, const std::vector<std::wstring>& arguments) {
  Pipe output;
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  if (!CreatePipe(&output.read, &output.write, &inherit, 0)) throw std::runtime_error("CreatePipe failed");
  // The child inherits every inheritable handle, so the end that this process reads is taken out
  // of the inheritance.
  SetHandleInformation(output.read, HANDLE_FLAG_INHERIT, 0);
  std::wstring command = CommandLine(QuorvelExe(), arguments);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = console_input;
  startup.hStdOutput = output.write;
  // Errors share the pipe with the output. Anything written there, a prompt for instance, would
  // spoil the exact comparison, so the tests also learn that the prompts go to the console itself.
  startup.hStdError = output.write;
  PROCESS_INFORMATION info{};
  const BOOL started = CreateProcessW(QuorvelExe().c_str(), command.data(), nullptr, nullptr, TRUE, 0,
                                      nullptr, nullptr, &startup, &info);
  // The parent's copy of the write end is closed once the child has its own. On failure only the
  // read end is left to close.
  CloseHandle(output.write);
  if (!started) {
    CloseHandle(output.read);
    throw std::runtime_error("quorvel.exe cannot be started");
  }
  CloseHandle(info.hThread);
  ChildResult result;
  // The pipe is read after the child has ended, so the output has to fit into the pipe's buffer; a
  // child with more to say would wait for a reader until the timeout.
  const bool ended = WaitForSingleObject(info.hProcess, kChildTimeoutMs) == WAIT_OBJECT_0;
  if (!ended) TerminateProcess(info.hProcess, 99);
  DWORD available = 0;
  // Peeking first keeps ReadFile from waiting on a pipe with nothing in it. The loop ends when no
  // bytes are left or the peek fails.
  while (PeekNamedPipe(output.read, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
    std::string chunk(available, '\0');
    DWORD got = 0;
    ReadFile(output.read, chunk.data(), available, &got, nullptr);
    result.output.append(chunk, 0, got);
  }
  DWORD code = 0;
  GetExitCodeProcess(info.hProcess, &code);
  result.exit_code = code;
  CloseHandle(info.hProcess);
  CloseHandle(output.read);
  // Thrown only after the handles are closed, with the output collected so far, as a child left
  // waiting for more keys is the likely way to get here.
  if (!ended) throw std::runtime_error("quorvel.exe waited at the console: " + result.output);
  return result;
}

// Typed at a console, the password is asked for twice and never shown, and the
// console's echo is back on afterwards.
TEST(QuorvelExe, AMissingPasswordIsTypedTwiceAtTheConsoleUnseen) {
  OwnConsole console;
  if (!console.Ready()) GTEST_SKIP() << "no console can be made here";
  DWORD mode_before = 0;
  ASSERT_TRUE(GetConsoleMode(console.Input(), &mode_before));
  // Echo must be on beforehand; otherwise an equal mode afterwards would not show that the program
  // had switched it back.
  ASSERT_NE(mode_before & ENABLE_ECHO_INPUT, 0u);

  // The keys are queued before the program starts and wait in the console's input buffer. Both
  // answers have to be there, as nobody types the second one later.
  ASSERT_TRUE(console.Type(L"s3 cr\u00E8t\rs3 cr\u00E8t\r"));
  PutOnClipboard(L"something older");
  const ChildResult result = RunQuorvelOnConsole(console.Input(), {L"-c", L"db.local", L"backup"});
  EXPECT_EQ(result.exit_code, 0u) << result.output;
  const std::string code = CodeFromOutput(result.output);
  EXPECT_EQ(result.output, CodeMadeOutput(code, L"s3 cr\u00E8t"));
  EXPECT_EQ(DecodeCredentialCode(Text(code)).line, Ansi(L"db.local:*:*:backup:s3 cr\u00E8t"));
  EXPECT_EQ(ReadClipboard(), std::wstring(code.begin(), code.end()));
  const std::wstring screen = console.Screen();
  EXPECT_NE(screen.find(L"Password:"), std::wstring::npos) << Ansi(screen);
  EXPECT_NE(screen.find(L"Conferma password:"), std::wstring::npos) << Ansi(screen);
  // The start of the password is enough to look for. The code cannot interfere, since the
  // program's output goes to the pipe and not to the screen.
  EXPECT_EQ(screen.find(L"s3"), std::wstring::npos) << Ansi(screen);
  DWORD mode_after = 0;
  ASSERT_TRUE(GetConsoleMode(console.Input(), &mode_after));
  EXPECT_EQ(mode_after, mode_before);

  // Two different answers: refused, and the clipboard kept.
  ASSERT_TRUE(console.Type(L"s3cret\rs3cre\r"));
  const ChildResult differ = RunQuorvelOnConsole(console.Input(), {L"-p", L"db.local", L"backup"});
  EXPECT_EQ(differ.output, "Quorvel - Le due password digitate non coincidono.\r\n");
  EXPECT_EQ(differ.exit_code, 1u);
  // The content is still the code from the first run, which serves here as the older text to be
  // kept.
  EXPECT_EQ(ReadClipboard(), std::wstring(code.begin(), code.end()));
  ASSERT_TRUE(GetConsoleMode(console.Input(), &mode_after));
  EXPECT_EQ(mode_after, mode_before);
}

TEST(QuorvelExe, TakesAnArgumentAsLongAsTheCommandLineAllows) {
  // CreateProcessW takes at most 32,767 characters, its terminating null included.
  const std::size_t room = 32766 - CommandLine(QuorvelExe(), {L""}).size();
  std::wstring argument = L"z";
  argument.append(room - 1, L'a');
  ASSERT_EQ(CommandLine(QuorvelExe(), {argument}).size(), 32766u);
  // A decoded line is written to a password file of this test's own.
  const TemporaryFolder appdata;
  const Environment environment = {{L"APPDATA", appdata.Path()}};
  const ChildResult result = RunChild(QuorvelExe(), {argument}, environment);
  // Whether this string of letters happens to decode is not fixed by the test. The decoder linked
  // into it is asked, and the program has to agree with it, whichever the answer.
  const bool decoded = DecodeCredentialCode(std::u16string(argument.begin(), argument.end())).outcome ==
                       DecodeOutcome::Decoded;
  EXPECT_EQ(result.output, decoded ? "Quorvel - Password impostata.\r\n" : NotValidLine())
      << result.output.substr(0, 200);
  EXPECT_EQ(result.exit_code, decoded ? 0u : 1u);

  // A genuine code of that size, as earlier versions made them without a limit: its
  // line is far longer than any line may be, and is refused whole rather than cut to
  // a shorter password.
  const std::u16string password((room - 100) * 3 / 8, u'x');
  const std::string code = EncodeCredentialCode(u"db.local", u"backup", password);
  // The password's length was worked back from the room: Base64 makes four characters of three
  // bytes and the hex layer two of each, eight for three, hence the 3 / 8. The 100 held back leave
  // space for the other fields. These two checks confirm that the code nearly fills the command
  // line and still fits.
  ASSERT_GT(code.size(), room - 200);
  ASSERT_LE(code.size(), room);
  const ChildResult long_code = RunChild(QuorvelExe(), {std::wstring(code.begin(), code.end())}, environment);
  EXPECT_EQ(long_code.output, NotValidLine());
  EXPECT_EQ(long_code.exit_code, 1u);
  EXPECT_FALSE(std::filesystem::exists(appdata.Path() + L"\\postgresql")) << "nothing is written";
}

}  // namespace
}  // namespace quorvel::testing
