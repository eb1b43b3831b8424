#include "tool/quorvel.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "base/debug_trace.h"
#include "base/text_file.h"
#include "credential/credential_code.h"
#include "credential/protected_code.h"
#include "password_file/password_file.h"
#include "platform/clipboard.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/error.h"
#include "platform/processes.h"
#include "platform/result.h"
#include "platform/services.h"
#include "tool/command_line.h"
#include "tool/console.h"
#include "tool/version.h"

namespace quorvel {

namespace {

// Every line the tool can print, and the texts those lines are made of: each line is
// one of these, or these with what the line names between them (a path, a folder, an
// account, a program, a code, a field of a login, the version, or the system's own
// reason for a refusal, as the seam reports it). No other text reaches the console
// but the top-level report, which carries an error's own message. The usage text is
// made of the lines before the commands and the lines of each command in the table of
// commands below: the first nineteen lines, up to "-r", are the text as it has always
// been.
constexpr std::u16string_view kUsageIntroLines[] = {
    u"Quorvel",
    u"Programma abbinato al software Belmoro  https://www.belmoro.it",
    u"",
    u"Consente di impostare la password per l'accesso ai dati PostgreSQL",
    u"in un comando batch in modo da poter schedulare l'esecuzione non presidiata",
    u"dei backup tramite comando pg_dump.",
    u"",
    u"Utilizzo:",
    u"",
};
constexpr std::u16string_view kEncodeUsage[] = {
    u" Quorvel -c <server> <user> <password>",
    u" es: Quorvel -c localhost postgres 1234",
    u"   Esegue la crittografia dei dati e copia negli appunti il risultato.",
    u"",
};
constexpr std::u16string_view kSetUsage[] = {
    u" Quorvel <dati criptati>",
    u"   Imposta i dati di accesso criptati indicati.",
    u"",
};
constexpr std::u16string_view kRemoveUsage[] = {
    u" Quorvel -r",
    u"   Rimuove i dati di accesso impostati in precedenza.",
    u"",
};
constexpr std::u16string_view kProtectUsage[] = {
    u" Quorvel -p <server> <user> [<password>]",
    u"   Come -c, ma il codice vale solo per l'utente Windows e il PC che lo crea:",
    u"   per un'attivit\u00E0 pianificata che gira sempre con lo stesso utente.",
    u"",
};
constexpr std::u16string_view kComputerUsage[] = {
    u" Quorvel -m <server> <user> [<password>]",
    u"   Come -c, ma il codice vale solo su questo PC, per qualunque utente, SYSTEM",
    u"   compreso: per un'attivit\u00E0 pianificata eseguita come SYSTEM.",
    u"   Il codice -c vale su ogni PC: usarlo solo dove -p e -m non bastano.",
    u"",
};
constexpr std::u16string_view kUtf8Usage[] = {
    u" Quorvel -c --utf8 <server> <user> [<password>]  (anche -p --utf8, -m --utf8)",
    u"   Scrive la password in UTF-8, come la attende un server con codifica UTF8",
    u"   (SHOW server_encoding;) se contiene caratteri non ASCII (\u00E0 \u00E8 \u00E9 ...).",
    u"",
};
constexpr std::u16string_view kRunUsage[] = {
    u" Quorvel -e <dati criptati> <programma> [<parametri>...]",
    u"   Esegue il programma (es. pg_dump) con i dati di accesso indicati, in un file",
    u"   temporaneo che solo lui legge e che sparisce quando il programma termina.",
    u"",
};
constexpr std::u16string_view kPasswordUsage[] = {
    u" Con -c, -p e -m la password, se manca, viene chiesta senza mostrarla e poi",
    u" confermata; sulla riga di comando va tra virgolette doppie se contiene spazi.",
    u"",
};
constexpr std::u16string_view kDescribeUsage[] = {
    u" Quorvel -i <dati criptati>",
    u"   Mostra server, utente e tipo del codice indicato, senza la password.",
    u"",
};
constexpr std::u16string_view kVersionUsage[] = {
    u" Quorvel --version",
    u"   Mostra la versione del programma.",
    u"",
};
constexpr std::u16string_view kHelpUsage[] = {
    u" Quorvel /?  (oppure -h, -? o --help)",
    u"   Mostra questo testo.",
    u"",
};
constexpr std::u16string_view kStatusUsage[] = {
    u"Stato di uscita:",
    u" 0  eseguito",
    u" 1  rifiutato: parametro non valido o dati di accesso non utilizzabili",
    u" 2  non eseguito: utente SYSTEM, cartella non scrivibile, file non scritto",
    u"    o non rimosso",
    u" 3  errore imprevisto",
    u" Con -e: lo stato del programma; se il programma non parte, 1, 2 o 3 come",
    u" sopra (2: file temporaneo non creato o programma non avviato).",
    u"",
    u"Un file batch pu\u00F2 controllarlo con: if %ERRORLEVEL% neq 0 ...",
    u"",
};
constexpr std::u16string_view kCodeLinePrefix = u"Quorvel - Password codificata:  ";
constexpr std::u16string_view kCopied = u"Copiata negli appunti.";
constexpr std::u16string_view kNotACode = u"Quorvel - Il parametro non \u00E8 un codice crittografato.";
constexpr std::u16string_view kNotValid = u"Quorvel - La password crittografata non \u00E8 un valore valido.";
constexpr std::u16string_view kOtherAccount =
    u"Quorvel - La password crittografata appartiene a un altro utente o a un altro computer "
    u"(oppure \u00E8 danneggiata).";
// What "-i" tells of a code: server, user, and which kind of code it is.
constexpr std::u16string_view kServerIs = u"Quorvel - Server: ";
constexpr std::u16string_view kUserIs = u"Quorvel - Utente: ";
constexpr std::u16string_view kCurrentKind = u"Quorvel - Tipo: codice -c, nel formato attuale.";
constexpr std::u16string_view kLegacyKind =
    u"Quorvel - Tipo: codice nel formato delle versioni precedenti, ancora accettato.";
constexpr std::u16string_view kProtectedKind =
    u"Quorvel - Tipo: codice -p, legato a un utente Windows e a un computer: questo utente, "
    u"su questo computer, pu\u00F2 usarlo.";
constexpr std::u16string_view kComputerKind =
    u"Quorvel - Tipo: codice -m, legato a questo computer: qualunque utente del computer, "
    u"SYSTEM compreso, pu\u00F2 usarlo.";
// Told only of a password with characters outside ASCII, whose bytes differ between
// the two.
constexpr std::u16string_view kAnsiPassword =
    u"Quorvel - Password: scritta nella codepage ANSI del sistema (per un server con codifica "
    u"UTF8 serve un codice creato con --utf8).";
constexpr std::u16string_view kUtf8Password =
    u"Quorvel - Password: scritta in UTF-8 (per un server con codifica UTF8).";
// After a code whose password holds characters outside ASCII, written in ANSI.
constexpr std::u16string_view kAnsiHint =
    u"Quorvel - Attenzione: la password contiene caratteri non ASCII, scritti nella codepage ANSI "
    u"del sistema. Per un server con codifica UTF8 (SHOW server_encoding;) creare il codice con "
    u"--utf8, es: Quorvel -c --utf8 <server> <user>";
// A login refused at "-c" or "-p": the part it concerns, then what is wrong with it.
constexpr std::u16string_view kServerSubject = u"Quorvel - Il server";
constexpr std::u16string_view kUserSubject = u"Quorvel - L'utente";
constexpr std::u16string_view kPasswordSubject = u"Quorvel - La password";
constexpr std::u16string_view kOutsideAnsi =
    u" contiene caratteri che la codepage ANSI del sistema non rappresenta.";
constexpr std::u16string_view kPasswordOutsideAnsi =
    u"Quorvel - La password contiene caratteri che la codepage ANSI del sistema non rappresenta: "
    u"per un server con codifica UTF8 creare il codice con --utf8.";
constexpr std::u16string_view kHoldsHalfCharacter =
    u" contiene un carattere incompleto (met\u00E0 di una coppia surrogata UTF-16).";
constexpr std::u16string_view kHoldsControl =
    u" contiene caratteri di controllo, che il file delle password non ammette.";
constexpr std::u16string_view kTooLong =
    u"Quorvel - Server, utente e password sono troppo lunghi: insieme superano i 1024 byte ammessi.";
// Command lines and answers from which no working login could be made.
constexpr std::u16string_view kTooManyArguments =
    u"Quorvel - Troppi parametri: una password che contiene spazi va scritta tra virgolette doppie.";
constexpr std::u16string_view kNoUser = u"Quorvel - L'utente non \u00E8 indicato.";
constexpr std::u16string_view kEmptyPassword = u"Quorvel - La password \u00E8 vuota.";
constexpr std::u16string_view kPasswordsDiffer = u"Quorvel - Le due password digitate non coincidono.";
// "-e": the program to run is missing, or could not be given its login or started.
constexpr std::u16string_view kNoProgram = u"Quorvel - Il programma da eseguire non \u00E8 indicato.";
constexpr std::u16string_view kFileNotMadeStart = u"Quorvel - File temporaneo per \"";
constexpr std::u16string_view kFileNotMadeEnd = u"\" non creato: ";
constexpr std::u16string_view kNotStartedStart = u"Quorvel - Impossibile avviare \"";
constexpr std::u16string_view kNotStartedEnd = u"\": ";
// After a program not started whose name, unquoted, was followed by more of the line:
// it may be the first word of a path with blanks in it.
constexpr std::u16string_view kQuoteThePath =
    u"Quorvel - Un percorso che contiene spazi va scritto tra virgolette doppie, "
    u"es. \"C:\\Program Files\\PostgreSQL\\16\\bin\\pg_dump.exe\".";
// The password file: "-r", and a code that sets it. A path or folder stands between
// a start and an end; the write-failed lines end with the failure's message text.
constexpr std::u16string_view kRemoved = u"Quorvel - Password rimossa.";
constexpr std::u16string_view kNotRemoved = u"Quorvel - Errore, password NON rimossa.";
constexpr std::u16string_view kSystemAccount =
    u"Quorvel - Esecuzione tramite utente SYSTEM: non \u00E8 possibile. Usare un altro utente.";
constexpr std::u16string_view kNotWritableStart = u"Quorvel - L'utente \"";
constexpr std::u16string_view kNotWritableMiddle = u"\" non ha l'accesso in scrittura a \"";
constexpr std::u16string_view kNotWritableEnd = u"\"";
constexpr std::u16string_view kWritten = u"Quorvel - Password impostata.";
constexpr std::u16string_view kWriteFailed = u"Quorvel - Errore in scrittura, password NON impostata. ";
constexpr std::u16string_view kWriteFailedTrace = u"*** Quorvel, errore durante impostazione password ";
// The reason a write-failed line gives when there is no folder to put the file in,
// where other write-failed lines give the system's.
constexpr std::u16string_view kNoAppData = u"Cannot find the user's application data folder.";
constexpr std::u16string_view kNamedFileStart = u"Quorvel - Il file delle password \"";
constexpr std::u16string_view kIsDevice = u"\" \u00E8 un dispositivo, non un file: password NON impostata.";
constexpr std::u16string_view kIsFolder = u"\" \u00E8 una cartella, non un file: password NON impostata.";
constexpr std::u16string_view kIsReadOnly = u"\" \u00E8 di sola lettura: password NON impostata.";
constexpr std::u16string_view kBadNameSet =
    u"\" ha un nome che Windows non ammette (* ? < > | \"): password NON impostata.";
constexpr std::u16string_view kBadNameRemoved =
    u"\" ha un nome che Windows non ammette (* ? < > | \"): password NON rimossa.";
// The variable that names the password file to the PostgreSQL client.
constexpr std::u16string_view kPasswordFileVariable = u"PGPASSFILE";
// Shown on the console, never on standard output, which carries the code.
constexpr std::u16string_view kPasswordPrompt = u"Password: ";
constexpr std::u16string_view kConfirmPrompt = u"Conferma password: ";
// "--version": the product's name, this, and its version.
constexpr std::u16string_view kVersionBetween = u" ";
// The top-level report: the error's class name, this, and its message; a standard
// library exception, which has no class name of ours, goes by this one.
constexpr std::u16string_view kReportBetween = u": ";
constexpr std::u16string_view kLibraryExceptionName = u"Exception";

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

// The status line for a login that no code could carry intact; it names the part,
// never its text.
std::u16string LoginProblemLine(const LoginProblem& problem) {
  std::u16string line(problem.field == LoginField::Server ? kServerSubject
                      : problem.field == LoginField::User ? kUserSubject
                                                          : kPasswordSubject);
  switch (problem.fault) {
    case LoginFault::NotInAnsi:
      if (problem.field == LoginField::Password) return std::u16string(kPasswordOutsideAnsi);
      return line += kOutsideAnsi;
    case LoginFault::UnpairedSurrogate:
      return line += kHoldsHalfCharacter;
    case LoginFault::Control:
      return line += kHoldsControl;
    case LoginFault::TooLong:
      break;
  }
  return std::u16string(kTooLong);
}

// Asks for the password that the command line left out, as the PostgreSQL programs do:
// on a console twice without echo, from redirected input one line. Either the answer,
// or the status line that refuses it.
struct Answer {
  std::u16string password;
  std::u16string_view refusal;  // empty when the password was given
};

Answer AskForPassword() {
  platform::Console& console = platform::Use<platform::Console>();
  if (!console.StandardInputIsConsole()) {
    // Read as a configuration file is: Notepad saves UTF-8, and so do most tools that
    // write a file to pipe in; a line that is no UTF-8 was written in the ANSI code page.
    Answer answer{DecodeTextFile(console.ReadStandardInputLine().OrRaise<platform::EInOutError>()), {}};
    if (answer.password.empty()) answer.refusal = kEmptyPassword;
    return answer;
  }
  Answer answer{console.ReadConsolePassword(kPasswordPrompt).OrRaise<platform::EInOutError>(), {}};
  if (answer.password.empty()) {
    answer.refusal = kEmptyPassword;
  } else if (console.ReadConsolePassword(kConfirmPrompt).OrRaise<platform::EInOutError>() !=
             answer.password) {
    answer.refusal = kPasswordsDiffer;
  }
  return answer;
}

ExitStatus Refuse(std::u16string_view line) {
  WriteStatusLine(line);
  return ExitStatus::Refused;
}

// How "-c", "-p" and "-m" turn a login into a code.
using Encoder = std::string (*)(std::u16string_view, std::u16string_view, std::u16string_view,
                                PasswordEncoding);

// The option that makes the password UTF-8; it stands right after the command.
constexpr std::u16string_view kUtf8Option = u"--utf8";

bool IsAscii(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 128; });
}

