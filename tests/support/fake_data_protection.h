#pragma once

// Data protection of the tests. A blob names the machine, the user (the installed
// machine's, or "*" for every account of the machine) and the entropy it was sealed
// for, then its label, and ends with a checksum; unsealing refuses it anywhere else, or
// once damaged.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/data_protection.h"

namespace quorvel::testing {

class FakeDataProtection : public platform::DataProtection {
 public:
  using Concept = platform::DataProtection;

  std::u16string machine_name = u"PC-UFFICIO";
  std::function<void()> protect_failure;              // when set, called first on every seal
  std::optional<platform::SystemError> seal_refusal;  // when set, every seal is refused so

  platform::Result<std::string> Seal(std::string_view bytes, std::string_view entropy,
                                     platform::SealScope scope, std::u16string_view label) override;
  platform::Result<platform::Unsealed> Unseal(std::string_view blob, std::string_view entropy) override;

 private:
  int seal_count_ = 0;  // salts each blob, so no two are alike
};

}  // namespace quorvel::testing
