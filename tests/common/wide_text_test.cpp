#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/wide_text.h"

namespace {

// Every limit up to 40 units with the first zero unit at every place (or
// none): both forms stop at the zero or the limit. BoundedLength also starts
// at an odd address and reads nothing after the zero, BoundedLengthOfReadable
// nothing beyond the limit (each buffer ends there, so a read past it shows
// under AddressSanitizer).
TEST(WideText, BoundedLengthStopsAtZeroOrLimit) {
  for (size_t limit = 0; limit <= 40; ++limit) {
    for (size_t zeroAt = 0; zeroAt <= limit; ++zeroAt) {
      SCOPED_TRACE("limit " + std::to_string(limit) + ", zero at " + std::to_string(zeroAt) +
                   (zeroAt == limit ? " (none)" : ""));
      const auto unitAt = [&](size_t i) {
        return i == zeroAt ? char16_t{0} : static_cast<char16_t>(i < 20 ? 0x0100 * (i + 1) : 0x41);
      };
      std::vector<char16_t> units(limit);
      for (size_t i = 0; i < limit; ++i) units[i] = unitAt(i);
      EXPECT_EQ(wide_text::BoundedLengthOfReadable(units.data(), limit), zeroAt);
      // Up to the zero only, from an odd address.
      const size_t stored = zeroAt < limit ? zeroAt + 1 : limit;
      std::vector<unsigned char> bytes(1 + 2 * stored);
      for (size_t i = 0; i < stored; ++i) {
        bytes[1 + 2 * i] = static_cast<unsigned char>(unitAt(i) & 0xFF);
        bytes[2 + 2 * i] = static_cast<unsigned char>(unitAt(i) >> 8);
      }
      EXPECT_EQ(wide_text::BoundedLength(bytes.data() + 1, limit), zeroAt);
    }
  }
}

}  // namespace
