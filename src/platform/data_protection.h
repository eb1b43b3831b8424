#pragma once

// What the library needs from the system's data protection bound to the current
// account.

#include <optional>
#include <string>
#include <string_view>

namespace quorvel::platform {

class DataProtection {
 public:
  virtual ~DataProtection() = default;

  // `bytes` sealed by the system for the user running the program, on this machine,
  // with `entropy` as a second value that unsealing must give again. Never shows a
  // prompt. Raises an Error with the system's reason when it refuses.
  virtual std::string ProtectForCurrentUser(std::string_view bytes, std::string_view entropy) = 0;
  // The bytes sealed in `blob`, or nullopt when the system refuses to unseal them: a
  // blob of another account or another machine, made with other entropy, or damaged.
  // Never shows a prompt. Raises an Error only when the service itself is missing.
  virtual std::optional<std::string> UnprotectForCurrentUser(std::string_view blob,
                                                             std::string_view entropy) = 0;
};

}  // namespace quorvel::platform
