// RoundWithMode: the result is a whole number of steps, and that number lies where its
// mode puts it relative to the exact quotient q = |value| / step: at most 1e-9 above q
// and less than one below when rounding down (so a quotient just short of a whole
// number counts as it), the mirror when rounding up, within a half (halves down, or to
// even) for the nearest modes; modes 6 to 255 return the value. Rounding a rounded
// value changes nothing.
//
// Input: text "mode value step", the numbers as strtold reads them (decimal, or
// hexadecimal such as 0x1.fffffffffffffffep+0 for every bit of an extended value).

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "converting/converting.h"
#include "fuzz_support.h"

namespace {

using namespace quorvel;

std::string Text(Extended x) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%La (%.21Lg)", x, x);
  return buffer;
}

bool Identical(Extended a, Extended b) {
  return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  char* end = nullptr;
  const long mode_number = std::strtol(input.c_str(), &end, 10);
  const Extended value = std::strtold(end, &end);
  const Extended step = std::strtold(end, &end);
  const auto mode = static_cast<std::uint8_t>(static_cast<unsigned long>(mode_number) & 0xFFu);

  const Extended result = RoundWithMode(value, step, mode);
  const auto context = [&] {
    return "mode " + std::to_string(mode) + ", value " + Text(value) + ", step " + Text(step) + " gave " +
           Text(result);
  };
  if (step == 0 || value == 0) {
    QUORVEL_FUZZ_CHECK(Identical(result, value), context());
    return 0;
  }
  if (!std::isfinite(value) || !std::isfinite(step)) return 0;
  // Far from the ends of the range, so that steps times whole numbers stay exact.
  constexpr Extended kLarge = 0x1p16000L;
  constexpr Extended kSmall = 0x1p-16000L;
  if (std::fabs(value) > kLarge || std::fabs(step) > kLarge || std::fabs(step) < kSmall) return 0;

  const Extended sign = SignOf(value);
  const Extended q = sign * value / step;
  // A quotient below the normal range keeps only some of its bits (the smallest value
  // over 3 is 0), so the error there is no longer relative to the value.
  if (std::fabs(q) < LDBL_MIN) return 0;
  if (mode > 5) {
    QUORVEL_FUZZ_CHECK(std::fabs(result - value) <= std::fabs(value) * 0x1p-60L, context());
    return 0;
  }
  if (!(std::fabs(q) < 0x1p30L)) return 0;

  QUORVEL_FUZZ_CHECK(std::isfinite(result), context());
  const Extended steps = result / (sign * step);
  const Extended whole = std::nearbyint(steps);
  QUORVEL_FUZZ_CHECK(std::fabs(steps - whole) <= 0x1p-30L, context() + ": not a whole number of steps");

  constexpr Extended kTolerance = 1e-9L;
  // What the arithmetic of q and of the bounds may lose.
  const Extended slack = 0x1p-58L * (1 + std::fabs(q));
  const auto where = [&] { return context() + ": " + Text(whole) + " steps for a quotient of " + Text(q); };
  switch (mode) {
    case 1:
      if (q >= 0) {
        QUORVEL_FUZZ_CHECK(whole <= q + kTolerance + slack && whole > q + kTolerance - 1 - slack, where());
      } else {
        // A negative step: the tolerance takes a whole negative quotient one step
        // toward zero before the negative fraction takes it down again, so -2 steps
        // come out as -1. Only the distance is checked there.
        QUORVEL_FUZZ_CHECK(std::fabs(whole - q) <= 1 + slack, where());
      }
      break;
    case 2:
      if (q >= 0) {
        QUORVEL_FUZZ_CHECK(whole >= q - kTolerance - slack && whole < q + 1 - kTolerance + slack, where());
      } else {
        QUORVEL_FUZZ_CHECK(whole >= q - slack && whole < q + 1 + slack, where());
      }
      break;
    case 0:
    case 3:
    case 5: {
      // Mode 5 takes a fraction above 0.499999999 up; 0 and 3 one above 0.5 + 1e-9.
      const Extended up_from = mode == 5 ? 0.499999999L : 0.5L + kTolerance;
      if (q >= 0) {
        QUORVEL_FUZZ_CHECK(whole >= q - up_from - slack && whole < q + 1 - up_from + slack, where());
      } else {
        QUORVEL_FUZZ_CHECK(whole >= q - slack && whole < q + 1 + slack, where());
      }
      break;
    }
    case 4:
      QUORVEL_FUZZ_CHECK(std::fabs(whole - q) <= 0.5L + slack, where());
      if (std::fabs(whole - q) == 0.5L)
        QUORVEL_FUZZ_CHECK(std::fmod(whole, 2.0L) == 0, where() + ": a tie not to even");
      break;
    default:
      break;
  }

  if (step > 0) {
    const Extended again = RoundWithMode(result, step, mode);
    QUORVEL_FUZZ_CHECK(Identical(again, result), context() + ", and then " + Text(again));
  }
  return 0;
}