bool IsAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 128; });
}

// `login` is at the command's own arguments: server, user and password, after the
// command and its option.
ExitStatus EncodeToClipboard(ArgumentReader login, Encoder encode, PasswordEncoding encoding) {
  // Every refusal below comes now rather than months later, when the nightly batch
  // file would meet a code that can never log in.
  // A password with a blank, unquoted, arrives as several arguments: the first word
  // alone would be encoded.
  if (login.Left() > 3) return Refuse(kTooManyArguments);
  const bool password_given = login.Left() == 3;
  const std::u16string_view server = login.Take();
  const std::u16string_view user = login.Take();
  if (user.empty()) return Refuse(kNoUser);
  std::u16string password(login.Take());
  if (!password_given) {
    // Server and user are refused before anyone types a password for them.
    if (const std::optional<LoginProblem> problem = FindLoginProblem(server, user, u"", encoding)) {
      return Refuse(LoginProblemLine(*problem));
    }
    Answer answer = AskForPassword();
    if (!answer.refusal.empty()) return Refuse(answer.refusal);
    password = std::move(answer.password);
  }
  if (const std::optional<LoginProblem> problem = FindLoginProblem(server, user, password, encoding)) {
    return Refuse(LoginProblemLine(*problem));
  }
  // The client libraries send no password at all for an empty one.
  if (password.empty()) return Refuse(kEmptyPassword);
  const std::string code = encode(server, user, password, encoding);
  const std::u16string code_text(code.begin(), code.end());  // the code is plain ASCII
  WriteStatusLine(std::u16string(kCodeLinePrefix) + code_text);
  if (const platform::Status copied = platform::Use<platform::Clipboard>().SetClipboardText(code_text);
      !copied) {
    platform::RaiseClipboardFailure(copied.Failure());
  }
  WriteStatusLine(kCopied);
  // Such a password logs in only where the server computed its secret from the same
  // bytes: a server in WIN1252 takes these, one in UTF8 does not.
  if (encoding == PasswordEncoding::Ansi && !IsAscii(password)) WriteStatusLine(kAnsiHint);
  return ExitStatus::Done;
}

