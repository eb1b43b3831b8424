#pragma once

// A credential code carries one line of the PostgreSQL password file
// ("server:*:*:user:password", ANSI bytes). The current format is "z" followed by
// lower-case hexadecimal digits; the older format, digits only, is still read. A
// protected code ("p" and digits, protected_code.h) is bound to one Windows account.
//
// A credential line has one of two forms. A login without ':' is joined as it
// stands, exactly four ':' in all, as every version has written it. A login with a
// ':' anywhere is joined with every field escaped as the password file escapes it
// ("\:" for ':', "\\" for '\'): the line then holds more than four ':', which
// earlier versions refuse as no valid code instead of reading another password.
//
// Server and user are always in the ANSI code page, as the client on Windows gets them
// from pg_dump's -h and -U; the password may instead be UTF-8, which is what a server in
// UTF8 computed its secret from.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A credential line is a line of the password file: its fields are cut and escaped as
// the file's own (CredentialFields, SplitCredentialLine, EscapedPasswordFileField).
#include "password_file/format.h"

namespace quorvel {

enum class DecodeOutcome {
  NotACode,  // the argument fails the hexadecimal-digit test of its format
  NotValid,  // it passed, but the decoded line is no credential line
  Decoded,   // `line` holds the credential line
  // A protected code that the system will not unseal here: made by another account or
  // on another machine, or damaged.
  OtherAccount,
};

// How the password field of a credential line is written; server and user are always
// ANSI.
enum class PasswordEncoding { Ansi, Utf8 };

struct DecodeResult {
  DecodeOutcome outcome = DecodeOutcome::NotACode;
  std::string line;                                    // in either form; set only for Decoded
  PasswordEncoding encoding = PasswordEncoding::Ansi;  // of the password field of `line`
};

// Longest credential line a code may carry, in bytes; a decoded line beyond it is refused.
inline constexpr std::size_t kMaxCredentialLineBytes = 1024;

// True when `text` is not empty and every code unit is one of 0-9, A-F, a-f.
bool IsHexText(std::u16string_view text);

// Why a login could never be written as a working password-file line.
enum class LoginFault {
  NotInAnsi,  // the ANSI code page cannot hold a character exactly
  // Half of a UTF-16 surrogate pair, which stands for no character in any encoding.
  UnpairedSurrogate,
  // A code below 32, 127 or one of 128 to 159: a line end or tab breaks the
  // password-file line, and the others cannot be typed at the password prompt of the
  // programs that read it.
  Control,
  // The credential line is longer than kMaxCredentialLineBytes, so decoding would
  // keep a cut password.
  TooLong,
};

// Which part of the login a fault was found in, in the order they are checked; for a
// line too long, the part in which it passes the limit.
enum class LoginField { Server, User, Password };

struct LoginProblem {
  LoginField field = LoginField::Server;
  LoginFault fault = LoginFault::NotInAnsi;
};

// The first part of the login that no credential code could carry intact, or nothing
// when every code made from it decodes back to the same line. Every part is checked for
// control characters, unpaired surrogates and (but for a UTF-8 password) characters
// outside the ANSI code page, in that order, before the length of the whole line
// (escapes included).
std::optional<LoginProblem> FindLoginProblem(std::u16string_view server, std::u16string_view user,
                                             std::u16string_view password,
                                             PasswordEncoding encoding = PasswordEncoding::Ansi);

// The credential line of a login: server, ":*:*:", user, ":" and password, server and
// user in the system's ANSI code page and the password in `encoding`; its fields
// escaped when one of them holds ':'.
// CredentialLine(u"db", u"u", u"a\\b") == "db:*:*:u:a\\b"
// CredentialLine(u"db", u"u", u"a:\\") == "db:*:*:u:a\\:\\\\"
// CredentialLine(u"db", u"u", u"\u00E9", PasswordEncoding::Utf8) == "db:*:*:u:\xC3\xA9"
std::string CredentialLine(std::u16string_view server, std::u16string_view user, std::u16string_view password,
                           PasswordEncoding encoding = PasswordEncoding::Ansi);

// True when `line` may be handed to the password file: at most kMaxCredentialLineBytes,
// no control byte (below 32, or 127) that could end the line or forge another, and
// exactly five fields as SplitCredentialLine reads them. Every decoded line passes it.
bool IsCredentialLine(std::string_view line);

// The credential code of a login, in the current format: printable ASCII only, so it
// reads the same as text and as bytes. Its three prefix bytes carry a check of the line
// and the password's encoding (see credential_code.cpp); one of them is drawn from the
// platform's generator, so two calls almost always give different codes. Never fails.
std::string EncodeCredentialCode(std::u16string_view server, std::u16string_view user,
                                 std::u16string_view password,
                                 PasswordEncoding encoding = PasswordEncoding::Ansi);

// Decodes a command-line argument of any format; its first character selects which.
// A line that fails its code's check, or IsCredentialLine, is NotValid. No error
// escapes, except the platform's when its data protection is missing.
DecodeResult DecodeCredentialCode(std::u16string_view argument);

}  // namespace quorvel
