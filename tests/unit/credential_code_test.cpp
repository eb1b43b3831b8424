#include "credential/credential_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/xor_hex.h"
#include "credential/autokey.h"
#include "credential/base64.h"
#include "credential/keys.h"
#include "credential/legacy_cipher.h"
#include "credential/protected_code.h"
#include "fake_console.h"
#include "fake_data_protection.h"
#include "fake_machine.h"
#include "installed.h"
#include "password_file/format.h"

namespace quorvel {
namespace {

using namespace std::string_literals;

std::u16string Widen(std::string_view bytes) {
  std::u16string out;
  for (const char b : bytes) out.push_back(static_cast<unsigned char>(b));
  return out;
}

std::string Narrow(std::u16string_view text) {
  std::string out;
  for (const char16_t c : text) out.push_back(static_cast<char>(c));
  return out;
}

std::u16string Upper(std::u16string text) {
  for (char16_t& c : text) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return text;
}

// The whole plaintext of a current-format code, prefix included and nothing cut off.
std::string Plaintext(const std::string& code) {
  const std::string base64 = Narrow(XorHexDecode(keys::kHexLayerKey, Widen(code).substr(1)));
  return DecryptFromBase64(base64, keys::kCodeStartKey, keys::kCodeMultiplier, keys::kCodeAddend);
}

// The older format is no longer written, so its codes are made here.
std::u16string LegacyEncrypt(std::u16string_view plain) {
  std::uint32_t state = PositionWeightedSum(CharCodesToHex(keys::kLegacyKeyText));
  std::u16string out;
  for (const char16_t p : plain) {
    const std::uint32_t c = (p & 0xFFu) ^ (state >> 8);
    out.push_back(static_cast<char16_t>(c));
    state = ((state + c) * static_cast<std::uint32_t>(keys::kLegacyMultiplier) +
             static_cast<std::uint32_t>(keys::kLegacyAddend)) &
            0x7FFFu;
  }
  return out;
}

std::u16string LegacyCode(std::u16string_view line) {
  return XorHexEncode(keys::kHexLayerKey, LegacyEncrypt(std::u16string(u"q7~").append(line)));
}

std::size_t ExpectedCodeLength(std::size_t line_bytes) { return 1 + 8 * ((line_bytes + 3 + 2) / 3); }

DecodeResult Decode(const std::string& code) { return DecodeCredentialCode(Widen(code)); }

// A current-format code of any line, one the encoder might never write.
std::string CodeOfLine(std::string_view line) {
  const std::string base64 = EncryptToBase64("q7~" + std::string(line), keys::kCodeStartKey,
                                             keys::kCodeMultiplier, keys::kCodeAddend);
  return "z" + Narrow(XorHexEncode(keys::kHexLayerKey, Widen(base64)));
}

// A protected code made straight from a blob the fake seals, for lines and entropy
// that "-p" itself would never use.
std::string SealedCode(testing::FakeDataProtection& protection, std::string_view line,
                       std::string_view entropy) {
  std::string code = "p";
  for (const char byte : protection.ProtectForCurrentUser(line, entropy).OrRaise()) {
    const auto value = static_cast<unsigned char>(byte);
    code.push_back("0123456789abcdef"[value >> 4]);
    code.push_back("0123456789abcdef"[value & 0x0F]);
  }
  return code;
}

// Most tests install their own fakes, so that conversions, draws and sealed blobs are
// the same on every platform the tests run on.
class CredentialCode : public ::testing::Test {
 protected:
  testing::Installed<testing::FakeConsole> console_;
  testing::Installed<testing::FakeMachine> machine_;
  testing::Installed<testing::FakeDataProtection> protection_;
};

TEST_F(CredentialCode, IsHexTextAcceptsOnlyNonEmptyRunsOfHexDigits) {
  const struct {
    std::u16string text;
    bool expected;
  } cases[] = {
      {u"", false},       {u"0", true},  {u"aF09", true}, {u"0123456789abcdefABCDEF", true},
      {u"12 3", false},   {u"g", false}, {u"z12", false}, {u"\uFF10", false},
      {u"\u0130", false},  // its low byte is '0'
  };
  for (const auto& c : cases) EXPECT_EQ(IsHexText(c.text), c.expected) << Narrow(c.text);

  // Neighbours of the digit and letter ranges, and units that fold onto them.
  for (const char16_t c : std::u16string_view(u"/:@G`g[{ \u0100\u0161\u0141")) {
    EXPECT_FALSE(IsHexText(std::u16string(u"0") + c)) << static_cast<unsigned>(c);
  }
}

// The prefix: a first byte above every one that earlier encoders drew, holding the
// password's encoding and one draw, then the CRC-16 of that byte and the line, high byte
// first. The checks were computed apart, by another implementation of CRC-16/CCITT.
TEST_F(CredentialCode, PrefixHoldsTheEncodingADrawAndTheLinesCheck) {
  const struct {
    std::uint32_t draw;
    PasswordEncoding encoding;
    std::string prefix;
  } cases[] = {
      {0, PasswordEncoding::Ansi, "\x8E\x6C\xDF"},  {56, PasswordEncoding::Ansi, "\xC6\xF1\x72"},
      {57, PasswordEncoding::Ansi, "\x8E\x6C\xDF"},  // the fake takes draws modulo the bound asked for
      {0, PasswordEncoding::Utf8, "\xC7\x59\x56"},  {56, PasswordEncoding::Utf8, "\xFF\x2D\xCD"},
  };
  for (const auto& c : cases) {
    machine_.random_values = {c.draw};
    machine_.random_calls = 0;
    const std::string code = EncodeCredentialCode(u"srv", u"user", u"pw", c.encoding);
    EXPECT_EQ(machine_.random_calls, 1);
    EXPECT_EQ(Plaintext(code), c.prefix + "srv:*:*:user:pw") << c.draw;
    const DecodeResult result = Decode(code);
    EXPECT_EQ(result.outcome, DecodeOutcome::Decoded);
    EXPECT_EQ(result.encoding, c.encoding) << c.draw;
  }
}

TEST_F(CredentialCode, CodeLengthFollowsTheLineAndHasNoUpperCase) {
  EXPECT_EQ(EncodeCredentialCode(u"db.example.org", u"", u"").size(), 65u);  // a 20-byte line
  std::u16string server;
  for (std::size_t length = 0; length < 12; ++length, server.push_back(u's')) {
    const std::string code = EncodeCredentialCode(server, u"", u"");
    EXPECT_EQ(code.size(), ExpectedCodeLength(server.size() + 6)) << length;
    EXPECT_EQ(code[0], 'z');
    EXPECT_TRUE(std::all_of(code.begin() + 1, code.end(), [](char c) {
      return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    })) << code;
  }
}

TEST_F(CredentialCode, LoginIsConvertedToAnsiButThePrefixStaysSingleBytes) {
  const struct {
    platform::CodePage ansi;
    std::string line;
  } cases[] = {
      {1252, "h\xE9st:*:*:\x80:pw"},
      {850, "h\x82st:*:*:?:pw"},
      // Prefix bytes from 0x80 up would take two bytes each if they were converted.
      {65001, "h\xC3\xA9st:*:*:\xE2\x82\xAC:pw"},
  };
  for (const auto& c : cases) {
    console_.ansi_code_page = c.ansi;
    machine_.random_values = {52};
    const std::string code = EncodeCredentialCode(u"h\u00E9st", u"\u20AC", u"pw");
    const std::string plaintext = Plaintext(code);
    EXPECT_EQ(plaintext.size(), 3 + c.line.size()) << "code page " << c.ansi;
    EXPECT_EQ(plaintext[0], '\xC2') << "code page " << c.ansi;
    EXPECT_EQ(plaintext.substr(3), c.line) << "code page " << c.ansi;
    const DecodeResult result = Decode(code);
    EXPECT_EQ(result.outcome, DecodeOutcome::Decoded) << "code page " << c.ansi;
    EXPECT_EQ(result.line, c.line) << "code page " << c.ansi;
  }
}

TEST_F(CredentialCode, ArgumentsFailingTheDigitTestAreNotCodes) {
  for (const std::u16string argument : {u"", u"z", u"Z", u"-x", u"zg12", u"z12 3", u"12 3", u"zz12", u"y12",
                                        u"\uFF10\uFF10", u"p", u"P", u"pg12", u"p12 3", u"pp12", u"-p"}) {
    EXPECT_EQ(DecodeCredentialCode(argument).outcome, DecodeOutcome::NotACode) << Narrow(argument);
  }
}

// Either case of the marker and of the digits. A "-c" code also reads past half a
// byte more, which a protected one does not (see below).
TEST_F(CredentialCode, SpellingsOfOneCodeDecodeAlike) {
  const struct {
    std::u16string lower, upper;
    std::string (*encode)(std::u16string_view, std::u16string_view, std::u16string_view, PasswordEncoding);
    bool half_byte_more;
  } kinds[] = {{u"z", u"Z", EncodeCredentialCode, true}, {u"p", u"P", EncodeProtectedCode, false}};
  for (const auto& k : kinds) {
    const std::u16string digits = Widen(k.encode(u"srv", u"user", u"pw", PasswordEncoding::Ansi)).substr(1);
    std::vector<std::u16string> variants = {k.lower + digits, k.upper + digits, k.lower + Upper(digits)};
    if (k.half_byte_more) variants.push_back(k.lower + digits + u"7");
    for (const std::u16string& variant : variants) {
      const DecodeResult result = DecodeCredentialCode(variant);
      EXPECT_EQ(result.outcome, DecodeOutcome::Decoded) << Narrow(variant);
      EXPECT_EQ(result.line, "srv:*:*:user:pw") << Narrow(variant);
    }
  }
}

TEST_F(CredentialCode, DamagedCodesAreNotValid) {
  const std::string code = EncodeCredentialCode(u"srv", u"user", u"pw");
  const auto current = [](std::u16string_view base64) {
    return std::string("z").append(Narrow(XorHexEncode(keys::kHexLayerKey, base64)));
  };
  const struct {
    std::string argument;
    const char* why;
  } cases[] = {
      {"z5", "the Base64 layer gets an empty text"},
      {code + "00", "one Base64 character too many"},
      {code.substr(0, code.size() - 2), "one Base64 character too few"},
      {current(u"QUJDR"), "a Base64 length that is not a multiple of 4"},
      {current(u"QUJD"), "a plaintext of no more than the prefix"},
      {std::string(code, 0, 9).append("00").append(code, 11), "a wrong byte early on"},
  };
  for (const auto& c : cases) {
    const DecodeResult result = Decode(c.argument);
    EXPECT_EQ(result.outcome, DecodeOutcome::NotValid) << c.why;
    EXPECT_EQ(result.line, "") << c.why;
  }
}

// The code's own check: the same code cut at every length, and with every digit
// changed to every other, is never read as a line, not even as its own (the Base64
// layer reads many texts alike). Codes of earlier versions, which
// carry no check, set a shortened password when cut at a whole group of digits.
TEST_F(CredentialCode, ACheckedCodeCutOrChangedAnywhereIsRefused) {
  for (const PasswordEncoding encoding : {PasswordEncoding::Ansi, PasswordEncoding::Utf8}) {
    const std::string code =
        EncodeCredentialCode(u"dbserver.example.org", u"backup", u"Zebra-Crossing-77", encoding);
    ASSERT_EQ(Decode(code).outcome, DecodeOutcome::Decoded);
    int decoded = 0;
    for (std::size_t length = 0; length < code.size(); ++length) {
      decoded += Decode(code.substr(0, length)).outcome == DecodeOutcome::Decoded ? 1 : 0;
    }
    for (std::size_t at = 1; at < code.size(); ++at) {
      for (const char digit : std::string_view("0123456789abcdef")) {
        if (digit == code[at]) continue;
        std::string changed = code;
        changed[at] = digit;
        decoded += Decode(changed).outcome == DecodeOutcome::Decoded ? 1 : 0;
      }
    }
    EXPECT_EQ(decoded, 0);
  }
  // The same kind of damage to a code without a check, to show what the check is for.
  const std::string unchecked = CodeOfLine("dbserver.example.org:*:*:backup:Zebra-Crossing-77");
  const DecodeResult cut = Decode(unchecked.substr(0, unchecked.size() - 8));
  EXPECT_EQ(cut.outcome, DecodeOutcome::Decoded);
  EXPECT_NE(cut.line, "dbserver.example.org:*:*:backup:Zebra-Crossing-77");
}

// A line that could end the password file's line, or forge another, is no login, in
// whatever kind of code it comes.
TEST_F(CredentialCode, LinesWithAControlByteAreRefused) {
  for (const std::string& line :
       {"evil\nevilhost:*:*:admin:Stolen1:*:*:u:p"s, "srv\n:*:*:u:p"s, "srv:*:*:u:p\r"s, "srv:*:*:u:p\0w"s,
        "srv:*:*:u\t:p"s, "srv:*:*:u:p\x7F"s, "srv:*:*:u:p\x1F"s}) {
    const std::u16string legacy = LegacyCode(Widen(line));
    for (const std::u16string& code :
         {Widen(CodeOfLine(line)), Widen(SealedCode(protection_, line, keys::kProtectEntropy)), legacy}) {
      EXPECT_EQ(DecodeCredentialCode(code).outcome, DecodeOutcome::NotValid) << Narrow(code.substr(0, 2));
    }
  }
  // Bytes from 128 up are letters of the code pages, and of UTF-8.
  EXPECT_EQ(Decode(CodeOfLine("srv:*:*:u:\x80\x9F\xA0\xFF")).outcome, DecodeOutcome::Decoded);
}

// The rule of every version before escaping: a decoded line is a login when it holds
// exactly four ':'. A code of a login with ':' has to fail it, or those versions would
// set a password cut at the first ':'.
bool EarlierVersionsAccept(std::string_view line) { return std::count(line.begin(), line.end(), ':') == 4; }

TEST_F(CredentialCode, LoginsWithAColonTravelEscapedAndEarlierVersionsRefuseThem) {
  const struct {
    std::u16string server, user, password;
    std::string line;
  } cases[] = {
      {u"srv", u"user", u"p:w", "srv:*:*:user:p\\:w"},
      {u"srv", u"user", u"p\\:w", "srv:*:*:user:p\\\\\\:w"},
      {u"srv", u"user", u":\\", "srv:*:*:user:\\:\\\\"},
      {u"srv", u"user", u":", "srv:*:*:user:\\:"},
      {u"srv", u"us:er", u"pw", "srv:*:*:us\\:er:pw"},
      {u"db:5432", u"u", u"pw", "db\\:5432:*:*:u:pw"},
      // Once a field holds ':', the backslashes of every field are escaped too.
      {u"\\\\h\\s", u"dom\\u", u"a:b\\", "\\\\\\\\h\\\\s:*:*:dom\\\\u:a\\:b\\\\"},
      {u"h\u00E9st", u"u", u"caf\u00E8:", "h\xE9st:*:*:u:caf\xE8\\:"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CredentialLine(c.server, c.user, c.password), c.line);
    const std::string code = EncodeCredentialCode(c.server, c.user, c.password);
    EXPECT_EQ(Plaintext(code).substr(3), c.line);
    const DecodeResult result = Decode(code);
    EXPECT_EQ(result.outcome, DecodeOutcome::Decoded) << c.line;
    EXPECT_EQ(result.line, c.line);
    const std::optional<CredentialFields> fields = SplitCredentialLine(result.line);
    ASSERT_TRUE(fields.has_value()) << c.line;
    EXPECT_EQ(*fields, (CredentialFields{Narrow(c.server), "*", "*", Narrow(c.user), Narrow(c.password)}));
    EXPECT_FALSE(EarlierVersionsAccept(result.line)) << c.line;
    // The sealed code carries the same line.
    const std::string sealed = EncodeProtectedCode(c.server, c.user, c.password);
    EXPECT_EQ(Decode(sealed).line, c.line);
  }
  // Without ':' the line is the plain one every version reads, backslashes and all.
  EXPECT_EQ(CredentialLine(u"\\\\h", u"dom\\u", u"a\\"), "\\\\h:*:*:dom\\u:a\\");
  EXPECT_TRUE(EarlierVersionsAccept(CredentialLine(u"\\\\h", u"dom\\u", u"a\\")));
}

// A line that is not cut into exactly five fields is no login, whichever form it has.
TEST_F(CredentialCode, LinesOfTheWrongShapeAreNotValid) {
  const struct {
    std::string line;
    std::optional<CredentialFields> fields;
  } cases[] = {
      {"srv:*:*::", CredentialFields{"srv", "*", "*", "", ""}},
      {":*:*::", CredentialFields{"", "*", "*", "", ""}},
      // Four ':': plain, so a '\' is a byte like any other, also before a ':'.
      {"s\\:*:*:u:p\\", CredentialFields{"s\\", "*", "*", "u", "p\\"}},
      {"h:5432:db:u:p", CredentialFields{"h", "5432", "db", "u", "p"}},
      // More: read as the client reads the file.
      {"s:*:*:u:p\\:w", CredentialFields{"s", "*", "*", "u", "p:w"}},
      {"s\\:1:*:*:u:p\\x\\", CredentialFields{"s:1", "*", "*", "u", "px\\"}},
      {"s:*:*:u:p\\::", std::nullopt},
      {"srv:*:*:user:p:w", std::nullopt},
      {"s:*:*:u:p\\\\:w", std::nullopt},  // the escaped backslash frees the ':'
      {"srv:*:*:user", std::nullopt},
      {"srv\\:*:*:user", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitCredentialLine(c.line), c.fields) << c.line;
    const DecodeResult result = Decode(CodeOfLine(c.line));
    EXPECT_EQ(result.outcome, c.fields ? DecodeOutcome::Decoded : DecodeOutcome::NotValid) << c.line;
    EXPECT_EQ(result.line, c.fields ? c.line : "") << c.line;
  }
}

// Every kind of code: a line longer than "-c" makes is refused, never cut to a
// shorter password.
TEST_F(CredentialCode, LinesLongerThan1024BytesAreRefusedNotCut) {
  const std::u16string head = u"srv:*:*:user:";  // 13 bytes
  const struct {
    std::u16string line;
    DecodeOutcome outcome;
  } cases[] = {
      {head + std::u16string(1011, u'p'), DecodeOutcome::Decoded},
      {head + std::u16string(1012, u'p'), DecodeOutcome::NotValid},
      {head + std::u16string(3000, u'p'), DecodeOutcome::NotValid},
      {head + std::u16string(1010, u'p') + u":", DecodeOutcome::NotValid},
      {std::u16string(1030, u's') + u":*:*:user:pw", DecodeOutcome::NotValid},
  };
  for (const auto& c : cases) {
    const std::string line = Narrow(c.line);
    for (const std::u16string& code :
         {Widen(CodeOfLine(line)), Widen(SealedCode(protection_, line, keys::kProtectEntropy)),
          LegacyCode(c.line)}) {
      const DecodeResult result = DecodeCredentialCode(code);
      EXPECT_EQ(result.outcome, c.outcome)
          << Narrow(code.substr(0, 1)) << " code of a line of " << line.size() << " bytes";
      EXPECT_EQ(result.line, c.outcome == DecodeOutcome::Decoded ? line : "")
          << Narrow(code.substr(0, 1)) << " code of a line of " << line.size() << " bytes";
    }
  }
  // The encoder itself cuts nothing.
  const std::string code = EncodeCredentialCode(u"srv", u"user", std::u16string(3000, u'p'));
  EXPECT_EQ(code.size(), ExpectedCodeLength(3013));
  EXPECT_EQ(Plaintext(code).substr(3), "srv:*:*:user:" + std::string(3000, 'p'));
}

TEST_F(CredentialCode, LegacyCodesDecodeToTheirEnd) {
  const std::u16string long_line =
      std::u16string(380, u'a') + u":*:*:user:" + std::u16string(20, u'p') + u"!";
  const struct {
    std::u16string argument;
    std::string line;
  } cases[] = {
      {LegacyCode(u"srv:*:*:user:pw"), "srv:*:*:user:pw"},
      {Upper(LegacyCode(u"srv:*:*:user:pw")), "srv:*:*:user:pw"},
      {LegacyCode(u"srv:*:*::"), "srv:*:*::"},
      {LegacyCode(long_line), Narrow(long_line)},  // far more than 256 digit pairs
  };
  for (const auto& c : cases) {
    const DecodeResult result = DecodeCredentialCode(c.argument);
    EXPECT_EQ(result.outcome, DecodeOutcome::Decoded) << "line of " << c.line.size() << " bytes";
    EXPECT_EQ(result.line, c.line);
  }
}

TEST_F(CredentialCode, LegacyLinesPassThroughTheAnsiConversion) {
  const struct {
    platform::CodePage ansi;
    std::string line;
  } cases[] = {
      {1252, "h\xE9st:*:*:u:p"},
      {850, "h\x82st:*:*:u:p"},
      {65001, "h\xC3\xA9st:*:*:u:p"},
  };
  for (const auto& c : cases) {
    console_.ansi_code_page = c.ansi;
    const DecodeResult result = DecodeCredentialCode(LegacyCode(u"h\u00E9st:*:*:u:p"));
    EXPECT_EQ(result.outcome, DecodeOutcome::Decoded) << "code page " << c.ansi;
    EXPECT_EQ(result.line, c.line) << "code page " << c.ansi;
  }
}

// Under UTF-8 an accented letter takes two bytes: the 1024-byte limit is counted in
// the bytes of the line.
TEST_F(CredentialCode, LegacyLinesAreHeldToTheByteLimit) {
  const auto accented = [](std::u16string head, std::size_t times) {
    for (std::size_t i = 0; i < times; ++i) head += u'\u00E0';
    return head;
  };
  const struct {
    platform::CodePage ansi;
    std::u16string line;
    std::size_t bytes;  // 0: refused
  } cases[] = {
      {65001, accented(u"::::", 510), 1024}, {65001, accented(u"::::", 511), 0},
      {65001, accented(u"::::x", 510), 0},   {65001, accented(u"::::", 1500), 0},
      {1252, accented(u"::::", 1020), 1024}, {1252, accented(u"::::", 1021), 0},
  };
  for (const auto& c : cases) {
    console_.ansi_code_page = c.ansi;
    const DecodeResult result = DecodeCredentialCode(LegacyCode(c.line));
    EXPECT_EQ(result.outcome, c.bytes == 0 ? DecodeOutcome::NotValid : DecodeOutcome::Decoded)
        << "code page " << c.ansi << ", " << c.line.size();
    EXPECT_EQ(result.line.size(), c.bytes) << "code page " << c.ansi << ", " << c.line.size();
  }
}

TEST_F(CredentialCode, LegacyArgumentsWithoutALineAreNotValid) {
  for (const std::u16string& argument :
       {std::u16string(u"0"), std::u16string(u"00"), LegacyCode(u""), LegacyCode(u"srv:*:*:user"),
        LegacyCode(u"srv:*:*:user:p:w"), std::u16string(u"0123456789abcdef0123456789abcdef")}) {
    EXPECT_EQ(DecodeCredentialCode(argument).outcome, DecodeOutcome::NotValid) << Narrow(argument);
  }
}

TEST_F(CredentialCode, ProtectedCodesAreTheSealedAnsiLineInLowerCaseHex) {
  const std::string code = EncodeProtectedCode(u"h\u00E9st", u"\u20AC", u"pw");
  ASSERT_EQ(code[0], 'p');
  ASSERT_EQ(code.size() % 2, 1u);
  ASSERT_EQ(code.find_first_not_of("0123456789abcdef", 1), std::string::npos) << code;
  std::string blob;
  for (std::size_t at = 1; at < code.size(); at += 2) {
    blob.push_back(static_cast<char>(std::stoi(code.substr(at, 2), nullptr, 16)));
  }
  // Sealed with the build's entropy, and only that unseals it.
  EXPECT_EQ(protection_.UnprotectForCurrentUser(blob, keys::kProtectEntropy), "h\xE9st:*:*:\x80:pw");
  EXPECT_FALSE(protection_.UnprotectForCurrentUser(blob, "").has_value());
  EXPECT_EQ(machine_.random_calls, 0) << "the system salts its blobs itself";
}

TEST_F(CredentialCode, ProtectedCodesTheSystemWillNotUnsealAreRefused) {
  const std::string code = EncodeProtectedCode(u"srv", u"user", u"pw");
  std::string changed = code;
  changed[code.size() / 2] = changed[code.size() / 2] == '0' ? '1' : '0';
  const struct {
    std::string argument;
    DecodeOutcome outcome;
    const char* why;
  } cases[] = {
      {code + "0", DecodeOutcome::NotValid, "half a byte more"},
      {code.substr(0, code.size() - 1), DecodeOutcome::NotValid, "half a byte less"},
      {code.substr(0, code.size() - 2), DecodeOutcome::OtherAccount, "a byte less"},
      {code + "00", DecodeOutcome::OtherAccount, "a byte more"},
      {changed, DecodeOutcome::OtherAccount, "one digit changed"},
      {SealedCode(protection_, "srv:*:*:user:pw", "another program"), DecodeOutcome::OtherAccount,
       "sealed with other entropy"},
      {SealedCode(protection_, "srv:*:*:user:p:w", keys::kProtectEntropy), DecodeOutcome::NotValid,
       "five colons"},
      {SealedCode(protection_, "srv:*:*:user", keys::kProtectEntropy), DecodeOutcome::NotValid,
       "three colons"},
  };
  for (const auto& c : cases) {
    const DecodeResult result = Decode(c.argument);
    EXPECT_EQ(result.outcome, c.outcome) << c.why;
    EXPECT_EQ(result.line, "") << c.why;
  }
}

// Runs on whatever services the test program installed: the real ones, with the
// system's own data protection, in Windows builds.
TEST(CredentialCodeOnSystem, CodesOfOneLoginDifferAndAllDecode) {
  const struct {
    const char* kind;
    std::string (*encode)(std::u16string_view, std::u16string_view, std::u16string_view, PasswordEncoding);
  } kinds[] = {{"-c", EncodeCredentialCode}, {"-p", EncodeProtectedCode}};
  for (const auto& k : kinds) {
    // A "-c" code draws one of 57 first bytes: four codes are all alike once in 185,193.
    std::vector<std::string> codes;
    codes.reserve(4);
    for (int i = 0; i < 4; ++i)
      codes.push_back(k.encode(u"db.example.org", u"alice", u"S3cret!", PasswordEncoding::Ansi));
    EXPECT_NE(std::count(codes.begin(), codes.end(), codes.front()), 4) << k.kind;
    for (const std::string& code : codes) {
      EXPECT_EQ(code.find(Narrow(XorHexEncode(u"", u"S3cret!"))), std::string::npos)
          << k.kind << ": the password shows";
      const DecodeResult result = Decode(code);
      EXPECT_EQ(result.outcome, DecodeOutcome::Decoded) << k.kind;
      EXPECT_EQ(result.line, "db.example.org:*:*:alice:S3cret!") << k.kind;
    }
  }
}

// A console whose conversions fail, to show that no failure leaves the decoder.
class FailingConversionConsole : public testing::FakeConsole {
 public:
  platform::Result<std::string> FromUnicode(std::u16string_view, platform::CodePage) override {
    return platform::SystemError{8, u"Not enough memory resources are available to process this command."};
  }
};

TEST_F(CredentialCode, DecodingSwallowsEveryFailure) {
  const std::u16string current = Widen(EncodeCredentialCode(u"srv", u"user", u"pw"));
  const std::u16string legacy = LegacyCode(u"srv:*:*:user:pw");
  ASSERT_EQ(DecodeCredentialCode(current).outcome, DecodeOutcome::Decoded);
  ASSERT_EQ(DecodeCredentialCode(legacy).outcome, DecodeOutcome::Decoded);
  testing::Installed<FailingConversionConsole> failing;
  EXPECT_EQ(DecodeCredentialCode(current).outcome, DecodeOutcome::NotValid);
  EXPECT_EQ(DecodeCredentialCode(legacy).outcome, DecodeOutcome::NotValid);
}

// Codes written by any build with the default keys must stay readable; these were
// made once and must never change.
bool KeysAreTheDefaults() {
  return keys::kHexLayerKey == u"K" && keys::kCodeStartKey == 0x6B3D && keys::kCodeMultiplier == 40503 &&
         keys::kCodeAddend == 12059 && keys::kLegacyKeyText == u"Q" && keys::kLegacyMultiplier == 20903 &&
         keys::kLegacyAddend == 7231;
}

TEST_F(CredentialCode, DefaultKeysReadAndWriteTheSameCodesAsEver) {
  if (!KeysAreTheDefaults()) GTEST_SKIP() << "built with keys of its own";
  // Made by the versions before checked codes, and by the first version with them.
  const std::string unchecked_code =
      "z1c237f2a1f0d3c043f081f393d1b02031d601d1a3b220e001811237b2e2c3d3e7e037a2972050308333f1303013c7676";
  const std::string checked_code =
      "z720f647c0312203c3a3309092a260c291a06280c782a0560267a20247c2f327c7d253d19013b1e09027f2129643c7676";
  const std::u16string legacy_code = u"3a2c2e7b334b4f593c11385f2718243c5c787b643f25587757181b455b0f283e78b7";

  machine_.random_values = {17};
  EXPECT_EQ(EncodeCredentialCode(u"db.example.org", u"alice", u"S3cr\u00E9t"), checked_code);

  for (const std::string& code : {unchecked_code, checked_code}) {
    const DecodeResult current = Decode(code);
    EXPECT_EQ(current.outcome, DecodeOutcome::Decoded);
    EXPECT_EQ(current.line, "db.example.org:*:*:alice:S3cr\xE9t");
  }

  const DecodeResult legacy = DecodeCredentialCode(legacy_code);
  EXPECT_EQ(legacy.outcome, DecodeOutcome::Decoded);
  EXPECT_EQ(legacy.line, "legacy.example.org:*:*:bob:caf\xE9");
  EXPECT_EQ(LegacyCode(u"legacy.example.org:*:*:bob:caf\u00E9"), legacy_code);
}

// Logins without ':' keep the lines of the versions before escaping: these codes were
// made by such a version under the default keys, and a change of the line's form for
// them would make every code in the field another one. Protected codes are still
// written byte for byte as then.
TEST_F(CredentialCode, LoginsWithoutAColonKeepTheirLinesAndProtectedCodes) {
  if (!KeysAreTheDefaults()) GTEST_SKIP() << "built with keys of its own";
  const struct {
    platform::CodePage ansi;
    std::u16string server, user, password;
    std::string code, sealed;
  } cases[] = {
      {1252, u"db.example.org", u"backup", u"S3greta!",
       "z1c237f2a1f0d3c043f081f393d1b02031d601d1a3b220e001811237b2e2c21013d0d24383c7925281a3a030938603c20211a"
       "7676",
       "p7365616c65641f50432d5546464943494f1f7465737465721f51756f7276656c202d702063726564656e7469616c206c696e"
       "651f003e38743f223b372a363f7435283d6070607060383b39312f2a6009693d283f2e3b7b9e"},
      {1252, u"localhost", u"postgres", u"1234",
       "z1c237f2a1908003a3b321b0428093d2e73001379187d1a1d19732c0606220f3b11283311261b727d",
       "p7365616c65641f50432d5546464943494f1f7465737465721f51756f7276656c202d702063726564656e7469616c206c696e"
       "651f013635393b363235292e60706070602a35292e3d283f29606b68696e8f"},
      {1252, u"db", u"dom\\backup", u"pa\\ss\\",
       "z1c237f2a1f0d3c2a0d387c3f720e7b1d0103002f0d231832603d7c0f7e24067b2c023f31",
       "p7365616c65641f50432d5546464943494f1f7465737465721f51756f7276656c202d702063726564656e7469616c206c696e"
       "651f023e3860706070603e353706383b39312f2a602a3b062929061b"},
      {1252, u"\\\\srv\\share", u"u", u"\\",
       "z1c237f2a2f00382d2c2c29193d217a1e78273d7a3a3b22230504730e131a7676",
       "p7365616c65641f50432d5546464943494f1f7465737465721f51756f7276656c202d702063726564656e7469616c206c696e"
       "651f03060629282c0629323b283f60706070602f6006b8"},
      {1252, u"*", u"backup", u"p w \"q\" & | < > ^ % !",
       "z1c237f2a0a3927222c7a2402033c0d243a047b2c7f11721932313d32231d12250e01236005013f2c647e2827391f1f2e2d1a"
       "7676",
       "p7365616c65641f50432d5546464943494f1f7465737465721f51756f7276656c202d702063726564656e7469616c206c696e"
       "651f04706070607060383b39312f2a602a7a2d7a782b787a7c7a267a667a647a047a7f7a7b70"},
      {1252, u"h\u00E9st", u"\u20AC", u"caf\u00E8", "z1c237f2a1a0f78011339207204190c3d2427601b04722519",
       "p7365616c65641f50432d5546464943494f1f7465737465721f51756f7276656c202d702063726564656e7469616c206c696e"
       "651f0532b3292e6070607060da60393b3cb269"},
      {65001, u"h\u00E9st", u"\u0141ukasz", u"\u00E0\u00E8",
       "z1c237f2a1a092e1e247e20252309291f221a607b3e3f7d787d0573601c73783a230a7676",
       "p7365616c65641f50432d5546464943494f1f7465737465721f51756f7276656c202d702063726564656e7469616c206c696e"
       "651f063299f3292e60706070609fdb2f313b29206099fa99f2c5"},
      {1252, u"srv", u"", u"", "z1c237f2a1c64123812007b2606027f0e",
       "p7365616c65641f50432d5546464943494f1f7465737465721f51756f7276656c202d702063726564656e7469616c206c696e"
       "651f0729282c6070607060607c"},
      {1252, u"", u"", u"", "z1c237f2a0e20312f323f1204",
       "p7365616c65641f50432d5546464943494f1f7465737465721f51756f7276656c202d702063726564656e7469616c206c696e"
       "651f0860706070606092"},
  };
  for (const auto& c : cases) {
    console_.ansi_code_page = c.ansi;
    // A "-c" code now opens with its check, which no earlier decoder looks at: behind
    // it stands the line of the earlier code, and the earlier code still reads as ever.
    const std::string code = EncodeCredentialCode(c.server, c.user, c.password);
    EXPECT_EQ(Plaintext(code).substr(3), Plaintext(c.code).substr(3)) << c.code;
    const DecodeResult earlier = Decode(c.code);
    EXPECT_EQ(earlier.outcome, DecodeOutcome::Decoded) << c.code;
    EXPECT_EQ(earlier.line, Plaintext(c.code).substr(3)) << c.code;
    // The fake seals without salt but counts its blobs, so the rows run in order.
    EXPECT_EQ(EncodeProtectedCode(c.server, c.user, c.password), c.sealed) << c.sealed;
  }
}

}  // namespace
}  // namespace quorvel