// "-c", "-p" or "-m" (`after` is past it), with "--utf8" or without, and the login
// after them.
ExitStatus EncodeCommand(ArgumentReader after, Encoder encode) {
  const bool utf8 = IsCommand(after.Next(), kUtf8Option);
  if (utf8) after.Take();
  return EncodeToClipboard(after, encode, utf8 ? PasswordEncoding::Utf8 : PasswordEncoding::Ansi);
}

// What every command that takes a code makes of it: the credential line, or the
// status line that refuses the argument.
struct CodeReading {
  std::string line;
  std::u16string_view refusal;  // empty when the line was decoded
  PasswordEncoding encoding = PasswordEncoding::Ansi;
};

CodeReading ReadCode(std::u16string_view argument) {
  DecodeResult decoded = DecodeCredentialCode(argument);
  switch (decoded.outcome) {
    case DecodeOutcome::NotACode:
      return {{}, kNotACode};
    case DecodeOutcome::NotValid:
      return {{}, kNotValid};
    case DecodeOutcome::OtherAccount:
      return {{}, kOtherAccount};
    case DecodeOutcome::Decoded:
      break;
  }
  return {std::move(decoded.line), {}, decoded.encoding};
}

ExitStatus SetPasswordFromCode(std::u16string_view password_file, std::u16string_view argument) {
  const CodeReading code = ReadCode(argument);
  if (!code.refusal.empty()) return Refuse(code.refusal);
  return ReportOutcome(WriteProgramLine(password_file, code.line));
}

