// The command sequence against fakes of the system: every outcome's lines and exit
// status, including the failures the real system cannot be made to produce.

#include "tool/quorvel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/xor_hex.h"
#include "credential/autokey.h"
#include "credential/credential_code.h"
#include "credential/keys.h"
#include "credential/legacy_cipher.h"
#include "credential/protected_code.h"
#include "fake_clipboard.h"
#include "fake_console.h"
#include "fake_data_protection.h"
#include "fake_environment.h"
#include "fake_machine.h"
#include "installed.h"
#include "memory_disk.h"
#include "platform/services.h"

namespace quorvel {
namespace {

std::string Narrow(std::u16string_view ascii) { return std::string(ascii.begin(), ascii.end()); }

std::u16string Upper(std::u16string text) {
  for (char16_t& c : text) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return text;
}

const std::string kNotACode = "Quorvel - Il parametro non \xE8 un codice crittografato.\r\n";
const std::string kNotValid = "Quorvel - La password crittografata non \xE8 un valore valido.\r\n";
const std::string kOtherAccount =
    "Quorvel - La password crittografata appartiene a un altro utente o a un altro computer (oppure \xE8 "
    "danneggiata).\r\n";
const std::string kCodePrefix = "Quorvel - Password codificata:  ";
// The line after "Copiata negli appunti." for an ANSI password outside ASCII.
const std::string kAnsiHint =
    "Quorvel - Attenzione: la password contiene caratteri non ASCII, scritti nella codepage ANSI del "
    "sistema. Per un server con codifica UTF8 (SHOW server_encoding;) creare il codice con --utf8, es: "
    "Quorvel -c --utf8 <server> <user>\r\n";

// The tool on a disk in memory, with the user's application data folder ready for the
// password file, and fakes of every other concept a run of it reaches: its output, the
// clipboard, the account and the generator, and sealing.
class QuorvelTest : public ::testing::Test {
 protected:
  QuorvelTest() {
    environment.environment[u"APPDATA"] = u"C:\\Users\\tester\\AppData\\Roaming";
    disk.folders = {u"C:\\",
                    u"C:\\Users",
                    u"C:\\Users\\tester",
                    u"C:\\Users\\tester\\AppData",
                    u"C:\\Users\\tester\\AppData\\Roaming",
                    u"C:\\Users\\tester\\AppData\\Roaming\\postgresql"};
  }
  static constexpr std::u16string_view kPasswordFile =
      u"C:\\Users\\tester\\AppData\\Roaming\\postgresql\\pgpass.conf";

  int Run(const std::vector<std::u16string>& arguments) { return RunQuorvel(arguments); }

  // The code from the first output line, checked to be one.
  std::string CodeFromOutput() const {
    const std::string& out = console.stdout_bytes;
    if (out.rfind(kCodePrefix, 0) != 0) return {};
    return out.substr(kCodePrefix.size(), out.find("\r\n") - kCodePrefix.size());
  }

  // A login that "-c" and "-p" must both refuse with `expected`: status 1, no code,
  // the clipboard untouched, nothing sealed, and redirected input read only when the
  // password was left out (`input_line` is what it holds then).
  struct Refusal {
    std::vector<std::u16string> login;  // the arguments after the command
    std::string expected;
    std::string input_line = "unused";
  };
  void ExpectRefusedByBothCommands(const std::vector<Refusal>& refusals) {
    protection.protect_failure = [] { FAIL() << "a refused login is never sealed"; };
    clipboard.text = u"untouched";
    for (const Refusal& r : refusals) {
      for (const char16_t* command : {u"-c", u"-p"}) {
        console.stdout_bytes.clear();
        console.input_line = r.input_line;
        console.input_line_reads = 0;
        std::vector<std::u16string> arguments = {command};
        arguments.insert(arguments.end(), r.login.begin(), r.login.end());
        EXPECT_EQ(Run(arguments), 1) << r.expected;
        EXPECT_EQ(console.stdout_bytes, r.expected);
        EXPECT_EQ(clipboard.text, u"untouched");
        EXPECT_EQ(machine.random_calls, 0);
        EXPECT_EQ(console.input_line_reads, r.input_line == "unused" ? 0 : 1) << r.expected;
      }
    }
  }

  // The password that the code made by "-c db backup" carries.
  std::string EncodedPassword() {
    EXPECT_EQ(Run({u"-c", u"db", u"backup"}), 0) << console.stdout_bytes;
    const std::string code = CodeFromOutput();
    const DecodeResult decoded = DecodeCredentialCode(std::u16string(code.begin(), code.end()));
    std::string password = decoded.line.substr(decoded.line.rfind(':') + 1);
    const bool ascii = std::all_of(password.begin(), password.end(), [](char c) { return c > 0; });
    EXPECT_EQ(console.stdout_bytes,
              kCodePrefix + code + "\r\nCopiata negli appunti.\r\n" + (ascii ? "" : kAnsiHint))
        << "the prompts never reach standard output";
    return password;
  }

  std::u16string CodeFor(const char16_t* password) {
    const std::string code = EncodeCredentialCode(u"db.local", u"backup", password);
    return std::u16string(code.begin(), code.end());
  }

