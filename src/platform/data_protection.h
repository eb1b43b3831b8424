#pragma once

// What the library needs from the system's data protection bound to the current
// account.

#include <string>
#include <string_view>

#include "platform/result.h"

namespace quorvel::platform {

class DataProtection {
 public:
  virtual ~DataProtection() = default;

  // `bytes` sealed by the system for the user running the program, on this machine,
  // with `entropy` as a second value that unsealing must give again. Never shows a
  // prompt. Raises an EOSError (reported as an EProtectionError) with the system's
  // code and reason when it refuses.
  virtual std::string ProtectForCurrentUser(std::string_view bytes, std::string_view entropy) = 0;
  // The bytes sealed in `blob`, or the system's refusal to unseal them with its code: a
  // blob of another account or another machine, made with other entropy, or damaged.
  // Never shows a prompt. Raises only when the service itself is missing.
  virtual Result<std::string> UnprotectForCurrentUser(std::string_view blob, std::string_view entropy) = 0;
};

}  // namespace quorvel::platform