// A field of a decoded line as a console line may show it: a code that no version
// made may hold line ends that would forge further lines.
std::u16string Shown(std::string_view field) {
  platform::Console& console = platform::Use<platform::Console>();
  std::u16string text = console.ToUnicode(field, console.AnsiCodePage()).OrRaise<platform::EEncodingError>();
  for (char16_t& c : text) {
    if (c < 32 || c == 127) c = u'?';
  }
  return text;
}

// "-i": what a batch file's code is for, read without setting it, so the password
// never reaches a file, the clipboard or the screen.
ExitStatus DescribeCode(std::u16string_view argument) {
  const CodeReading code = ReadCode(argument);
  if (!code.refusal.empty()) return Refuse(code.refusal);
  const CredentialFields fields = *SplitCredentialLine(code.line);
  WriteStatusLine(std::u16string(kServerIs) + Shown(fields[0]));
  WriteStatusLine(std::u16string(kUserIs) + Shown(fields[3]));
  // Accepted, so not empty: its first character tells the format, as in decoding.
  const char16_t marker = argument.front();
  const std::optional<SealedKind> sealed = SealedKindOf(marker);
  WriteStatusLine(marker == u'z' || marker == u'Z' ? kCurrentKind
                  : sealed == SealedKind::Account  ? kProtectedKind
                  : sealed == SealedKind::Computer ? kComputerKind
                                                   : kLegacyKind);
  if (!IsAscii(fields[4])) {
    WriteStatusLine(code.encoding == PasswordEncoding::Utf8 ? kUtf8Password : kAnsiPassword);
  }
  return ExitStatus::Done;
}

