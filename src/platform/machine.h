#pragma once

// What the library needs to know about the machine and who runs the program: the
// user, the domain, the host's address, drives and volumes, and random numbers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::platform {

// Drive type answered for a fixed disk.
inline constexpr unsigned kDriveFixed = 3;

class Machine {
 public:
  virtual ~Machine() = default;

  // The logon name of the user running the program; empty when it cannot be read.
  virtual std::optional<std::u16string> UserName() = 0;
  // The computer's DNS domain; empty text outside a domain, nullopt on failure.
  virtual std::optional<std::u16string> DnsDomainName() = 0;
  // The first IPv4 address of the local host in dotted-decimal form; raises an
  // Error whose message says why when there is none.
  virtual std::u16string LocalIPv4Address() = 0;
  // The drive type of a root such as "C:\" (kDriveFixed for a fixed disk).
  virtual unsigned DriveType(std::u16string_view root) = 0;
  // The serial number of the volume mounted at `root`.
  virtual std::optional<std::uint32_t> VolumeSerialNumber(std::u16string_view root) = 0;
  // A uniform integer in [0, n) from the process-wide generator, which was seeded
  // once from a clock when the platform was created. `n` must be above 0.
  virtual std::uint32_t RandomBelow(std::uint32_t n) = 0;
};

}  // namespace quorvel::platform
