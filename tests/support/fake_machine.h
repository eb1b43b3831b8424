#pragma once

// The machine of the tests: who runs the program, its domain, address, drives and
// volume as a test sets them, and a generator that draws what a test scripts.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace quorvel::testing {

class FakeMachine : public platform::Machine {
 public:
  using Concept = platform::Machine;

  std::optional<std::u16string> user_name = u"tester";
  std::optional<std::u16string> dns_domain = u"";
  std::optional<std::u16string> ip_address = u"192.0.2.7";  // unset: the look-up fails
  std::map<char16_t, unsigned> drive_types = {{u'C', platform::kDriveFixed}};
  std::vector<std::u16string> drive_type_queries;  // roots asked, in order
  std::optional<std::uint32_t> volume_serial = 0x00AB0001u;
  std::deque<std::uint32_t> random_values;  // drawn first (each taken modulo n)
  int random_calls = 0;

  // An unset answer fails as a refused query does (ERROR_ACCESS_DENIED).
  platform::Result<std::u16string> UserName() override;
  // The account named SYSTEM (in any case, as the installed locale compares) is the
  // system's own, as on Windows.
  platform::Result<bool> RunsAsSystemAccount() override;
  platform::Result<std::u16string> DnsDomainName() override;
  // An unset address fails as a host with none does (WSAHOST_NOT_FOUND).
  platform::Result<std::u16string> LocalIPv4Address() override;
  unsigned DriveType(std::u16string_view root) override;
  // An unset serial fails as a drive with no disk does (ERROR_NOT_READY).
  platform::Result<std::uint32_t> VolumeSerialNumber(std::u16string_view root) override;
  std::uint32_t RandomBelow(std::uint32_t n) override;

 private:
  std::uint32_t state_ = 12345;
};

}  // namespace quorvel::testing
