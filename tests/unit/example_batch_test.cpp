// The example backup batch file and the README carry real credential codes of the
// default keys.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "credential/credential_code.h"
#include "credential/keys.h"

namespace quorvel {
namespace {

std::string SourceFile(const char* relative) {
  std::ifstream file(std::string(QUORVEL_SOURCE_DIR) + "/" + relative);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The code that follows `marker` in `content`, up to the end of its line.
std::u16string CodeAfter(const std::string& content, const std::string& marker) {
  const std::size_t at = content.find(marker);
  if (at == std::string::npos) return {};
  const std::size_t start = at + marker.size();
  const std::string code = content.substr(start, content.find_first_of("\r\n", start) - start);
  return std::u16string(code.begin(), code.end());
}

TEST(ExampleBatchFile, ItsCodeDecodesToTheLoginItDescribes) {
  if (keys::kCodeStartKey != 0x6B3D || keys::kHexLayerKey != u"K") GTEST_SKIP() << "built with other keys";
  const std::u16string code = CodeAfter(SourceFile("examples/backup.bat"), "set CODE=");
  ASSERT_FALSE(code.empty()) << "examples/backup.bat holds no code";
  const DecodeResult decoded = DecodeCredentialCode(code);
  EXPECT_EQ(decoded.outcome, DecodeOutcome::Decoded);
  EXPECT_EQ(decoded.line, "dbserver:*:*:backup:Esempio-2026");
}

// The README shows what `quorvel -c dbserver backup "my password"` prints: a code the
// program itself made, not an invented one.
TEST(ExampleBatchFile, TheReadmesSampleCodeIsOneTheProgramMade) {
  if (keys::kCodeStartKey != 0x6B3D || keys::kHexLayerKey != u"K") GTEST_SKIP() << "built with other keys";
  const std::u16string code = CodeAfter(SourceFile("README.md"), "Quorvel - Password codificata:  ");
  ASSERT_FALSE(code.empty()) << "the README shows no code";
  const DecodeResult decoded = DecodeCredentialCode(code);
  EXPECT_EQ(decoded.outcome, DecodeOutcome::Decoded);
  EXPECT_EQ(decoded.line, "dbserver:*:*:backup:my password");
}

// The README quotes the heart of the batch file; every line it quotes must still be a
// line of the file, or the README tells of a job that no longer exists.
TEST(ExampleBatchFile, TheReadmeQuotesItsLinesAsTheyAre) {
  const std::string readme = SourceFile("README.md");
  const std::size_t block = readme.find("```bat\n");
  ASSERT_NE(block, std::string::npos) << "the README quotes no batch lines";
  const std::size_t end = readme.find("```", block + 7);
  std::string batch = SourceFile("examples/backup.bat");
  std::erase(batch, '\r');
  std::istringstream quoted(readme.substr(block + 7, end - block - 7));
  int lines = 0;
  for (std::string line; std::getline(quoted, line); ++lines) {
    EXPECT_NE(("\n" + batch).find("\n" + line + "\n"), std::string::npos) << line;
  }
  EXPECT_GE(lines, 3);
}

}  // namespace
}  // namespace quorvel