  testing::Installed<testing::FakeConsole> console;
  testing::Installed<testing::FakeClipboard> clipboard;
  testing::Installed<testing::FakeEnvironment> environment;
  testing::Installed<testing::FakeMachine> machine;
  testing::Installed<testing::FakeDataProtection> protection;
  testing::Installed<testing::MemoryDisk> disk;
};

TEST_F(QuorvelTest, UsageKeepsItsNineteenLinesThenAddsTheRestAndStatusZero) {
  EXPECT_EQ(Run({}), 0);
  const std::string out = console.stdout_bytes;
  std::size_t lines = 0;
  std::size_t nineteenth_end = 0;
  for (std::size_t at = out.find("\r\n"); at != std::string::npos; at = out.find("\r\n", at + 2)) {
    if (++lines == 19) nineteenth_end = at + 2;
  }
  EXPECT_EQ(out.find('\n'), out.find("\r\n") + 1);
  EXPECT_EQ(out.rfind("Quorvel\r\nProgramma abbinato al software Belmoro  ", 0), 0u);
  // Line 18 ends the design's text, line 19 is empty, and what was added follows.
  const std::string design_end = "   Rimuove i dati di accesso impostati in precedenza.\r\n\r\n";
  ASSERT_GE(nineteenth_end, design_end.size());
  EXPECT_EQ(out.substr(nineteenth_end - design_end.size(), design_end.size()), design_end);
  EXPECT_EQ(out.substr(nineteenth_end).rfind(" Quorvel -p <server> <user> [<password>]\r\n", 0), 0u);
  EXPECT_NE(out.find("\r\n Quorvel -i <dati criptati>\r\n"
                     "   Mostra server, utente e tipo del codice indicato, senza la password.\r\n\r\n"
                     " Quorvel --version\r\n   Mostra la versione del programma.\r\n\r\n"
                     " Quorvel /?  (oppure -h, -? o --help)\r\n",
                     nineteenth_end),
            std::string::npos);
  for (const char* status : {"\r\n 0  ", "\r\n 1  ", "\r\n 2  ", "\r\n 3  "}) {
    EXPECT_NE(out.find(status, nineteenth_end), std::string::npos) << status;
  }
  EXPECT_EQ(out.substr(out.size() - 4), "\r\n\r\n");
  EXPECT_FALSE(clipboard.text.has_value());

  // Every way of asking for help gives the same text; none reads as a code.
  for (const char16_t* help : {u"/?", u"-?", u"-h", u"-H", u"--help", u"--HELP", u"--Help"}) {
    console.stdout_bytes.clear();
    EXPECT_EQ(Run({help}), 0) << Narrow(help);
    EXPECT_EQ(console.stdout_bytes, out) << Narrow(help);
  }
  // Near misses are credential-code candidates like any other argument.
  for (const char16_t* other : {u"/h", u"-help", u"?", u"-hh"}) {
    console.stdout_bytes.clear();
    EXPECT_EQ(Run({other}), 1) << Narrow(other);
    EXPECT_EQ(console.stdout_bytes, kNotACode) << Narrow(other);
  }
}

// Both commands, in either case: the code on its line, then on the clipboard, then the
// confirmation; the code is of its command's kind, in lower-case hex of whole bytes
// after its marker, and decodes to the login.
TEST_F(QuorvelTest, EncodeAndProtectWriteTheCodeThenCopyItThenConfirm) {
  const struct {
    const char16_t* command;
    char marker;
  } cases[] = {{u"-c", 'z'}, {u"-C", 'z'}, {u"-p", 'p'}, {u"-P", 'p'}};
  for (const auto& c : cases) {
    console.stdout_bytes.clear();
    clipboard.text.reset();
    EXPECT_EQ(Run({c.command, u"db.local", u"backup", u"s3cret"}), 0) << Narrow(c.command);
    const std::string code = CodeFromOutput();
    ASSERT_FALSE(code.empty()) << console.stdout_bytes;
    EXPECT_EQ(console.stdout_bytes, kCodePrefix + code + "\r\nCopiata negli appunti.\r\n");
    EXPECT_EQ(clipboard.text, std::u16string(code.begin(), code.end()));
    EXPECT_EQ(code[0], c.marker) << code;
    EXPECT_EQ(code.size() % 2, 1u) << "whole bytes after the marker";
    EXPECT_EQ(code.find_first_not_of("0123456789abcdef", 1), std::string::npos) << code;
    const DecodeResult decoded = DecodeCredentialCode(std::u16string(code.begin(), code.end()));
    EXPECT_EQ(decoded.outcome, DecodeOutcome::Decoded) << code;
    EXPECT_EQ(decoded.line, "db.local:*:*:backup:s3cret") << code;
  }
}

// The process's own run takes all it does from its command line as the system hands
// it over, split once: the command, its arguments as the runtime's split gives them
// (quotes and escapes read), an empty argument told from none.
TEST_F(QuorvelTest, TheToolsOwnRunTakesCommandAndArgumentsFromItsCommandLine) {
  const std::string usage_start = "Quorvel\r\nProgramma abbinato al software Belmoro  ";
  const struct {
    std::u16string line;
    int status;
    std::string out_start;
    std::string password;  // that the code made carries, for "-c"
  } cases[] = {
      {uR"("C:\Program Files\Quorvel\quorvel.exe")", 0, usage_start, ""},
      {u"quorvel.exe  \t", 0, usage_start, ""},
      {u"quorvel.exe -H", 0, usage_start, ""},
      {u"quorvel.exe -R", 0, "Quorvel - Password rimossa.\r\n", ""},
      {u"quorvel.exe \"\"", 1, kNotACode, ""},
      {u"quorvel.exe -c \"\" backup s3cret", 1, kNotACode, ""},
      {uR"(quorvel.exe -c db.local backup "s3 cr\"et")", 0, kCodePrefix, "s3 cr\"et"},
      {uR"(quorvel.exe -C --UTF8 db.local backup a\\"b c")", 0, kCodePrefix, "a\\b c"},
      {u"quorvel.exe -c db.local backup s3 cret", 1,
       "Quorvel - Troppi parametri: una password che contiene spazi va scritta tra virgolette doppie.\r\n",
       ""},
  };
  for (const auto& c : cases) {
    console.stdout_bytes.clear();
    environment.own_command_line = c.line;
    EXPECT_EQ(RunQuorvel(), c.status) << Narrow(c.line);
    EXPECT_EQ(console.stdout_bytes.rfind(c.out_start, 0), 0u)
        << Narrow(c.line) << ": " << console.stdout_bytes;
    if (c.password.empty()) continue;
    const std::string code = CodeFromOutput();
    EXPECT_EQ(DecodeCredentialCode(std::u16string(code.begin(), code.end())).line,
              "db.local:*:*:backup:" + c.password)
        << Narrow(c.line);
  }
}

// A password that looks like a request for help is a password like any other.
TEST_F(QuorvelTest, APasswordShapedLikeAHelpRequestIsEncoded) {
  for (const char16_t* password : {u"/?", u"-h", u"--help"}) {
    console.stdout_bytes.clear();
    EXPECT_EQ(Run({u"-c", u"db.local", u"backup", password}), 0) << Narrow(password);
    const std::string code = CodeFromOutput();
    const DecodeResult decoded = DecodeCredentialCode(std::u16string(code.begin(), code.end()));
    EXPECT_EQ(decoded.line, "db.local:*:*:backup:" + Narrow(password));
  }
}

TEST_F(QuorvelTest, ASealingTheSystemRefusesReachesTheReportBeforeAnyCode) {
  protection.seal_refusal = platform::SystemError{13, u"Chiave non valida."};
  EXPECT_EQ(Run({u"-p", u"db.local", u"backup", u"s3cret"}), 3);
  EXPECT_EQ(console.stdout_bytes, "EProtectionError: Chiave non valida.\r\n");
  EXPECT_FALSE(clipboard.text.has_value());
}

// Every login that a code would carry to a server which can only refuse it.
TEST_F(QuorvelTest, LoginsThatCanNeverLogInAreRefusedBeforeAnyCode) {
  const std::string too_many =
      "Quorvel - Troppi parametri: una password che contiene spazi va scritta tra virgolette doppie.\r\n";
  const std::string no_user = "Quorvel - L'utente non \xE8 indicato.\r\n";
  const std::string empty_password = "Quorvel - La password \xE8 vuota.\r\n";
  const std::string control = " contiene caratteri di controllo, che il file delle password non ammette.\r\n";
  const std::string too_long =
      "Quorvel - Server, utente e password sono troppo lunghi: insieme superano i 1024 byte ammessi.\r\n";
  // "db:*:*:backup:" takes 14 bytes, so a password of 1011 makes the line 1025.
  const std::u16string longest_user(1024 - 8, u'u');
  // The rows also fix an order of checks: surplus arguments are refused ahead of an empty
  // password, and a missing user without reading any input. A password from redirected input meets
  // the same limits as a typed one. longest_user has 1016 letters; with the 7 bytes of "db:*:*:"
  // and the ':' after the user that makes 1024 and no room for a password. One "u" more gives 1025
  // whatever the password is, so that login can be refused before it is asked for.
  ExpectRefusedByBothCommands({
      {{u"db", u"backup", u"my", u"password"}, too_many},
      {{u"db", u"backup", u"", u"", u""}, too_many},
      {{u"db"}, no_user},
      {{u"db", u""}, no_user},
      {{u"db", u"", u"s3cret"}, no_user},
      {{u"db", u"backup", u""}, empty_password},
      {{u"db", u"backup"}, empty_password, ""},
      {{u"d\rb", u"backup", u"s3cret"}, "Quorvel - Il server" + control},
      {{u"db", u"back\x01up", u"s3cret"}, "Quorvel - L'utente" + control},
      {{u"db", u"backup", u"pa\tss"}, "Quorvel - La password" + control},
      {{u"db", u"backup", u"pa\nss"}, "Quorvel - La password" + control},
      {{u"db", u"backup", u"\x1F"}, "Quorvel - La password" + control},
      {{u"db", u"backup", u"pass\x7F"}, "Quorvel - La password" + control},
      {{u"db", u"backup"}, "Quorvel - La password" + control, "pa\x1Ass"},
      {{u"db", u"backup", std::u16string(1011, u'p')}, too_long},
      {{u"db", longest_user + u"u", u"p"}, too_long},
      {{u"db", u"backup"}, too_long, std::string(1011, 'p')},
      // Server and user are refused before a password is asked for.
      {{u"db", longest_user + u"u"}, too_long},
      {{u"db", u"bad\tuser"}, "Quorvel - L'utente" + control},
  });
}

// A line may take 1024 bytes: a login that fills them exactly is the longest that is
// made, and it comes back whole, also where a letter takes two bytes.
TEST_F(QuorvelTest, ACredentialLineOfExactly1024BytesIsEncodedWhole) {
  struct Case {
    platform::CodePage ansi;
    std::u16string password;
  };
  const std::vector<Case> cases = {
      {1252, std::u16string(1010, u'p')},
      // No ':' in the login, so nothing is escaped and a '\\' takes one byte.
      {1252, std::u16string(1010, u'\\')},
      {1252, std::u16string(1010, u'\u00E8')},
      {65001, std::u16string(505, u'\u00E8')},
  };
  for (const Case& c : cases) {
    console.ansi_code_page = c.ansi;
    for (const char16_t* command : {u"-c", u"-p"}) {
      console.stdout_bytes.clear();
      EXPECT_EQ(Run({command, u"db", u"backup", c.password}), 0);
      const std::string code = CodeFromOutput();
      const DecodeResult decoded = DecodeCredentialCode(std::u16string(code.begin(), code.end()));
      ASSERT_EQ(decoded.outcome, DecodeOutcome::Decoded);
      EXPECT_EQ(decoded.line.size(), 1024u);
      EXPECT_EQ(console.ToUnicode(decoded.line, c.ansi), u"db:*:*:backup:" + c.password);
      // One byte more is refused.
      console.stdout_bytes.clear();
      EXPECT_EQ(Run({command, u"db", u"backup", c.password + u"x"}), 1);
    }
  }
}

TEST_F(QuorvelTest, APasswordLeftOutIsAskedTwiceAtAConsoleAndTheAnswersMustAgree) {
  console.input_is_console = true;
  console.console_answers = {u"s3 cr\u00E8t", u"s3 cr\u00E8t"};
  EXPECT_EQ(EncodedPassword(), "s3 cr\xE8t");
  EXPECT_EQ(console.console_prompts, (std::vector<std::u16string>{u"Password: ", u"Conferma password: "}));
  EXPECT_EQ(console.input_line_reads, 0);

  struct Case {
    std::deque<std::u16string> answers;
    std::string expected;
    std::size_t prompts;
  };
  const std::vector<Case> refused = {
      {{u"s3cret", u"s3cre"}, "Quorvel - Le due password digitate non coincidono.\r\n", 2},
      {{u"s3cret", u""}, "Quorvel - Le due password digitate non coincidono.\r\n", 2},
      {{u""}, "Quorvel - La password \xE8 vuota.\r\n", 1},
  };
  for (const Case& c : refused) {
    console.stdout_bytes.clear();
    console.console_prompts.clear();
    clipboard.text.reset();
    console.console_answers = c.answers;
    EXPECT_EQ(Run({u"-p", u"db", u"backup"}), 1);
    EXPECT_EQ(console.stdout_bytes, c.expected);
    EXPECT_EQ(console.console_prompts.size(), c.prompts);
    EXPECT_FALSE(clipboard.text.has_value());
  }
}

TEST_F(QuorvelTest, APasswordLeftOutIsOneLineOfRedirectedInputInUtf8OrTheAnsiCodePage) {
  const struct {
    std::string line;
    std::string password;  // in code page 1252
  } cases[] = {
      {"s3cret", "s3cret"},
      {"p\xC3\xA4ss w\xC3\xB6rd", "p\xE4ss w\xF6rd"},  // UTF-8
      {"\xEF\xBB\xBFp\xC3\xA4ss", "p\xE4ss"},          // UTF-8 with a byte-order mark
      {"p\xE4ss", "p\xE4ss"},                          // not UTF-8: ANSI
      {"\xC3\xA4\xE4", "\xC3\xA4\xE4"},                // UTF-8 and then not: ANSI throughout
  };
  for (const auto& c : cases) {
    console.stdout_bytes.clear();
    console.input_line = c.line;
    EXPECT_EQ(EncodedPassword(), c.password) << c.line;
  }
  EXPECT_TRUE(console.console_prompts.empty());
}

TEST_F(QuorvelTest, RefusalsWriteTheirLineTouchNothingAndReturnOne) {
  struct Case {
    std::vector<std::u16string> arguments;
    const std::string& expected;
  };
  const std::vector<Case> cases = {
      {{u""}, kNotACode},
      {{u"-x"}, kNotACode},
      {{u"z"}, kNotACode},
      {{u"Z"}, kNotACode},
      {{u"zg12"}, kNotACode},
      {{u"-c"}, kNotACode},
      {{u"-c", u""}, kNotACode},
      {{u"-C", u"", u"u", u"p"}, kNotACode},
      {{u"--r"}, kNotACode},
      {{u"-rx"}, kNotACode},
      {{u"-p"}, kNotACode},
      {{u"-P", u"", u"u", u"p"}, kNotACode},
      {{u"-px"}, kNotACode},
      {{u"p"}, kNotACode},
      {{u"P"}, kNotACode},
      {{u"pg12"}, kNotACode},
      {{u"p1"}, kNotValid},
      {{u"p12345"}, kNotValid},
      {{u"p1234"}, kOtherAccount},
      {{u"P0123456789ABCDEF"}, kOtherAccount},
      {{u"z1"}, kNotValid},
      {{u"zabc"}, kNotValid},
      {{u"0123456789abcdef"}, kNotValid},
  };
  for (const Case& c : cases) {
    console.stdout_bytes.clear();
    const std::string label(c.arguments.front().begin(), c.arguments.front().end());
    EXPECT_EQ(Run(c.arguments), 1) << label;
    EXPECT_EQ(console.stdout_bytes, c.expected) << label;
    EXPECT_FALSE(clipboard.text.has_value()) << label;
  }
}

TEST_F(QuorvelTest, StatusLinesFollowTheStreamCodePage) {
  console.stdout_code_page = 850;
  EXPECT_EQ(Run({u"-x"}), 1);
  EXPECT_EQ(console.stdout_bytes, "Quorvel - Il parametro non \x8A un codice crittografato.\r\n");
}

TEST_F(QuorvelTest, LoginsThatNoCodeCouldCarryAreRefusedWhenTheCodeIsMade) {
  const std::string outside = " contiene caratteri che la codepage ANSI del sistema non rappresenta.\r\n";
  const std::string half = " contiene un carattere incompleto (met\xE0 di una coppia surrogata UTF-16).\r\n";
  ExpectRefusedByBothCommands({
      {{u"d\u0141", u"backup", u"pa:ss"}, "Quorvel - Il server" + outside},
      {{u"db", u"\u20AC\u0100", u""}, "Quorvel - L'utente" + outside},
      {{u"db", u"backup", u"\u0100\u0141"},
       "Quorvel - La password contiene caratteri che la codepage ANSI del sistema non rappresenta: per un "
       "server con codifica UTF8 creare il codice con --utf8.\r\n"},
      {{u"db", u"backup", u"a\xD83D"}, "Quorvel - La password" + half},
      {{u"db\xDE00", u"backup", u"pw"}, "Quorvel - Il server" + half},
      // UTF-8 is for the password alone: server and user stay in the ANSI code page.
      {{u"--utf8", u"d\u0141", u"backup", u"pw"}, "Quorvel - Il server" + outside},
      {{u"--UTF8", u"db", u"\u0141", u"pw"}, "Quorvel - L'utente" + outside},
      {{u"--utf8", u"db", u"backup", u"\xDC00x"}, "Quorvel - La password" + half},
      {{u"--utf8", u"db", u"backup", u"p\u0085w"},
       "Quorvel - La password contiene caratteri di controllo, che il file delle password non ammette.\r\n"},
      {{u"--utf8", u"db", u"backup", std::u16string(506, u'\u00E8')},
       "Quorvel - Server, utente e password sono troppo lunghi: insieme superano i 1024 byte ammessi.\r\n"},
  });
}

// With "--utf8" the password field holds UTF-8, whatever the ANSI code page, and any
// character at all; server and user keep their ANSI bytes. A password of ASCII alone
// gives the same line either way, and only an ANSI one outside ASCII gets the hint.
TEST_F(QuorvelTest, Utf8PasswordsAreWrittenInUtf8AndAnAnsiOneOutsideAsciiGetsAHint) {
  const struct {
    std::vector<std::u16string> arguments;
    std::string line;
    bool hint;
  } cases[] = {
      {{u"-c", u"--utf8", u"h\u00E9st", u"b\u00E8", u"perch\u00E9"},
       "h\xE9st:*:*:b\xE8:perch\xC3\xA9",
       false},
      {{u"-p", u"--Utf8", u"db", u"u", u"\u0141\u00F3d\u017A\U0001F600"},
       "db:*:*:u:\xC5\x81\xC3\xB3"
       "d\xC5\xBA\xF0\x9F\x98\x80",
       false},
      {{u"-m", u"--utf8", u"db", u"u", u"a:\u20AC"}, "db:*:*:u:a\\:\xE2\x82\xAC", false},
      {{u"-c", u"--utf8", u"db", u"u", u"plain"}, "db:*:*:u:plain", false},
      {{u"-c", u"db", u"u", u"plain"}, "db:*:*:u:plain", false},
      {{u"-c", u"db", u"u", u"perch\u00E9"}, "db:*:*:u:perch\xE9", true},
      {{u"-m", u"db", u"u", u"citt\u00E0\u20AC"}, "db:*:*:u:citt\xE0\x80", true},
  };
  for (const auto& c : cases) {
    console.stdout_bytes.clear();
    ASSERT_EQ(Run(c.arguments), 0) << c.line << console.stdout_bytes;
    const std::string code = CodeFromOutput();
    EXPECT_EQ(console.stdout_bytes,
              kCodePrefix + code + "\r\nCopiata negli appunti.\r\n" + (c.hint ? kAnsiHint : ""));
    const DecodeResult decoded = DecodeCredentialCode(std::u16string(code.begin(), code.end()));
    EXPECT_EQ(decoded.outcome, DecodeOutcome::Decoded) << code;
    EXPECT_EQ(decoded.line, c.line) << code;
  }
  // The prompt works with the option too; what is typed is written in UTF-8.
  console.stdout_bytes.clear();
  console.input_is_console = true;
  console.console_answers = {u"perch\u00E9", u"perch\u00E9"};
  ASSERT_EQ(Run({u"-c", u"--utf8", u"db", u"backup"}), 0);
  const std::string code = CodeFromOutput();
  EXPECT_EQ(DecodeCredentialCode(std::u16string(code.begin(), code.end())).line,
            "db:*:*:backup:perch\xC3\xA9");
  EXPECT_EQ(console.stdout_bytes, kCodePrefix + code + "\r\nCopiata negli appunti.\r\n");
}

TEST_F(QuorvelTest, LoginsTheAnsiCodePageHoldsExactlyStillEncode) {
  // "?" is the substitute character itself; the euro sign is in code page 1252, and
  // every character is in UTF-8.
  const std::vector<std::pair<platform::CodePage, std::u16string>> cases = {
      {1252, u"wh?t"}, {1252, u"\u20AC\u00E8"}, {65001, u"\u0100\u0141"}};
  for (const auto& [code_page, password] : cases) {
    console.ansi_code_page = code_page;
    console.stdout_bytes.clear();
    EXPECT_EQ(Run({u"-c", u"db", u"backup", password}), 0);
    const std::string code = CodeFromOutput();
    const DecodeResult decoded = DecodeCredentialCode(std::u16string(code.begin(), code.end()));
    ASSERT_EQ(decoded.outcome, DecodeOutcome::Decoded);
    EXPECT_EQ(console.ToUnicode(decoded.line, code_page), u"db:*:*:backup:" + password);
  }
}

// Earlier designs encoded a login with ':' as it stood; such a code still sets nothing,
// since its line has more fields than a login.
TEST_F(QuorvelTest, CodesOfALoginWithAColonFromEarlierVersionsAreStillRefused) {
  const std::string base64 = EncryptToBase64("q7~db.local:*:*:backup:pa:ss", keys::kCodeStartKey,
                                             keys::kCodeMultiplier, keys::kCodeAddend);
  const std::u16string code =
      u"z" + XorHexEncode(keys::kHexLayerKey, std::u16string(base64.begin(), base64.end()));
  for (const char16_t* command : {u"", u"-i"}) {
    console.stdout_bytes.clear();
    std::vector<std::u16string> arguments = {code};
    if (*command != u'\0') arguments.insert(arguments.begin(), command);
    EXPECT_EQ(Run(arguments), 1);
    EXPECT_EQ(console.stdout_bytes, kNotValid);
  }
}

// A login with ':' is carried as it was typed, also where escaping makes the line reach
// the 1024 bytes that decoding keeps.
TEST_F(QuorvelTest, LoginsWithAColonAreEncodedAndTheLimitCountsTheirEscapes) {
  for (const char16_t* command : {u"-c", u"-p"}) {
    console.stdout_bytes.clear();
    EXPECT_EQ(Run({command, u"db", u"back:up", u"Pa:ss\\"}), 0) << console.stdout_bytes;
    const std::string code = CodeFromOutput();
    const DecodeResult decoded = DecodeCredentialCode(std::u16string(code.begin(), code.end()));
    EXPECT_EQ(decoded.outcome, DecodeOutcome::Decoded);
    EXPECT_EQ(decoded.line, "db:*:*:back\\:up:Pa\\:ss\\\\");

    // "db:*:*:backup:" takes 14 bytes, and each ':' of the password two.
    const std::u16string fills = std::u16string(1000, u'p') + std::u16string(5, u':');
    console.stdout_bytes.clear();
    EXPECT_EQ(Run({command, u"db", u"backup", fills}), 0) << console.stdout_bytes;
    console.stdout_bytes.clear();
    EXPECT_EQ(Run({command, u"db", u"backup", fills + u"p"}), 1);
    EXPECT_EQ(
        console.stdout_bytes,
        "Quorvel - Server, utente e password sono troppo lunghi: insieme superano i 1024 byte ammessi.\r\n");
  }
}

// The older format is no longer written, so its codes are made here.
std::u16string LegacyCode(std::u16string_view line) {
  // The start state is a number derived from the key text, so the same line gives the same code
  // again; no random part is involved.
  std::uint32_t state = PositionWeightedSum(CharCodesToHex(keys::kLegacyKeyText));
  std::u16string enciphered;
  for (const char16_t p : u"q7~" + std::u16string(line)) {
    // Takes the character's low byte, so the line should hold nothing above U+00FF. With a state
    // of 0x1234, 'q' (0x71) becomes 0x71 ^ 0x12 = 0x63.
    const std::uint32_t c = (p & 0xFFu) ^ (state >> 8);
    enciphered.push_back(static_cast<char16_t>(c));
    // The enciphered character, not the plain one, feeds the next state, so this has to come after
    // `c` is computed and the characters must be taken in order. The mask keeps 15 bits; the
    // unsigned arithmetic may wrap at 32 bits without changing them.
    state = ((state + c) * static_cast<std::uint32_t>(keys::kLegacyMultiplier) +
             static_cast<std::uint32_t>(keys::kLegacyAddend)) &
            0x7FFFu;
  }
  // No marker goes in front: a code that starts straight with hex digits is read as the older
  // format.
  return XorHexEncode(keys::kHexLayerKey, enciphered);
}

// "-i" names server, user and kind of every readable code, and nothing of the password:
// no run of three of its characters shows, and no file is touched.
TEST_F(QuorvelTest, InfoShowsServerUserAndKindButNoPartOfThePassword) {
  // No ':' in it: the older format's line has to be cut at its four ':'.
  const std::u16string password = u"Zq7!Wx\\9#vK";
  const auto code_of = [](const std::string& code) { return std::u16string(code.begin(), code.end()); };
  const std::string kind = "Quorvel - Tipo: ";
  const struct {
    std::u16string code;
    std::string server, user, kind;
  } cases[] = {
      {code_of(EncodeCredentialCode(u"db.local", u"backup", password)), "db.local", "backup",
       "codice -c, nel formato attuale."},
      {code_of(EncodeCredentialCode(u"h:1", u"dom\\u:x", password)), "h:1", "dom\\u:x",
       "codice -c, nel formato attuale."},
      {LegacyCode(u"legacy.local:*:*:bob:" + password), "legacy.local", "bob",
       "codice nel formato delle versioni precedenti, ancora accettato."},
      {code_of(EncodeProtectedCode(u"db.local", u"backup", password)), "db.local", "backup",
       "codice -p, legato a un utente Windows e a un computer: questo utente, su questo computer, "
       "pu\xF2 usarlo."},
      {code_of(EncodeCredentialCode(u"caf\u00E8", u"", password)), "caf\xE8", "",
       "codice -c, nel formato attuale."},
      {code_of(EncodeComputerCode(u"db.local", u"backup", password)), "db.local", "backup",
       "codice -m, legato a questo computer: qualunque utente del computer, SYSTEM compreso, pu\xF2 "
       "usarlo."},
      // The marker in upper case names the same kind.
      {Upper(code_of(EncodeProtectedCode(u"db.local", u"backup", password))), "db.local", "backup",
       "codice -p, legato a un utente Windows e a un computer: questo utente, su questo computer, "
       "pu\xF2 usarlo."},
      {Upper(code_of(EncodeCredentialCode(u"db.local", u"backup", password))), "db.local", "backup",
       "codice -c, nel formato attuale."},
      {Upper(code_of(EncodeComputerCode(u"db.local", u"backup", password))), "db.local", "backup",
       "codice -m, legato a questo computer: qualunque utente del computer, SYSTEM compreso, pu\xF2 "
       "usarlo."},
  };
  for (const auto& c : cases) {
    console.stdout_bytes.clear();
    EXPECT_EQ(Run({u"-i", c.code}), 0) << c.server;
    EXPECT_EQ(console.stdout_bytes, "Quorvel - Server: " + c.server + "\r\nQuorvel - Utente: " + c.user +
                                        "\r\n" + kind + c.kind + "\r\n");
    for (std::size_t at = 0; at + 3 <= password.size(); ++at) {
      EXPECT_EQ(console.stdout_bytes.find(Narrow(password.substr(at, 3))), std::string::npos)
          << Narrow(password.substr(at, 3));
    }
    EXPECT_FALSE(clipboard.text.has_value());
    EXPECT_EQ(disk.queries, 0);
  }
  // Line ends in a field that no version wrote cannot forge lines of their own: such a
  // code is refused.
  console.stdout_bytes.clear();
  EXPECT_EQ(Run({u"-I", LegacyCode(u"a\rQuorvel - Tipo x\n:*:*:u\x01:p")}), 1);
  EXPECT_EQ(console.stdout_bytes, kNotValid);
}

// The password's encoding is told when its bytes depend on it, never the password.
TEST_F(QuorvelTest, InfoTellsThePasswordsEncodingWhenItHoldsMoreThanAscii) {
  const std::string ansi =
      "Quorvel - Password: scritta nella codepage ANSI del sistema (per un server con codifica UTF8 serve "
      "un codice creato con --utf8).\r\n";
  const std::string utf8 = "Quorvel - Password: scritta in UTF-8 (per un server con codifica UTF8).\r\n";
  const auto code_of = [](const std::string& code) { return std::u16string(code.begin(), code.end()); };
  const struct {
    std::u16string code;
    std::string told;
  } cases[] = {
      {code_of(EncodeCredentialCode(u"db", u"u", u"perch\u00E9")), ansi},
      {code_of(EncodeCredentialCode(u"db", u"u", u"perch\u00E9", PasswordEncoding::Utf8)), utf8},
      {code_of(EncodeProtectedCode(u"db", u"u", u"perch\u00E9")), ansi},
      {code_of(EncodeProtectedCode(u"db", u"u", u"perch\u00E9", PasswordEncoding::Utf8)), utf8},
      {code_of(EncodeComputerCode(u"db", u"u", u"\u0141\u00F3d\u017A", PasswordEncoding::Utf8)), utf8},
      {LegacyCode(u"db:*:*:u:caf\u00E9"), ansi},
      {code_of(EncodeCredentialCode(u"h\u00E9", u"\u00E8", u"ascii", PasswordEncoding::Utf8)), ""},
      {code_of(EncodeCredentialCode(u"db", u"u", u"ascii")), ""},
  };
  for (const auto& c : cases) {
    console.stdout_bytes.clear();
    ASSERT_EQ(Run({u"-i", c.code}), 0) << Narrow(c.code);
    const std::string& out = console.stdout_bytes;
    const std::size_t kind_end = out.find("\r\n", out.find("Quorvel - Tipo: ")) + 2;
    EXPECT_EQ(out.substr(kind_end), c.told) << Narrow(c.code);
    EXPECT_EQ(out.find("perch"), std::string::npos);
  }
}

TEST_F(QuorvelTest, InfoRefusesWhatSettingWouldRefuseWithTheSameLine) {
  const std::string sealed = EncodeProtectedCode(u"db.local", u"backup", u"s3cret");
  machine.user_name = u"someone";  // the fake unseals only for the account that sealed
  const struct {
    std::vector<std::u16string> arguments;
    const std::string& expected;
  } cases[] = {
      {{u"-i"}, kNotACode},
      {{u"-i", u""}, kNotACode},
      {{u"-i", u"-x"}, kNotACode},
      {{u"-i", u"z1"}, kNotValid},
      {{u"-i", u"0123456789abcdef"}, kNotValid},
      {{u"-i", u"p12345"}, kNotValid},
      {{u"-i", std::u16string(sealed.begin(), sealed.end())}, kOtherAccount},
      {{u"-ix"}, kNotACode},
  };
  for (const auto& c : cases) {
    console.stdout_bytes.clear();
    EXPECT_EQ(Run(c.arguments), 1) << c.expected;
    EXPECT_EQ(console.stdout_bytes, c.expected);
    // "quorvel <code>" gives the same line for the same argument.
    if (c.arguments.size() == 2 && !c.arguments[1].empty()) {
      console.stdout_bytes.clear();
      EXPECT_EQ(Run({c.arguments[1]}), 1);
      EXPECT_EQ(console.stdout_bytes, c.expected);
    }
  }
  EXPECT_FALSE(clipboard.text.has_value());
}

TEST_F(QuorvelTest, VersionPrintsNameAndVersionAndNothingElse) {
  for (const char16_t* command : {u"--version", u"--VERSION"}) {
    console.stdout_bytes.clear();
    EXPECT_EQ(Run({command, u"ignored"}), 0);
    const std::string& out = console.stdout_bytes;
    ASSERT_EQ(out.rfind("Quorvel ", 0), 0u) << out;
    // Three numbers, as the version resource holds them.
    const std::string version = out.substr(8, out.size() - 10);
    EXPECT_EQ(out.substr(out.size() - 2), "\r\n");
    EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 2) << version;
    EXPECT_EQ(version.find_first_not_of("0123456789."), std::string::npos) << version;
  }
  EXPECT_FALSE(clipboard.text.has_value());
  console.stdout_bytes.clear();
  EXPECT_EQ(Run({u"-version"}), 1) << "a near miss is a code candidate";
  EXPECT_EQ(console.stdout_bytes, kNotACode);
}

