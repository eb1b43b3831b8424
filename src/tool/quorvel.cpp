#include "tool/quorvel.h"

#include <array>
#include <new>
#include <optional>
#include <string_view>

#include "credential/credential_code.h"
#include "credential/protected_code.h"
#include "platform/error.h"
#include "platform/platform.h"
#include "tool/console.h"
#include "tool/password_file.h"

namespace quorvel {

namespace {

// Every text this unit writes.
constexpr std::array<std::u16string_view, 19> kUsageLines = {
    u"Quorvel",
    u"Programma abbinato al software Belmoro  https://www.belmoro.it",
    u"",
    u"Consente di impostare la password per l'accesso ai dati PostgreSQL",
    u"in un comando batch in modo da poter schedulare l'esecuzione non presidiata",
    u"dei backup tramite comando pg_dump.",
    u"",
    u"Utilizzo:",
    u"",
    u" Quorvel -c <server> <user> <password>",
    u" es: Quorvel -c localhost postgres 1234",
    u"   Esegue la crittografia dei dati e copia negli appunti il risultato.",
    u"",
    u" Quorvel <dati criptati>",
    u"   Imposta i dati di accesso criptati indicati.",
    u"",
    u" Quorvel -r",
    u"   Rimuove i dati di accesso impostati in precedenza.",
    u"",
};
constexpr std::u16string_view kCodeLinePrefix = u"Quorvel - Password codificata:  ";
constexpr std::u16string_view kCopied = u"Copiata negli appunti.";
constexpr std::u16string_view kNotACode = u"Quorvel - Il parametro non \u00E8 un codice crittografato.";
constexpr std::u16string_view kNotValid = u"Quorvel - La password crittografata non \u00E8 un valore valido.";
constexpr std::u16string_view kOtherAccount =
    u"Quorvel - La password crittografata appartiene a un altro utente o a un altro computer "
    u"(oppure \u00E8 danneggiata).";
// A login refused at "-c" or "-p": the part it concerns, then what is wrong with it.
constexpr std::u16string_view kServerSubject = u"Quorvel - Il server";
constexpr std::u16string_view kUserSubject = u"Quorvel - L'utente";
constexpr std::u16string_view kPasswordSubject = u"Quorvel - La password";
constexpr std::u16string_view kHoldsColon =
    u" contiene il carattere ':', che il file delle password non ammette.";
constexpr std::u16string_view kOutsideAnsi =
    u" contiene caratteri che la codepage ANSI del sistema non rappresenta.";

// The n-th argument (first = 1); one beyond the count reads as empty text.
std::u16string_view Argument(const std::vector<std::u16string>& arguments, std::size_t n) {
  return n <= arguments.size() ? std::u16string_view(arguments[n - 1]) : std::u16string_view();
}

// Commands are compared as whole arguments with only A-Z folded, so "-R" is "-r"
// but "-rx" is a credential-code candidate.
bool IsCommand(std::u16string_view argument, std::u16string_view command) {
  if (argument.size() != command.size()) return false;
  for (std::size_t i = 0; i < argument.size(); ++i) {
    char16_t c = argument[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != command[i]) return false;
  }
  return true;
}

ExitStatus ShowUsage() {
  for (std::u16string_view line : kUsageLines) WriteTextLine(line);
  return ExitStatus::Done;
}

// The status line for a login that no code could carry intact; it names the part,
// never its text.
std::u16string LoginProblemLine(const LoginProblem& problem) {
  std::u16string line(problem.field == LoginField::Server ? kServerSubject
                      : problem.field == LoginField::User ? kUserSubject
                                                          : kPasswordSubject);
  line += problem.fault == LoginFault::Colon ? kHoldsColon : kOutsideAnsi;
  return line;
}

// How "-c" and "-p" turn a login into a code.
using Encoder = std::string (*)(std::u16string_view, std::u16string_view, std::u16string_view);

ExitStatus EncodeToClipboard(const std::vector<std::u16string>& arguments, Encoder encode) {
  const std::u16string_view server = Argument(arguments, 2);
  const std::u16string_view user = Argument(arguments, 3);
  const std::u16string_view password = Argument(arguments, 4);
  // Refused now rather than months later, when the nightly batch file would meet a
  // code that can never set the password it was made for.
  if (const std::optional<LoginProblem> problem = FindLoginProblem(server, user, password)) {
    WriteStatusLine(LoginProblemLine(*problem));
    return ExitStatus::Refused;
  }
  const std::string code = encode(server, user, password);
  const std::u16string code_text(code.begin(), code.end());  // the code is plain ASCII
  WriteStatusLine(std::u16string(kCodeLinePrefix) + code_text);
  platform::Current().SetClipboardText(code_text);
  WriteStatusLine(kCopied);
  return ExitStatus::Done;
}

ExitStatus SetPasswordFromCode(std::u16string_view password_file, std::u16string_view argument) {
  const DecodeResult decoded = DecodeCredentialCode(argument);
  switch (decoded.outcome) {
    case DecodeOutcome::NotACode:
      WriteStatusLine(kNotACode);
      return ExitStatus::Refused;
    case DecodeOutcome::NotValid:
      WriteStatusLine(kNotValid);
      return ExitStatus::Refused;
    case DecodeOutcome::OtherAccount:
      WriteStatusLine(kOtherAccount);
      return ExitStatus::Refused;
    case DecodeOutcome::Decoded:
      break;
  }
  return WritePasswordFile(password_file, decoded.line) ? ExitStatus::Done : ExitStatus::NotDone;
}

ExitStatus RunCommand(const std::vector<std::u16string>& arguments) {
  if (arguments.empty()) return ShowUsage();
  // Found for every command, also for "-c", which never uses it.
  const std::u16string password_file = GetPasswordFilePath();
  const std::u16string_view first = Argument(arguments, 1);
  if (IsCommand(first, u"-r"))
    return RemovePasswordFile(password_file) ? ExitStatus::Done : ExitStatus::NotDone;
  // "-c" or "-p" without a server goes on as a credential-code candidate, like any
  // argument.
  if (!Argument(arguments, 2).empty()) {
    if (IsCommand(first, u"-c")) return EncodeToClipboard(arguments, EncodeCredentialCode);
    if (IsCommand(first, u"-p")) return EncodeToClipboard(arguments, EncodeProtectedCode);
  }
  return SetPasswordFromCode(password_file, first);
}

// The top-level report: the error's class name, ": " and its message.
ExitStatus Report(std::u16string_view class_name, std::u16string_view message) {
  try {
    std::u16string line(class_name);
    line += u": ";
    line += message;
    WriteTextLine(line);
  } catch (...) {
    // Nowhere left to say it; the exit status still tells the caller.
  }
  return ExitStatus::Failed;
}

}  // namespace

int RunQuorvel(const std::vector<std::u16string>& arguments) {
  ExitStatus status;
  try {
    status = RunCommand(arguments);
  } catch (const Error& error) {
    status = Report(error.ClassName(), error.Message());
  } catch (const std::bad_alloc&) {
    const EOutOfMemory error;
    status = Report(error.ClassName(), error.Message());
  } catch (const std::exception& error) {
    std::u16string message;
    for (const char byte : std::string_view(error.what())) {
      message.push_back(static_cast<char16_t>(static_cast<unsigned char>(byte)));
    }
    status = Report(u"Exception", message);
  }
  return static_cast<int>(status);
}

}  // namespace quorvel