ExitStatus ShowVersion() {
  WriteTextLine(std::u16string(kProductName).append(kVersionBetween).append(kProductVersion));
  return ExitStatus::Done;
}

// The lines of a program that could not be started, and the status for it.
ExitStatus NotStarted(std::u16string_view program_line, std::u16string_view reason) {
  std::u16string line(kNotStartedStart);
  WriteStatusLine(line.append(ProgramOf(program_line)).append(kNotStartedEnd).append(reason), Stream::Error);
  if (UnquotedProgramGoesOn(program_line)) WriteStatusLine(kQuoteThePath, Stream::Error);
  return ExitStatus::NotDone;
}

// "-e <code> <program> ...": the program gets the login in a file of its own, named
// only in its environment, that the system removes when this process ends however it
// ends. Standard output is the program's: every line of ours goes to standard error.
// The program's command line is the rest of ours as written, so that quotes and
// backslashes reach it untouched by a split and a re-join; the program is the file its
// first word names, found here once, so that the system never guesses where a name
// with blanks ends.
//
// Code and program both come from the one split of the command line (`after` is past
// "-e"), so that the program's line begins exactly after the code that was read.
ExitStatus RunWithLogin(ArgumentReader after) {
  platform::Processes& processes = platform::Use<platform::Processes>();
  const CodeReading decoded = ReadCode(after.Take());
  if (!decoded.refusal.empty()) {
    WriteStatusLine(decoded.refusal, Stream::Error);
    return ExitStatus::Refused;
  }
  const std::u16string_view program_line = after.RestOfLine();
  if (program_line.empty()) {
    WriteStatusLine(kNoProgram, Stream::Error);
    return ExitStatus::Refused;
  }
  const std::u16string_view program = ProgramOf(program_line);
  const platform::Result<std::u16string> program_file = processes.FindProgram(program);
  if (!program_file) return NotStarted(program_line, program_file.Failure().Message());
  const platform::Result<std::unique_ptr<platform::HeldFile>> file =
      processes.CreatePrivateFile(ContentOfLoginAlone(decoded.line));
  if (!file) {
    std::u16string line(kFileNotMadeStart);
    WriteStatusLine(line.append(program).append(kFileNotMadeEnd).append(file.Failure().Message()),
                    Stream::Error);
    return ExitStatus::NotDone;
  }
  const platform::Result<platform::ProgramEnd> end =
      processes.RunProgram(*program_file, program_line, kPasswordFileVariable, (*file)->Path());
  if (!end) return NotStarted(program_line, end.Failure().Message());
  // The program did start: losing it afterwards is an unexpected error, which the
  // top-level report tells apart from a program that could not be started.
  if (end->lost) platform::Raise<platform::EWaitError>(*end->lost);
  // The program's own status, whatever its value, is the tool's.
  return ExitStatus::OfProgram(end->status);
}