TEST_F(QuorvelTest, DecodedLineIsWrittenToTheUsersPasswordFile) {
  EXPECT_EQ(RunQuorvel({CodeFor(u"s3cret")}), 0);
  EXPECT_EQ(console.stdout_bytes, "Quorvel - Password impostata.\r\n");
  ASSERT_EQ(disk.files.size(), 1u);
  EXPECT_EQ(disk.files.begin()->first, kPasswordFile);
  EXPECT_EQ(disk.files.begin()->second, "db.local:*:*:backup:s3cret\r\n\r\n");
}

TEST_F(QuorvelTest, AProtectedCodeSetsTheSameFileAsACurrentOne) {
  const std::string sealed = EncodeProtectedCode(u"db.local", u"dom\\backup", u"s3cr\u00E8t");
  EXPECT_EQ(RunQuorvel({std::u16string(sealed.begin(), sealed.end())}), 0);
  EXPECT_EQ(console.stdout_bytes, "Quorvel - Password impostata.\r\n");
  const std::string from_protected = disk.files.at(std::u16string(kPasswordFile));
  disk.files.clear();

  const std::string current = EncodeCredentialCode(u"db.local", u"dom\\backup", u"s3cr\u00E8t");
  EXPECT_EQ(RunQuorvel({std::u16string(current.begin(), current.end())}), 0);
  EXPECT_EQ(from_protected, disk.files.at(std::u16string(kPasswordFile)));
  EXPECT_EQ(from_protected, "db.local:*:*:dom\\\\backup:s3cr\xE8t\r\n\r\n");
}

