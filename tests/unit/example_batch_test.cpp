// The example backup batch file carries a real credential code of the default keys.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "credential/credential_code.h"
#include "credential/keys.h"

namespace quorvel {
namespace {

TEST(ExampleBatchFile, ItsCodeDecodesToTheLoginItDescribes) {
  if (keys::kCodeStartKey != 0x6B3D || keys::kHexLayerKey != u"K") GTEST_SKIP() << "built with other keys";
  std::ifstream file(QUORVEL_SOURCE_DIR "/examples/backup.bat");
  ASSERT_TRUE(file) << "examples/backup.bat not found";
  std::stringstream text;
  text << file.rdbuf();
  const std::string content = text.str();
  const std::size_t at = content.find("set CODE=");
  ASSERT_NE(at, std::string::npos);
  const std::size_t start = at + 9;
  const std::string code = content.substr(start, content.find_first_of("\r\n", start) - start);
  const DecodeResult decoded = DecodeCredentialCode(std::u16string(code.begin(), code.end()));
  EXPECT_EQ(decoded.outcome, DecodeOutcome::Decoded);
  EXPECT_EQ(decoded.line, "dbserver:*:*:backup:Esempio-2026");
}

}  // namespace
}  // namespace quorvel
