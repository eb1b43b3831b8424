#pragma once

// What the library needs from the system's data protection: bytes sealed so that only
// one account, or only one computer, can unseal them.

#include <string>
#include <string_view>

#include "platform/result.h"

namespace quorvel::platform {

// The code of a failure that says the system has no data protection at all (its DLL
// lacks the calls: ERROR_PROC_NOT_FOUND), unlike a refusal of particular bytes.
inline constexpr std::uint32_t kNoDataProtection = 127;

// Who can unseal what the system sealed.
enum class SealScope {
  ThisAccount,   // the account that sealed it, on this computer
  ThisComputer,  // any account of this computer, SYSTEM included
};

// What unsealing gives back: the bytes, and the label stored beside them.
struct Unsealed {
  std::string bytes;
  std::u16string label;
};

class DataProtection {
 public:
  virtual ~DataProtection() = default;

  // `bytes` sealed by the system for `scope`, with `entropy` as a second value that
  // unsealing must give again. `label` is kept in the blob beside the sealed bytes,
  // readable by whoever unseals it and guarded against change, but not secret; an
  // empty label stores none. Never shows a prompt. A failure is the system's refusal,
  // or kNoDataProtection.
  virtual Result<std::string> Seal(std::string_view bytes, std::string_view entropy, SealScope scope,
                                   std::u16string_view label) = 0;
  // The bytes sealed in `blob` and their label, or the system's refusal to unseal them
  // with its code: a blob of another account or another computer, made with other
  // entropy, or damaged; or kNoDataProtection. Never shows a prompt.
  virtual Result<Unsealed> Unseal(std::string_view blob, std::string_view entropy) = 0;

  // Sealed for the user running the program, on this computer, without a label.
  Result<std::string> ProtectForCurrentUser(std::string_view bytes, std::string_view entropy) {
    return Seal(bytes, entropy, SealScope::ThisAccount, {});
  }
  // The bytes sealed in `blob`, or the system's refusal, as Unseal gives them.
  Result<std::string> UnprotectForCurrentUser(std::string_view blob, std::string_view entropy) {
    Result<Unsealed> unsealed = Unseal(blob, entropy);
    if (!unsealed) return unsealed.Failure();
    return std::move(unsealed->bytes);
  }
};

}  // namespace quorvel::platform
