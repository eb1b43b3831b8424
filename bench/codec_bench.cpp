// Throughput of each layer of the credential codes at 1 KiB and 1 MiB, and the time to
// decode the longest argument a command line can carry. Byte counts are input code
// units, so a UTF-16 text of n characters counts as n bytes.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/xor_hex.h"
#include "credential/autokey.h"
#include "credential/base64.h"
#include "credential/credential_code.h"
#include "credential/keys.h"
#include "credential/legacy_cipher.h"
#include "fake_console.h"
#include "fake_machine.h"
#include "installed.h"

namespace quorvel {
namespace {

constexpr std::int64_t kKiB = 1024;
constexpr std::int64_t kMiB = std::int64_t{1024} * 1024;

// The longest command line Windows accepts, and so the longest argument.
constexpr std::size_t kLongestArgument = 32767;

std::string Bytes(std::size_t length) {
  std::string data(length, '\0');
  std::uint32_t state = 0x2545F491u;
  for (char& byte : data) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<char>(state >> 24);
  }
  return data;
}

std::u16string Widen(std::string_view bytes) {
  std::u16string out(bytes.size(), u'\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) out[i] = static_cast<unsigned char>(bytes[i]);
  return out;
}

std::u16string HexDigits(std::size_t length) {
  const std::string data = Bytes(length);
  std::u16string out(length, u'0');
  for (std::size_t i = 0; i < length; ++i)
    out[i] = u"0123456789abcdef"[static_cast<unsigned char>(data[i]) & 15];
  return out;
}

// A current-format code of at most `length` characters whose line has four colons.
std::u16string CurrentCode(std::size_t length) {
  // 1 + 8q characters carry a plaintext of 3q bytes; one more digit is ignored.
  const std::size_t quartets = (length - 2) / 8;
  const std::size_t password = 3 * quartets - 3 - 13;
  std::u16string code = Widen(EncodeCredentialCode(u"srv", u"user", std::u16string(password, u'p')));
  code.push_back(u'7');
  return code;
}

// A legacy code of exactly `length` characters, a last odd digit included.
std::u16string LegacyCode(std::size_t length) {
  const std::size_t characters = (length - 1) / 2;
  std::u16string plain = u"q7~srv:*:*:user:";
  plain.resize(characters, u'p');
  // Inverse of the legacy cipher, since that format is no longer written.
  std::uint32_t state = PositionWeightedSum(CharCodesToHex(keys::kLegacyKeyText));
  for (char16_t& c : plain) {
    const std::uint32_t enciphered = (c & 0xFFu) ^ (state >> 8);
    c = static_cast<char16_t>(enciphered);
    state = ((state + enciphered) * static_cast<std::uint32_t>(keys::kLegacyMultiplier) +
             static_cast<std::uint32_t>(keys::kLegacyAddend)) &
            0x7FFFu;
  }
  std::u16string code = XorHexEncode(keys::kHexLayerKey, plain);
  code.push_back(u'7');
  return code;
}

void SetBytes(benchmark::State& state, std::size_t per_iteration) {
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(per_iteration));
}

void BM_Base64Encode(benchmark::State& state) {
  const std::string data = Bytes(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Base64Encode(data));
  SetBytes(state, data.size());
}

void BM_Base64Decode(benchmark::State& state) {
  const std::string text = Base64Encode(Bytes(static_cast<std::size_t>(state.range(0)) / 4 * 3));
  for (auto _ : state) benchmark::DoNotOptimize(Base64Decode(text));
  SetBytes(state, text.size());
}

void BM_AutokeyEncrypt(benchmark::State& state) {
  const std::string data = Bytes(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(
        AutokeyEncrypt(data, keys::kCodeStartKey, keys::kCodeMultiplier, keys::kCodeAddend));
  SetBytes(state, data.size());
}

void BM_AutokeyDecrypt(benchmark::State& state) {
  const std::string data = Bytes(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(
        AutokeyDecrypt(data, keys::kCodeStartKey, keys::kCodeMultiplier, keys::kCodeAddend));
  SetBytes(state, data.size());
}

void BM_XorHexEncode(benchmark::State& state) {
  const std::u16string text = Widen(Bytes(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(XorHexEncode(keys::kHexLayerKey, text));
  SetBytes(state, text.size());
}

void BM_XorHexDecode(benchmark::State& state) {
  const std::u16string digits = HexDigits(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(XorHexDecode(keys::kHexLayerKey, digits));
  SetBytes(state, digits.size());
}

void BM_LegacyDecrypt(benchmark::State& state) {
  const std::u16string source = Widen(Bytes(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(LegacyDecrypt(source, keys::kLegacyKeyText));
  SetBytes(state, source.size());
}

void BM_EncodeCredentialCode(benchmark::State& state) {
  const std::u16string password(static_cast<std::size_t>(state.range(0)), u'p');
  for (auto _ : state) benchmark::DoNotOptimize(EncodeCredentialCode(u"srv", u"user", password));
  SetBytes(state, password.size());
}

void DecodeArgument(benchmark::State& state, const std::u16string& argument, DecodeOutcome expected) {
  if (DecodeCredentialCode(argument).outcome != expected) {
    state.SkipWithError("the argument does not decode as intended");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(DecodeCredentialCode(argument));
  SetBytes(state, argument.size());
}

// A line longer than any code may carry is refused, but only once every layer has
// deciphered it, so the long codes time the whole chain all the same.
DecodeOutcome OutcomeOfLine(std::size_t line_bytes) {
  return line_bytes <= kMaxCredentialLineBytes ? DecodeOutcome::Decoded : DecodeOutcome::NotValid;
}

void BM_DecodeCredentialCode(benchmark::State& state) {
  const auto length = static_cast<std::size_t>(state.range(0));
  DecodeArgument(state, CurrentCode(length), OutcomeOfLine(3 * ((length - 2) / 8) - 3));
}

void BM_DecodeLegacyCode(benchmark::State& state) {
  const auto length = static_cast<std::size_t>(state.range(0));
  DecodeArgument(state, LegacyCode(length), OutcomeOfLine((length - 1) / 2 - 3));
}

// No valid current-format code is 32,767 characters long (1 + 8q digits, plus one
// ignored digit), so the longest code that gets through the digit and Base64 layers is
// timed (its line is refused for its length at the end), and the longest argument
// itself, which the Base64 length check turns away.
void BM_DecodeLongestCurrentCode(benchmark::State& state) {
  DecodeArgument(state, CurrentCode(kLongestArgument), DecodeOutcome::NotValid);
}

void BM_DecodeLongestArgumentNotValid(benchmark::State& state) {
  std::u16string argument = CurrentCode(kLongestArgument);
  argument.resize(kLongestArgument, u'0');
  DecodeArgument(state, argument, DecodeOutcome::NotValid);
}

void BM_DecodeLongestLegacyCode(benchmark::State& state) {
  DecodeArgument(state, LegacyCode(kLongestArgument), DecodeOutcome::NotValid);
}

BENCHMARK(BM_Base64Encode)->Arg(kKiB)->Arg(kMiB);
BENCHMARK(BM_Base64Decode)->Arg(kKiB)->Arg(kMiB);
BENCHMARK(BM_AutokeyEncrypt)->Arg(kKiB)->Arg(kMiB);
BENCHMARK(BM_AutokeyDecrypt)->Arg(kKiB)->Arg(kMiB);
BENCHMARK(BM_XorHexEncode)->Arg(kKiB)->Arg(kMiB);
BENCHMARK(BM_XorHexDecode)->Arg(kKiB)->Arg(kMiB);
BENCHMARK(BM_LegacyDecrypt)->Arg(kKiB)->Arg(kMiB);
// A login comes from a command line or a prompt, so 32 KiB is already beyond any real
// one; at 1 MiB the time went to the allocator handing its pages back to the system
// between calls, not to the codec.
BENCHMARK(BM_EncodeCredentialCode)->Arg(kKiB)->Arg(32 * kKiB);
BENCHMARK(BM_DecodeCredentialCode)->Arg(kKiB)->Arg(kMiB);
BENCHMARK(BM_DecodeLegacyCode)->Arg(kKiB)->Arg(kMiB);
BENCHMARK(BM_DecodeLongestCurrentCode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeLongestArgumentNotValid)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeLongestLegacyCode)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorvel

int main(int argc, char** argv) {
  // Conversions in the fake's code pages, and the fake's generator.
  quorvel::testing::Installed<quorvel::testing::FakeConsole> console;
  quorvel::testing::Installed<quorvel::testing::FakeMachine> machine;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
