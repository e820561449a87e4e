/*
 * Checks that a CMemBlock starts empty, that ReleaseData empties it and can be repeated, and that
 * destruction through a base pointer reaches the derived class. RecordingBlock makes the last
 * point visible by incrementing the test's own counter.
 */
#include <gtest/gtest.h>

#include <memory>
#include <new>

#include "MemID3V1/MemBlock.h"
#include "support/recording_block.h"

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

TEST(CMemBlockTest, DeleteRunsTheDestructorOfTheBlocksOwnClass) {
  int destroyed = 0;
  CMemBlock* block = new RecordingBlock(&destroyed);
  block->pData = new uint8_t[16];  // leak checkers watch it being freed
  block->nSize = 16;
  delete block;
  EXPECT_EQ(destroyed, 1);
  std::unique_ptr<CMemBlock> owned(new RecordingBlock(&destroyed));
  owned.reset();
  EXPECT_EQ(destroyed, 2);
}

#if MEMID3V1_EXPLICIT_DELETING_DESTRUCTOR
TEST(CMemBlockTest, TableEntryFreesTheStorageOnlyForBitZero) {
  int destroyed = 0;
  // The block is built in stack storage, so the table entry must end its life; a delete expression
  // would pass stack memory to the heap.
  alignas(RecordingBlock) unsigned char storage[sizeof(RecordingBlock)];
  CMemBlock* block = new (storage) RecordingBlock(&destroyed);
  // Bit 0 clear: destroyed, not freed (freeing stack storage would fail).
  EXPECT_EQ(block->ScalarDeletingDestructor(0), static_cast<void*>(storage));
  EXPECT_EQ(destroyed, 1);
}
#endif

}  // namespace
