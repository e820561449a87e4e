#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/wide_text.h"

namespace {

// Every limit up to 40 units with the first zero unit at every place (or
// none), from an odd address too: the length stops at the zero or the limit,
// and no unit beyond the limit is read (the buffer ends there, so a read past
// it would show under AddressSanitizer).
TEST(WideText, BoundedLengthStopsAtZeroOrLimit) {
  for (size_t limit = 0; limit <= 40; ++limit) {
    for (size_t zeroAt = 0; zeroAt <= limit; ++zeroAt) {
      for (size_t shift : {0, 1}) {
        SCOPED_TRACE("limit " + std::to_string(limit) + ", zero at " + std::to_string(zeroAt) +
                     (zeroAt == limit ? " (none)" : "") + ", byte offset " + std::to_string(shift));
        std::vector<unsigned char> bytes(shift + 2 * limit);
        for (size_t i = 0; i < limit; ++i) {
          const char16_t unit = i == zeroAt ? 0 : static_cast<char16_t>(i < 20 ? 0x0100 * (i + 1) : 0x41);
          bytes[shift + 2 * i] = static_cast<unsigned char>(unit & 0xFF);
          bytes[shift + 2 * i + 1] = static_cast<unsigned char>(unit >> 8);
        }
        EXPECT_EQ(wide_text::BoundedLength(bytes.data() + shift, limit), zeroAt);
      }
    }
  }
}

}  // namespace
