#include "fake_data_protection.h"

#include "platform/machine.h"
#include "platform/services.h"
#include "refusal.h"
#include "utf8_text.h"

namespace quorvel::testing {

namespace {

char Checksum(std::string_view bytes) {
  unsigned sum = 0;
  for (const char byte : bytes) sum = (sum * 31u + static_cast<unsigned char>(byte)) & 0xFFu;
  return static_cast<char>(sum);
}

// The account a blob for every account of the computer names; no user is called so.
constexpr std::u16string_view kAnyAccount = u"*";
constexpr std::string_view kLabelMark = "label\x1F";

std::string SealHeader(std::u16string_view machine, std::u16string_view user, std::string_view entropy) {
  std::string header = "sealed\x1F" + Utf8Of(machine) + '\x1F' + Utf8Of(user) + '\x1F';
  header.append(entropy).push_back('\x1F');
  return header;
}

// The account that runs the program, as the installed machine tells it.
std::u16string CurrentUser() { return platform::Use<platform::Machine>().UserName().value_or(u""); }

}  // namespace

platform::Result<std::string> FakeDataProtection::Seal(std::string_view bytes, std::string_view entropy,
                                                       platform::SealScope scope, std::u16string_view label) {
  if (protect_failure) protect_failure();
  if (seal_refusal) return *seal_refusal;
  const std::u16string account =
      scope == platform::SealScope::ThisComputer ? std::u16string(kAnyAccount) : CurrentUser();
  std::string blob = SealHeader(machine_name, account, entropy);
  blob.push_back(static_cast<char>(seal_count_++));
  // A label is kept in the clear, as the system keeps it; blobs without one stay as
  // they were before labels.
  if (!label.empty()) blob.append(kLabelMark).append(Utf8Of(label)).push_back('\x1F');
  // Masked, so that a test can see the sealed text does not stand in the blob.
  for (const char byte : bytes) blob.push_back(static_cast<char>(byte ^ 0x5A));
  blob.push_back(Checksum(blob));
  return blob;
}

platform::Result<platform::Unsealed> FakeDataProtection::Unseal(std::string_view blob,
                                                                std::string_view entropy) {
  for (const std::u16string& account : {CurrentUser(), std::u16string(kAnyAccount)}) {
    const std::string header = SealHeader(machine_name, account, entropy);
    if (blob.size() < header.size() + 2 || !blob.starts_with(header) ||
        Checksum(blob.substr(0, blob.size() - 1)) != blob.back()) {
      continue;
    }
    std::string_view sealed = blob.substr(header.size() + 1, blob.size() - header.size() - 2);
    platform::Unsealed unsealed;
    if (sealed.starts_with(kLabelMark)) {
      sealed.remove_prefix(kLabelMark.size());
      const std::size_t end = sealed.find('\x1F');
      unsealed.label = TextOfUtf8(sealed.substr(0, end));
      sealed.remove_prefix(end + 1);
    }
    for (const char byte : sealed) unsealed.bytes.push_back(static_cast<char>(byte ^ 0x5A));
    return unsealed;
  }
  return Refusal(13);
}

}  // namespace quorvel::testing