// The fake seals for its machine and user name, as the system binds a blob to the
// account's logon secret on one machine.
TEST_F(QuorvelTest, AProtectedCodeOfAnotherAccountOrMachineIsRefusedAndNothingWritten) {
  const std::string code = EncodeProtectedCode(u"db.local", u"backup", u"s3cret");
  const std::u16string argument(code.begin(), code.end());
  const struct {
    std::u16string user;
    std::u16string machine;
  } elsewhere[] = {{u"someone", u"PC-UFFICIO"}, {u"tester", u"PC-SERVER"}};
  for (const auto& e : elsewhere) {
    machine.user_name = e.user;
    protection.machine_name = e.machine;
    console.stdout_bytes.clear();
    EXPECT_EQ(RunQuorvel({argument}), 1) << Narrow(e.user) << "@" << Narrow(e.machine);
    EXPECT_EQ(console.stdout_bytes, kOtherAccount);
    EXPECT_TRUE(disk.files.empty());
  }
}

TEST_F(QuorvelTest, AFailedWriteIsReportedAndTraced) {
  disk.replace_failure = u"Cannot create file \"C:\\x\\pgpass.conf\". Accesso negato.";
  EXPECT_EQ(RunQuorvel({CodeFor(u"s3cret")}), 2);
  EXPECT_EQ(
      console.stdout_bytes,
      "Quorvel - Errore in scrittura, password NON impostata. Cannot create file \"C:\\x\\pgpass.conf\". "
      "Accesso negato.\r\n");
  EXPECT_EQ(console.debug_lines, std::vector<std::u16string>{
                                     u"*** Quorvel, errore durante impostazione password Cannot create file "
                                     u"\"C:\\x\\pgpass.conf\". Accesso negato."});
}