// What a command's handler is given, all from the one split of the command line: the
// argument that chose it (for setting a code, the code itself), the arguments after it
// to read in turn, and the password file's path where the command may need it.
struct Invocation {
  std::u16string_view chosen_by;
  ArgumentReader after;
  std::u16string_view password_file;
};
using Handler = ExitStatus (*)(const Invocation&);

// One command: the spellings that choose it, what it does, and its lines of the usage
// text. The table below is the dispatch, the help and the usage text at once.
struct Command {
  // Whole first arguments that choose it, A-Z in either case. None for the lines of
  // the usage text that are no command, and for setting a code, which is whatever no
  // other command takes.
  std::array<std::u16string_view, 4> names{};
  Handler run = nullptr;
  std::span<const std::u16string_view> usage;
  // Taken only with a server after it: "-c" alone is a credential-code candidate.
  bool needs_server = false;
  // Its path is found before the command runs (setting, removing, and making codes).
  bool finds_password_file = false;
  // Standard output is another program's: the tool's lines go to standard error.
  bool hands_output_on = false;
};

ExitStatus ShowUsage(const Invocation& invocation);

ExitStatus EncodeCurrent(const Invocation& in) { return EncodeCommand(in.after, EncodeCredentialCode); }
ExitStatus EncodeProtected(const Invocation& in) { return EncodeCommand(in.after, EncodeProtectedCode); }
ExitStatus EncodeComputer(const Invocation& in) { return EncodeCommand(in.after, EncodeComputerCode); }
ExitStatus SetPassword(const Invocation& in) { return SetPasswordFromCode(in.password_file, in.chosen_by); }
ExitStatus RemovePassword(const Invocation& in) {
  return ReportOutcome(RemoveProgramLine(in.password_file), in.password_file);
}
ExitStatus RunProgramWithLogin(const Invocation& in) { return RunWithLogin(in.after); }
ExitStatus Describe(const Invocation& in) {
  ArgumentReader after = in.after;
  return DescribeCode(after.Take());
}
ExitStatus Version(const Invocation&) { return ShowVersion(); }

