// DecodeCredentialCode with any argument, as a batch file may pass it.
//
// Input: one byte for the ANSI code page (see AnsiCodePageOf), then the argument as
// UTF-8 (other bytes stand for their own code units).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "decode_properties.h"
#include "fake_platform.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.empty()) return 0;
  testing::FakePlatform system;
  system.ansi_code_page = fuzz::AnsiCodePageOf(bytes.front());
  const platform::ScopedPlatform installed(system);
  fuzz::CheckDecodeProperties(fuzz::TextFromBytes(bytes.substr(1)));
  return 0;
}