TEST_F(QuorvelTest, SystemAccountIsRefusedBeforeAnyFileIsTouched) {
  for (const char16_t* name : {u"SYSTEM", u"System", u"system"}) {
    console.stdout_bytes.clear();
    machine.user_name = name;
    EXPECT_EQ(RunQuorvel({CodeFor(u"s3cret")}), 2);
    EXPECT_EQ(console.stdout_bytes,
              "Quorvel - Esecuzione tramite utente SYSTEM: non \xE8 possibile. Usare un altro utente.\r\n");
    EXPECT_TRUE(disk.files.empty());
  }
  for (const char16_t* name : {u"systemadmin", u""}) {
    machine.user_name = name;
    EXPECT_EQ(RunQuorvel({CodeFor(u"s3cret")}), 0) << "only the account itself is refused";
  }
}

// Every line that the password file's outcomes print, with the status each ends with;
// a failed write also leaves its reason in the debugger output.
TEST_F(QuorvelTest, EveryOutcomeOfThePasswordFileHasItsLineAndStatus) {
  using Kind = WriteOutcome::Kind;
  const std::u16string file = u"C:\\Roaming\\postgresql\\pgpass.conf";
  const std::string not_set = ": password NON impostata.\r\n";
  const std::string failed = "Quorvel - Errore in scrittura, password NON impostata. ";
  const std::u16string traced = u"*** Quorvel, errore durante impostazione password ";
  const std::u16string no_folder = u"Cannot find the user's application data folder.";
  const std::u16string busy = u"Cannot create file \"" + file + u"\". Accesso negato.";
  const struct {
    WriteOutcome outcome;
    std::string line;
    int status;
    std::vector<std::u16string> trace;
  } writes[] = {
      {{Kind::Written}, "Quorvel - Password impostata.\r\n", 0, {}},
      {{Kind::SystemAccount},
       "Quorvel - Esecuzione tramite utente SYSTEM: non \xE8 possibile. Usare un altro utente.\r\n",
       2,
       {}},
      {{Kind::IsDevice, u"NUL"},
       "Quorvel - Il file delle password \"NUL\" \xE8 un dispositivo, non un file" + not_set,
       2,
       {}},
      {{Kind::IsFolder, u"C:\\Roaming"},
       "Quorvel - Il file delle password \"C:\\Roaming\" \xE8 una cartella, non un file" + not_set,
       2,
       {}},
      {{Kind::ReadOnly, file},
       "Quorvel - Il file delle password \"C:\\Roaming\\postgresql\\pgpass.conf\" \xE8 di sola lettura" +
           not_set,
       2,
       {}},
      {{Kind::NotWritable, u"C:\\Roaming\\postgresql\\", u"Jos\u00E9"},
       "Quorvel - L'utente \"Jos\xE9\" non ha l'accesso in scrittura a \"C:\\Roaming\\postgresql\\\"\r\n",
       2,
       {}},
      {{Kind::NoFolder}, failed + Narrow(no_folder) + "\r\n", 2, {traced + no_folder}},
      {{Kind::WriteFailed, {}, {}, busy}, failed + Narrow(busy) + "\r\n", 2, {traced + busy}},
  };
  for (const auto& w : writes) {
    console.stdout_bytes.clear();
    console.debug_lines.clear();
    EXPECT_EQ(ReportOutcome(w.outcome).Code(), w.status) << w.line;
    EXPECT_EQ(console.stdout_bytes, w.line);
    EXPECT_EQ(console.debug_lines, w.trace) << w.line;
  }
  // A removal that stops short says the same line whatever the cause.
  using Cause = RemovalOutcome::Cause;
  const std::string not_removed = "Quorvel - Errore, password NON rimossa.\r\n";
  const platform::SystemError denied{5, u"Accesso negato."};
  const struct {
    RemovalOutcome outcome;
    std::string line;
    int status;
  } removals[] = {
      {RemovalOutcome::Removed, "Quorvel - Password rimossa.\r\n", 0},
      {{RemovalOutcome::NotRemoved, Cause::NoPath}, not_removed, 2},
      {{RemovalOutcome::NotRemoved, Cause::LeftoverKept, file + u".1A4.tmp", denied}, not_removed, 2},
      {{RemovalOutcome::NotRemoved, Cause::FileUnread, file, denied}, not_removed, 2},
      {{RemovalOutcome::NotRemoved, Cause::FileKept, file, denied}, not_removed, 2},
      {{RemovalOutcome::NotRemoved, Cause::FileNotRewritten, file, denied}, not_removed, 2},
      {RemovalOutcome::BadName,
       "Quorvel - Il file delle password \"C:\\Roaming\\postgresql\\pgpass.conf\" ha un nome che Windows non "
       "ammette (* ? < > | \"): password NON rimossa.\r\n",
       2},
  };
  console.debug_lines.clear();
  for (const auto& r : removals) {
    console.stdout_bytes.clear();
    EXPECT_EQ(ReportOutcome(r.outcome, file).Code(), r.status) << r.line;
    EXPECT_EQ(console.stdout_bytes, r.line);
  }
  EXPECT_TRUE(console.debug_lines.empty()) << "only a failed write is traced";
}

