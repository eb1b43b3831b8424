/*
 * Turns bytes into Base64 text and back, three bytes to four characters, through a 24-bit group
 * with the earliest byte in the highest bits. Both directions size their output first and handle
 * the last group apart from the others. The decode table is built at compile time from the
 * encoder's own alphabet, so the two agree.
 */
#include "credential/base64.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace quorvel {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Anything outside the alphabet reads as 63 rather than being rejected: codes pasted
// from mail or batch files may carry stray blanks, and the cipher layer above decides
// whether the result makes sense.
constexpr std::array<std::uint8_t, 256> MakeDecodeTable() {
  std::array<std::uint8_t, 256> table{};
  for (auto& value : table) value = 63;
  // Index 63 is left out because the fill already gives '/' its value.
  for (std::uint8_t i = 0; i < 63; ++i) {
    table[static_cast<unsigned char>(kAlphabet[i])] = i;
  }
  return table;
}

constexpr std::array<std::uint8_t, 256> kDecodeTable = MakeDecodeTable();

// The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
inline std::uint32_t Sextet(char c) { return kDecodeTable[static_cast<unsigned char>(c)]; }

}  // namespace

std::string Base64Encode(std::string_view data) {
  const std::size_t whole = data.size() / 3;
  const std::size_t rest = data.size() % 3;
  // Filling with '=' leaves the tail only data characters to write: 4 bytes give 8 characters, the
  // last two still '='.
  std::string out((whole + (rest != 0 ? 1 : 0)) * 4, '=');

  const auto byte = [&data](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(data[i]));
  };
  std::size_t o = 0;
  for (std::size_t i = 0; i < whole * 3; i += 3) {
    const std::uint32_t group = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
    out[o++] = kAlphabet[group >> 18];
    out[o++] = kAlphabet[(group >> 12) & 63];
    out[o++] = kAlphabet[(group >> 6) & 63];
    out[o++] = kAlphabet[group & 63];
  }
  if (rest != 0) {
    const std::size_t i = whole * 3;
    // Absent bytes count as zero bits: "A" gives 0x410000, sextets 16 and 16, hence "QQ==".
    const std::uint32_t group = (byte(i) << 16) | (rest == 2 ? byte(i + 1) << 8 : 0);
    out[o++] = kAlphabet[group >> 18];
    out[o++] = kAlphabet[(group >> 12) & 63];
    if (rest == 2) out[o] = kAlphabet[(group >> 6) & 63];
  }
  return out;
}

std::string Base64Decode(std::string_view text) {
  // Refusing empty text also keeps quartets - 1 below from wrapping.
  if (text.empty() || text.size() % 4 != 0) throw Base64FormatError();

  const std::size_t quartets = text.size() / 4;
  std::string out;
  out.resize(quartets * 3);
  char* o = out.data();

  // Every quartet but the last is read without looking for padding.
  for (std::size_t q = 0; q + 1 < quartets; ++q) {
    // An '=' here is read as 63, so padded pieces cannot be joined and decoded as one.
    const char* in = text.data() + q * 4;
    const std::uint32_t group =
        (Sextet(in[0]) << 18) | (Sextet(in[1]) << 12) | (Sextet(in[2]) << 6) | Sextet(in[3]);
    *o++ = static_cast<char>(group >> 16);
    *o++ = static_cast<char>((group >> 8) & 255);
    *o++ = static_cast<char>(group & 255);
  }

  const char* in = text.data() + (quartets - 1) * 4;
  const std::uint32_t group =
      (Sextet(in[0]) << 18) | (Sextet(in[1]) << 12) | (Sextet(in[2]) << 6) | Sextet(in[3]);
  *o++ = static_cast<char>(group >> 16);
  // The last quartet yields at least one byte: "QUI=" starts at length 1 and ends at 2.
  std::size_t length = out.size() - 2;
  if (in[2] != '=') {
    *o++ = static_cast<char>((group >> 8) & 255);
    ++length;
    if (in[3] != '=') {
      *o = static_cast<char>(group & 255);
      ++length;
    }
  }
  out.resize(length);
  return out;
}

}  // namespace quorvel