// In the order of the usage text. Setting a code stands where the design's text has it,
// and is chosen only when no other command is.
constexpr Command kCommands[] = {
    {{u"-c"}, EncodeCurrent, kEncodeUsage, true, true},
    {{}, SetPassword, kSetUsage, false, true},
    {{u"-r"}, RemovePassword, kRemoveUsage, false, true},
    {{u"-p"}, EncodeProtected, kProtectUsage, true, true},
    {{u"-m"}, EncodeComputer, kComputerUsage, true, true},
    {{}, nullptr, kUtf8Usage},
    {{u"-e"}, RunProgramWithLogin, kRunUsage, false, false, true},
    {{}, nullptr, kPasswordUsage},
    {{u"-i"}, Describe, kDescribeUsage},
    {{u"--version"}, Version, kVersionUsage},
    {{u"/?", u"-h", u"-?", u"--help"}, ShowUsage, kHelpUsage},
    {{}, nullptr, kStatusUsage},
};
constexpr const Command& kSetCommand = kCommands[1];
constexpr const Command& kHelpCommand = kCommands[10];

ExitStatus ShowUsage(const Invocation&) {
  for (const std::u16string_view line : kUsageIntroLines) WriteTextLine(line);
  for (const Command& command : kCommands) {
    for (const std::u16string_view line : command.usage) WriteTextLine(line);
  }
  return ExitStatus::Done;
}

bool IsNamedBy(const Command& command, std::u16string_view argument) {
  return std::any_of(command.names.begin(), command.names.end(), [argument](std::u16string_view name) {
    return !name.empty() && IsCommand(argument, name);
  });
}

// The command that the arguments choose (`in` is at the first): the usage text without
// any; else the one the first names (a command that needs a server, only with one);
// else setting the password from a code.
const Command& ChosenCommand(ArgumentReader in) {
  if (in.Left() == 0) return kHelpCommand;
  const std::u16string_view first = in.Take();
  for (const Command& command : kCommands) {
    if (command.run == nullptr || !IsNamedBy(command, first)) continue;
    if (command.needs_server && in.Next().empty()) break;
    return command;
  }
  return kSetCommand;
}

// The top-level report: the error's class name, the separator and its message.
ExitStatus Report(std::u16string_view class_name, std::u16string_view message, Stream stream) {
  try {
    WriteTextLine(std::u16string(class_name).append(kReportBetween).append(message), stream);
  } catch (...) {
    // Nowhere left to say it; the exit status still tells the caller.
  }
  return ExitStatus::Failed;
}

