#pragma once

// What the library needs to know about the machine and who runs the program: the
// user, the domain, the host's address, drives and volumes, and random numbers.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace quorvel::platform {

// Drive type answered for a fixed disk.
inline constexpr unsigned kDriveFixed = 3;

class Machine {
 public:
  virtual ~Machine() = default;

  // The logon name of the user running the program; fails when it cannot be read.
  virtual Result<std::u16string> UserName() = 0;
  // Whether the program runs as the computer's own account, LocalSystem (SYSTEM), as the
  // process's token names it, whatever the account is called in the system's language;
  // fails when the token cannot be read.
  virtual Result<bool> RunsAsSystemAccount() = 0;
  // The computer's DNS domain; empty text outside a domain, a failure when the system
  // cannot tell.
  virtual Result<std::u16string> DnsDomainName() = 0;
  // The first IPv4 address of the local host in dotted-decimal form; a failure carries
  // the sockets' own code and the system's text for it (WSANO_DATA when the host has
  // no address).
  virtual Result<std::u16string> LocalIPv4Address() = 0;
  // The drive type of a root such as "C:\" (kDriveFixed for a fixed disk); a root that
  // is no drive answers a type of its own, not a failure.
  virtual unsigned DriveType(std::u16string_view root) = 0;
  // The serial number of the volume mounted at `root`; fails when there is no volume
  // there or it cannot be read.
  virtual Result<std::uint32_t> VolumeSerialNumber(std::u16string_view root) = 0;
  // A uniform integer in [0, n) from the process-wide generator, which was seeded
  // once from a clock when the platform was created. `n` must be above 0.
  virtual std::uint32_t RandomBelow(std::uint32_t n) = 0;
};

}  // namespace quorvel::platform
