/*
 * Replies to machine queries from optional fields and maps, where an unset optional becomes an
 * error result. Drive queries and random draws are also recorded, so a test can check what was
 * asked.
 */
#include "fake_machine.h"

#include <utility>

#include "platform/error.h"
#include "platform/locale.h"
#include "platform/services.h"
#include "refusal.h"

namespace quorvel::testing {

platform::Result<std::u16string> FakeMachine::UserName() {
  if (!user_name) return Refusal(5);
  return *user_name;
}

platform::Result<bool> FakeMachine::RunsAsSystemAccount() {
  const platform::Result<std::u16string> name = UserName();
  // A refused user name gives false as a successful answer, not an error.
  return name && platform::Use<platform::Locale>().EqualIgnoringCase(*name, u"SYSTEM");
}

platform::Result<std::u16string> FakeMachine::DnsDomainName() {
  if (!dns_domain) return Refusal(5);
  return *dns_domain;
}

platform::Result<std::u16string> FakeMachine::LocalIPv4Address() {
  if (!ip_address) return platform::SystemError{11001, u"host not found"};
  return *ip_address;
}

unsigned FakeMachine::DriveType(std::u16string_view root) {
  drive_type_queries.emplace_back(root);
  if (root.empty()) return 1;  // no root directory
  // The letter is matched exactly as written, so "c:\" misses an entry for C and gets 1.
  const auto found = drive_types.find(root.front());
  return found == drive_types.end() ? 1u : found->second;
}

platform::Result<std::uint32_t> FakeMachine::VolumeSerialNumber(std::u16string_view) {
  if (!volume_serial) return Refusal(21);
  return *volume_serial;
}

std::uint32_t FakeMachine::RandomBelow(std::uint32_t n) {
  ++random_calls;
  if (!random_values.empty()) {
    const std::uint32_t value = random_values.front();
    random_values.pop_front();
    // `n` must not be zero, as both paths take a remainder by it.
    return value % n;
  }
  state_ = state_ * 1103515245u + 12345u;
  // The low bits of such a generator repeat quickly, so the draw uses the higher ones.
  return (state_ >> 8) % n;
}

}  // namespace quorvel::testing
