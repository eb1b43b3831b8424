#include "credential/credential_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/xor_hex.h"
#include "credential/autokey.h"
#include "credential/base64.h"
#include "credential/keys.h"
#include "credential/legacy_cipher.h"
#include "credential/protected_code.h"
#include "fake_platform.h"
#include "platform/platform.h"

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

// Most tests install their own fake, so that conversions and draws are the same on
// every platform the tests run on.
class CredentialCodeTest : public ::testing::Test {
 protected:
  testing::FakePlatform fake_;
  platform::ScopedPlatform installed_{fake_};
};

TEST(IsHexText, AcceptsOnlyNonEmptyRunsOfHexDigits) {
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

TEST_F(CredentialCodeTest, PrefixIsThreeDrawnBytesOfFixedRanges) {
  const struct {
    std::vector<std::uint32_t> draws;
    std::string prefix;
  } cases[] = {
      {{0, 0, 0}, "\x20\x20\x21"},
      {{109, 109, 99}, "\x8D\x8D\x84"},
      {{110, 111, 100}, "\x20\x21\x21"},  // the fake takes draws modulo the bound asked for
  };
  for (const auto& c : cases) {
    fake_.random_values.assign(c.draws.begin(), c.draws.end());
    fake_.random_calls = 0;
    const std::string code = EncodeCredentialCode(u"srv", u"user", u"pw");
    EXPECT_EQ(fake_.random_calls, 3);
    EXPECT_EQ(Plaintext(code), c.prefix + "srv:*:*:user:pw");
  }
}

TEST_F(CredentialCodeTest, CodeLengthFollowsTheLineAndHasNoUpperCase) {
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

// Runs on whatever platform the test program installed, the real one in Windows builds.
TEST(CredentialCode, TwoEncodingsOfOneLoginDifferAndBothDecode) {
  const std::string first = EncodeCredentialCode(u"db.example.org", u"alice", u"S3cret!");
  const std::string second = EncodeCredentialCode(u"db.example.org", u"alice", u"S3cret!");
  EXPECT_NE(first, second);
  for (const std::string& code : {first, second}) {
    const DecodeResult result = Decode(code);
    EXPECT_EQ(result.outcome, DecodeOutcome::Decoded);
    EXPECT_EQ(result.line, "db.example.org:*:*:alice:S3cret!");
  }
}

TEST_F(CredentialCodeTest, LoginIsConvertedToAnsiButThePrefixStaysSingleBytes) {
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
    fake_.ansi_code_page = c.ansi;
    fake_.random_values = {109, 109, 99};
    const std::string code = EncodeCredentialCode(u"h\u00E9st", u"\u20AC", u"pw");
    EXPECT_EQ(Plaintext(code), "\x8D\x8D\x84" + c.line) << "code page " << c.ansi;
    const DecodeResult result = Decode(code);
    EXPECT_EQ(result.outcome, DecodeOutcome::Decoded) << "code page " << c.ansi;
    EXPECT_EQ(result.line, c.line) << "code page " << c.ansi;
  }
}

TEST_F(CredentialCodeTest, ArgumentsFailingTheDigitTestAreNotCodes) {
  for (const std::u16string argument : {u"", u"z", u"Z", u"-x", u"zg12", u"z12 3", u"12 3", u"zz12", u"y12",
                                        u"\uFF10\uFF10", u"p", u"P", u"pg12", u"p12 3", u"pp12", u"-p"}) {
    EXPECT_EQ(DecodeCredentialCode(argument).outcome, DecodeOutcome::NotACode) << Narrow(argument);
  }
}

TEST_F(CredentialCodeTest, SpellingsOfOneCodeDecodeAlike) {
  const std::u16string code = Widen(EncodeCredentialCode(u"srv", u"user", u"pw"));
  const std::u16string digits = code.substr(1);
  for (const std::u16string& variant :
       {u"z" + digits, u"Z" + digits, std::u16string(u"z").append(Upper(digits)), u"z" + digits + u"7"}) {
    const DecodeResult result = DecodeCredentialCode(variant);
    EXPECT_EQ(result.outcome, DecodeOutcome::Decoded) << Narrow(variant);
    EXPECT_EQ(result.line, "srv:*:*:user:pw") << Narrow(variant);
  }
}

TEST_F(CredentialCodeTest, DamagedCodesAreNotValid) {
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

TEST_F(CredentialCodeTest, OnlyLinesWithExactlyFourColonsDecode) {
  const struct {
    std::u16string server, user, password;
    DecodeOutcome outcome;
    std::string line;
  } cases[] = {
      {u"srv", u"", u"", DecodeOutcome::Decoded, "srv:*:*::"},
      {u"", u"", u"", DecodeOutcome::Decoded, ":*:*::"},
      {u"srv", u"us:er", u"pw", DecodeOutcome::NotValid, ""},
      {u"srv", u"user", u"p:w", DecodeOutcome::NotValid, ""},
  };
  for (const auto& c : cases) {
    const std::string code = EncodeCredentialCode(c.server, c.user, c.password);
    // The encoder takes any login; only the decoder judges the line.
    EXPECT_EQ(Plaintext(code).substr(3), Narrow(c.server + u":*:*:" + c.user + u":" + c.password));
    const DecodeResult result = Decode(code);
    EXPECT_EQ(result.outcome, c.outcome) << Narrow(c.user + u":" + c.password);
    EXPECT_EQ(result.line, c.line);
  }
}

TEST_F(CredentialCodeTest, DecodingKeepsTheFirst1024BytesAndCountsColonsThere) {
  const std::u16string head = u"srv:*:*:user:";  // 13 bytes
  const struct {
    std::u16string line;
    DecodeOutcome outcome;
    std::size_t kept;
  } cases[] = {
      {head + std::u16string(1011, u'p'), DecodeOutcome::Decoded, 1024},
      {head + std::u16string(1012, u'p'), DecodeOutcome::Decoded, 1024},
      {head + std::u16string(3000, u'p'), DecodeOutcome::Decoded, 1024},
      // A fifth colon just past the limit is cut off before the count.
      {head + std::u16string(1011, u'p') + u":", DecodeOutcome::Decoded, 1024},
      {head + std::u16string(1010, u'p') + u":", DecodeOutcome::NotValid, 0},
      // Colons past the limit do not count either.
      {std::u16string(1030, u's') + u":*:*:user:pw", DecodeOutcome::NotValid, 0},
  };
  for (const auto& c : cases) {
    // Split back into server and the rest at the first colon, as the encoder joins them.
    const std::size_t colon = c.line.find(u':');
    const std::u16string server = c.line.substr(0, colon);
    const std::size_t user_end = c.line.find(u':', colon + 5);
    const std::u16string user = c.line.substr(colon + 5, user_end - colon - 5);
    const std::u16string password = c.line.substr(user_end + 1);

    const std::string code = EncodeCredentialCode(server, user, password);
    const std::string line = Narrow(c.line);
    EXPECT_EQ(code.size(), ExpectedCodeLength(line.size()));
    EXPECT_EQ(Plaintext(code).substr(3), line);

    const DecodeResult result = Decode(code);
    EXPECT_EQ(result.outcome, c.outcome) << "line of " << line.size() << " bytes";
    EXPECT_EQ(result.line, line.substr(0, c.kept)) << "line of " << line.size() << " bytes";
  }
}

TEST_F(CredentialCodeTest, LegacyCodesDecodeToTheirEnd) {
  const std::u16string long_line =
      std::u16string(380, u'a') + u":*:*:user:" + std::u16string(20, u'p') + u"!";
  const std::u16string longer_line = u"srv:*:*:user:" + std::u16string(1100, u'p');
  const struct {
    std::u16string argument;
    std::string line;
  } cases[] = {
      {LegacyCode(u"srv:*:*:user:pw"), "srv:*:*:user:pw"},
      {Upper(LegacyCode(u"srv:*:*:user:pw")), "srv:*:*:user:pw"},
      {LegacyCode(u"srv:*:*::"), "srv:*:*::"},
      {LegacyCode(long_line), Narrow(long_line)},  // far more than 256 digit pairs
      {LegacyCode(longer_line), Narrow(longer_line).substr(0, 1024)},
  };
  for (const auto& c : cases) {
    const DecodeResult result = DecodeCredentialCode(c.argument);
    EXPECT_EQ(result.outcome, DecodeOutcome::Decoded) << "line of " << c.line.size() << " bytes";
    EXPECT_EQ(result.line, c.line);
  }
}

TEST_F(CredentialCodeTest, LegacyLinesPassThroughTheAnsiConversion) {
  const struct {
    platform::CodePage ansi;
    std::string line;
  } cases[] = {
      {1252, "h\xE9st:*:*:u:p"},
      {850, "h\x82st:*:*:u:p"},
      {65001, "h\xC3\xA9st:*:*:u:p"},
  };
  for (const auto& c : cases) {
    fake_.ansi_code_page = c.ansi;
    const DecodeResult result = DecodeCredentialCode(LegacyCode(u"h\u00E9st:*:*:u:p"));
    EXPECT_EQ(result.outcome, DecodeOutcome::Decoded) << "code page " << c.ansi;
    EXPECT_EQ(result.line, c.line) << "code page " << c.ansi;
  }
}

// Under UTF-8 an accented letter takes two bytes: the 1024-byte limit is counted in
// the bytes of the line, and the cut falls between two characters, never inside one.
TEST_F(CredentialCodeTest, LegacyLinesKeepTheByteLimitWithWholeCharacters) {
  const std::u16string a_grave = u"\u00E0";
  const auto repeated = [](std::string_view unit, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += unit;
    return out;
  };
  const auto accented = [&a_grave](std::u16string head, std::size_t times) {
    for (std::size_t i = 0; i < times; ++i) head += a_grave;
    return head;
  };
  const struct {
    platform::CodePage ansi;
    std::u16string line;
    std::string expected;
  } cases[] = {
      // 1026 bytes in full: the last letter goes whole.
      {65001, accented(u"::::", 511), "::::" + repeated("\xC3\xA0", 510)},
      // Exactly 1024 bytes stay as they are.
      {65001, accented(u"::::", 510), "::::" + repeated("\xC3\xA0", 510)},
      // The 1024th byte would be the first half of a letter: the line ends at 1023.
      {65001, accented(u"::::x", 510), "::::x" + repeated("\xC3\xA0", 509)},
      {65001, accented(u"::::", 1500), "::::" + repeated("\xC3\xA0", 510)},
      // A single-byte code page keeps 1024 characters, as ever.
      {1252, accented(u"::::", 1500), "::::" + repeated("\xE0", 1020)},
  };
  for (const auto& c : cases) {
    fake_.ansi_code_page = c.ansi;
    const DecodeResult result = DecodeCredentialCode(LegacyCode(c.line));
    EXPECT_EQ(result.outcome, DecodeOutcome::Decoded) << "code page " << c.ansi << ", " << c.line.size();
    // Sizes first: a failure then reads as a count rather than a kilobyte of escapes.
    EXPECT_EQ(result.line.size(), c.expected.size()) << "code page " << c.ansi << ", " << c.line.size();
    EXPECT_TRUE(result.line == c.expected) << "code page " << c.ansi << ", " << c.line.size();
  }
}

TEST_F(CredentialCodeTest, LegacyArgumentsWithoutALineAreNotValid) {
  for (const std::u16string& argument :
       {std::u16string(u"0"), std::u16string(u"00"), LegacyCode(u""), LegacyCode(u"srv:*:*:user"),
        LegacyCode(u"srv:*:*:user:p:w"), std::u16string(u"0123456789abcdef0123456789abcdef")}) {
    EXPECT_EQ(DecodeCredentialCode(argument).outcome, DecodeOutcome::NotValid) << Narrow(argument);
  }
}

// A protected code made straight from a blob the fake seals, for lines and entropy
// that "-p" itself would never use.
std::string SealedCode(testing::FakePlatform& fake, std::string_view line, std::string_view entropy) {
  std::string code = "p";
  for (const char byte : fake.ProtectForCurrentUser(line, entropy)) {
    const auto value = static_cast<unsigned char>(byte);
    code.push_back("0123456789abcdef"[value >> 4]);
    code.push_back("0123456789abcdef"[value & 0x0F]);
  }
  return code;
}

TEST_F(CredentialCodeTest, ProtectedCodesAreTheSealedAnsiLineInLowerCaseHex) {
  const std::string code = EncodeProtectedCode(u"h\u00E9st", u"\u20AC", u"pw");
  ASSERT_EQ(code[0], 'p');
  ASSERT_EQ(code.size() % 2, 1u);
  ASSERT_EQ(code.find_first_not_of("0123456789abcdef", 1), std::string::npos) << code;
  std::string blob;
  for (std::size_t at = 1; at < code.size(); at += 2) {
    blob.push_back(static_cast<char>(std::stoi(code.substr(at, 2), nullptr, 16)));
  }
  // Sealed with the build's entropy, and only that unseals it.
  EXPECT_EQ(fake_.UnprotectForCurrentUser(blob, keys::kProtectEntropy), "h\xE9st:*:*:\x80:pw");
  EXPECT_EQ(fake_.UnprotectForCurrentUser(blob, ""), std::nullopt);
  EXPECT_EQ(fake_.random_calls, 0) << "the system salts its blobs itself";
}

TEST_F(CredentialCodeTest, SpellingsOfOneProtectedCodeDecodeAlike) {
  const std::u16string digits = Widen(EncodeProtectedCode(u"srv", u"user", u"pw")).substr(1);
  for (const std::u16string& variant :
       {u"p" + digits, u"P" + digits, std::u16string(u"p").append(Upper(digits))}) {
    const DecodeResult result = DecodeCredentialCode(variant);
    EXPECT_EQ(result.outcome, DecodeOutcome::Decoded) << Narrow(variant);
    EXPECT_EQ(result.line, "srv:*:*:user:pw") << Narrow(variant);
  }
}

TEST_F(CredentialCodeTest, ProtectedCodesTheSystemWillNotUnsealAreRefused) {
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
      {SealedCode(fake_, "srv:*:*:user:pw", "another program"), DecodeOutcome::OtherAccount,
       "sealed with other entropy"},
      {SealedCode(fake_, "srv:*:*:user:p:w", keys::kProtectEntropy), DecodeOutcome::NotValid, "five colons"},
      {SealedCode(fake_, "srv:*:*:user", keys::kProtectEntropy), DecodeOutcome::NotValid, "three colons"},
  };
  for (const auto& c : cases) {
    const DecodeResult result = Decode(c.argument);
    EXPECT_EQ(result.outcome, c.outcome) << c.why;
    EXPECT_EQ(result.line, "") << c.why;
  }
}

TEST_F(CredentialCodeTest, ProtectedLinesAreCutAt1024BytesLikeTheOthers) {
  const std::string head = "srv:*:*:user:";
  const struct {
    std::string line;
    DecodeOutcome outcome;
  } cases[] = {
      {head + std::string(1011, 'p'), DecodeOutcome::Decoded},
      {head + std::string(3000, 'p'), DecodeOutcome::Decoded},
      {head + std::string(1011, 'p') + ":", DecodeOutcome::Decoded},
      {head + std::string(1010, 'p') + ":", DecodeOutcome::NotValid},
  };
  for (const auto& c : cases) {
    const DecodeResult result = Decode(SealedCode(fake_, c.line, keys::kProtectEntropy));
    EXPECT_EQ(result.outcome, c.outcome) << c.line.size() << " bytes";
    EXPECT_EQ(result.line, c.outcome == DecodeOutcome::Decoded ? c.line.substr(0, 1024) : "");
  }
}

// Runs on whatever platform the test program installed, the system's own data
// protection in Windows builds.
TEST(CredentialCode, TwoProtectionsOfOneLoginDifferAndBothDecode) {
  const std::string first = EncodeProtectedCode(u"db.example.org", u"alice", u"S3cret!");
  const std::string second = EncodeProtectedCode(u"db.example.org", u"alice", u"S3cret!");
  EXPECT_NE(first, second);
  for (const std::string& code : {first, second}) {
    EXPECT_EQ(code.find(Narrow(XorHexEncode(u"", u"S3cret!"))), std::string::npos) << "the password shows";
    const DecodeResult result = Decode(code);
    EXPECT_EQ(result.outcome, DecodeOutcome::Decoded);
    EXPECT_EQ(result.line, "db.example.org:*:*:alice:S3cret!");
  }
}

// A platform whose conversions fail, to show that no failure leaves the decoder.
class FailingConversionPlatform : public testing::FakePlatform {
 public:
  std::string FromUnicode(std::u16string_view, platform::CodePage) override { throw EOutOfMemory(); }
};

TEST(CredentialCode, DecodingSwallowsEveryFailure) {
  std::u16string current;
  std::u16string legacy;
  {
    testing::FakePlatform fake;
    platform::ScopedPlatform installed(fake);
    current = Widen(EncodeCredentialCode(u"srv", u"user", u"pw"));
    legacy = LegacyCode(u"srv:*:*:user:pw");
    ASSERT_EQ(DecodeCredentialCode(current).outcome, DecodeOutcome::Decoded);
    ASSERT_EQ(DecodeCredentialCode(legacy).outcome, DecodeOutcome::Decoded);
  }
  FailingConversionPlatform failing;
  platform::ScopedPlatform installed(failing);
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

TEST_F(CredentialCodeTest, DefaultKeysReadAndWriteTheSameCodesAsEver) {
  if (!KeysAreTheDefaults()) GTEST_SKIP() << "built with keys of its own";
  const std::string current_code =
      "z1c237f2a1f0d3c043f081f393d1b02031d601d1a3b220e001811237b2e2c3d3e7e037a2972050308333f1303013c7676";
  const std::u16string legacy_code = u"3a2c2e7b334b4f593c11385f2718243c5c787b643f25587757181b455b0f283e78b7";

  fake_.random_values = {17, 64, 42};
  EXPECT_EQ(EncodeCredentialCode(u"db.example.org", u"alice", u"S3cr\u00E9t"), current_code);

  const DecodeResult current = Decode(current_code);
  EXPECT_EQ(current.outcome, DecodeOutcome::Decoded);
  EXPECT_EQ(current.line, "db.example.org:*:*:alice:S3cr\xE9t");

  const DecodeResult legacy = DecodeCredentialCode(legacy_code);
  EXPECT_EQ(legacy.outcome, DecodeOutcome::Decoded);
  EXPECT_EQ(legacy.line, "legacy.example.org:*:*:bob:caf\xE9");
  EXPECT_EQ(LegacyCode(u"legacy.example.org:*:*:bob:caf\u00E9"), legacy_code);
}

}  // namespace
}  // namespace quorvel