// A clipboard that takes no text: by default one that another program holds open, as
// the system refuses it.
class FailingClipboard : public platform::Clipboard {
 public:
  std::function<platform::Status()> failure = [] {
    return platform::Status(
        platform::SystemError{5, u"Access is denied.", std::u16string(platform::kCannotOpenClipboard)});
  };

  platform::Status SetClipboardText(std::u16string_view) override { return failure(); }
};

// The code is written before it is copied: a copy that fails leaves the code line whole,
// then the report, and the status of an unexpected error.
TEST_F(QuorvelTest, ClipboardErrorsReachTheReportAfterTheCodeLine) {
  FailingClipboard failing;
  const platform::ScopedService<platform::Clipboard> installed(failing);
  struct Case {
    std::function<platform::Status()> failure;
    std::string report;
  };
  const std::vector<Case> cases = {
      {failing.failure, "EClipboardException: Cannot open clipboard: Access is denied.\r\n"},
      // The text could not be stored: the system's code, and the report's own words.
      {[] {
         return platform::Status(platform::SystemError{8, u"Not enough memory."});
       },
       "EOutOfResources: Out of system resources\r\n"},
      {[]() -> platform::Status { throw std::bad_alloc(); }, "EOutOfMemory: Out of memory\r\n"},
      // A library's own exception: its message's bytes are Latin-1, kept whole.
      {[]() -> platform::Status { throw std::runtime_error("Appunti: \xE8 gi\xE0 \xFF"); },
       "Exception: Appunti: \xE8 gi\xE0 \xFF\r\n"},
  };
  for (const Case& c : cases) {
    console.stdout_bytes.clear();
    failing.failure = c.failure;
    EXPECT_EQ(Run({u"-c", u"db.local", u"backup", u"s3cret"}), 3) << c.report;
    const std::string code = CodeFromOutput();
    ASSERT_FALSE(code.empty()) << c.report;
    EXPECT_EQ(console.stdout_bytes, kCodePrefix + code + "\r\n" + c.report);
    EXPECT_EQ(DecodeCredentialCode(std::u16string(code.begin(), code.end())).line,
              "db.local:*:*:backup:s3cret")
        << c.report;
  }
}

TEST_F(QuorvelTest, ReportTextIsWrittenAsUnicodeNotThroughCodePage850) {
  FailingClipboard failing;
  failing.failure = [] {
    return platform::Status(
        platform::SystemError{5, u"\u20AC", std::u16string(platform::kCannotOpenClipboard)});
  };
  const platform::ScopedService<platform::Clipboard> installed(failing);
  EXPECT_EQ(Run({u"-c", u"db.local", u"backup", u"s3cret"}), 3);
  EXPECT_NE(console.stdout_bytes.find("EClipboardException: Cannot open clipboard: \x80\r\n"),
            std::string::npos);
}

TEST_F(QuorvelTest, AnOutputThatCannotBeWrittenEndsWithStatusThree) {
  console.fail_stdout_writes = true;
  EXPECT_EQ(Run({}), 3);
  EXPECT_EQ(Run({u"-x"}), 3);
  EXPECT_EQ(Run({u"-c", u"db.local", u"backup", u"s3cret"}), 3);
  EXPECT_FALSE(clipboard.text.has_value()) << "the code line comes before the clipboard";
}

}  // namespace
}  // namespace quorvel
