// DecodeCredentialCode with any argument, as a batch file may pass it.
//
// Input: one byte for the ANSI code page (see AnsiCodePageOf), then the argument as
// UTF-8 (other bytes stand for their own code units).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "decode_properties.h"
#include "fake_console.h"
#include "fake_data_protection.h"
#include "fake_machine.h"
#include "fuzz_support.h"
#include "installed.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.empty()) return 0;
  // Conversions in the fake's code pages; sealed codes unsealed by the fake, for the
  // fake machine's account.
  testing::Installed<testing::FakeConsole> console;
  console.ansi_code_page = fuzz::AnsiCodePageOf(bytes.front());
  testing::Installed<testing::FakeDataProtection> protection;
  testing::Installed<testing::FakeMachine> machine;
  fuzz::CheckDecodeProperties(fuzz::TextFromBytes(bytes.substr(1)));
  return 0;
}