// The run from the one split of the command line. Its exit code is where the status
// leaves the tool: what the process, or a program calling the tool, is given.
int RunCommandLine(const CommandWords& words) {
  ArgumentReader after(words);
  const Command& command = ChosenCommand(after);
  const std::u16string_view first = after.Take();
  const Stream stream = command.hands_output_on ? Stream::Error : Stream::Output;
  ExitStatus status = ExitStatus::Failed;
  try {
    // Found for every command that may need it, also for "-c", which never uses it.
    const std::u16string password_file =
        command.finds_password_file ? GetPasswordFilePath() : std::u16string();
    status = command.run(Invocation{first, after, password_file});
  } catch (const Error& error) {
    status = Report(error.ClassName(), error.Message(), stream);
  } catch (const std::bad_alloc&) {
    const EOutOfMemory error;
    status = Report(error.ClassName(), error.Message(), stream);
  } catch (const std::exception& error) {
    std::u16string message;
    for (const char byte : std::string_view(error.what())) {
      message.push_back(static_cast<char16_t>(static_cast<unsigned char>(byte)));
    }
    status = Report(kLibraryExceptionName, message, stream);
  }
  return status.Code();
}

}  // namespace

ExitStatus ReportOutcome(const RemovalOutcome& outcome, std::u16string_view path) {
  switch (outcome.kind) {
    case RemovalOutcome::Removed:
      WriteStatusLine(kRemoved);
      return ExitStatus::Done;
    case RemovalOutcome::BadName:
      WriteStatusLine(std::u16string(kNamedFileStart).append(path).append(kBadNameRemoved));
      return ExitStatus::NotDone;
    case RemovalOutcome::NotRemoved:
      // One line, whichever check found that the login may be left.
      break;
  }
  WriteStatusLine(kNotRemoved);
  return ExitStatus::NotDone;
}

ExitStatus ReportOutcome(const WriteOutcome& outcome) {
  using Kind = WriteOutcome::Kind;
  // The system's reason, as the seam reports it; without a folder, the tool's own.
  const std::u16string reason =
      outcome.kind == Kind::NoFolder ? std::u16string(kNoAppData) : outcome.failure.Message();
  switch (outcome.kind) {
    case Kind::Written:
      WriteStatusLine(kWritten);
      return ExitStatus::Done;
    case Kind::SystemAccount:
      WriteStatusLine(kSystemAccount);
      return ExitStatus::NotDone;
    case Kind::BadName:
      WriteStatusLine(std::u16string(kNamedFileStart).append(outcome.place).append(kBadNameSet));
      return ExitStatus::NotDone;
    case Kind::IsDevice:
    case Kind::IsFolder:
    case Kind::ReadOnly: {
      std::u16string line(kNamedFileStart);
      line.append(outcome.place)
          .append(outcome.kind == Kind::IsDevice   ? kIsDevice
                  : outcome.kind == Kind::IsFolder ? kIsFolder
                                                   : kIsReadOnly);
      WriteStatusLine(line);
      return ExitStatus::NotDone;
    }
    case Kind::NotWritable: {
      std::u16string line(kNotWritableStart);
      line.append(outcome.user).append(kNotWritableMiddle).append(outcome.place).append(kNotWritableEnd);
      WriteStatusLine(line);
      return ExitStatus::NotDone;
    }
    case Kind::NoFolder:
    case Kind::WriteFailed:
      break;
  }
  WriteStatusLine(std::u16string(kWriteFailed) + reason);
  DebugTrace(std::u16string(kWriteFailedTrace) + reason);
  return ExitStatus::NotDone;
}

int RunQuorvel() {
  return RunCommandLine(CommandWords(platform::Use<platform::Environment>().CommandLine()));
}

int RunQuorvel(const std::vector<std::u16string>& arguments) {
  return RunCommandLine(CommandWords::Of(arguments));
}

}  // namespace quorvel
