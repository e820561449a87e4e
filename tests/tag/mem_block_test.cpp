#include <gtest/gtest.h>

#include "MemID3V1/MemBlock.h"

namespace {

TEST(CMemBlockTest, NewBlockIsEmpty) {
  CMemBlock block;
  EXPECT_EQ(block.pData, nullptr);
  EXPECT_EQ(block.nSize, 0u);
}

TEST(CMemBlockTest, ReleaseDataEmptiesTheBlockOnce) {
  CMemBlock block;
  block.pData = new uint8_t[16];
  block.nSize = 16;
  EXPECT_EQ(block.ReleaseData(), 0);
  EXPECT_EQ(block.pData, nullptr);
  EXPECT_EQ(block.nSize, 0u);
  EXPECT_EQ(block.ReleaseData(), 0);
  EXPECT_EQ(block.pData, nullptr);
}

}  // namespace
