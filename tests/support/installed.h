#pragma once

#include "platform/services.h"

namespace quorvel::testing {

// A fake that is the installed service of its concept (Fake::Concept) for as long as it
// lives, then puts back the one it replaced:
//
//   testing::Installed<testing::FakeConsole> console;
//   WriteTextLine(u"x");
//   EXPECT_EQ(console.stdout_bytes, "x\r\n");
template <typename Fake>
class Installed : public Fake {
 public:
  using Fake::Fake;

 private:
  platform::ScopedService<typename Fake::Concept> installed_{*this};
};

}  // namespace quorvel::testing
