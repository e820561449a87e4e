/*
 * Passes files from the walking thread to workers that read them ahead, and the reads on to
 * whoever takes them in walk order. A slot goes from kPending over kReading and kDone to kTaken,
 * or straight to kTaken when Take comes first; the compare-exchange on its state decides who reads
 * the file. Slots sit in blocks of 256, each freed once all its entries are released.
 */
#include "id3v1tag/pre_read.h"

namespace id3v1tag {

CPreReads::CPreReads(ReadFunction read) : m_read(std::move(read)) {}

// The lock covers the vector, which Add may reallocate; the block itself does not move, so the
// pointer stays usable after the lock.
CPreReads::Slot* CPreReads::SlotOf(size_t number) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return &m_blocks[number / kBlock]->slots[number % kBlock];
}

bool CPreReads::Claim(size_t number) {
  // Under the lock: the block of a slot taken may be freed at any moment.
  std::lock_guard<std::mutex> lock(m_mutex);
  const std::unique_ptr<Block>& block = m_blocks[number / kBlock];
  int pending = kPending;
  return block && block->slots[number % kBlock].state.compare_exchange_strong(pending, kReading);
}

void CPreReads::Release(size_t number) {
  // Declared before the lock and so destroyed after it: the block is freed with the mutex
  // released.
  std::unique_ptr<Block> freed;
  std::lock_guard<std::mutex> lock(m_mutex);
  std::unique_ptr<Block>& block = m_blocks[number / kBlock];
  if (block->nTaken.fetch_add(1) + 1 == kBlock) freed = std::move(block);
}

void CPreReads::Add(std::shared_ptr<const std::filesystem::path> directory,
                    const std::filesystem::path::string_type* name) {
  const size_t number = m_nAdded.load();
  if (number % kBlock == 0) {
    auto block = std::make_unique<Block>();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_blocks.push_back(std::move(block));
  }
  Slot& slot = *SlotOf(number);
  if (name != nullptr) {
    slot.directory = std::move(directory);
    slot.name = *name;
    slot.state.store(kPending);
  } else {
    Release(number);
  }
  // Published last, so that ReadOne sees a number only once its slot is filled.
  m_nAdded.store(number + 1);
}

bool CPreReads::ReadOne() {
  for (;;) {
    size_t number = m_nNextRead.load();
    if (number >= m_nAdded.load()) return false;
    if (!m_nNextRead.compare_exchange_weak(number, number + 1)) continue;
    if (!Claim(number)) continue;  // taken before
    Slot& slot = *SlotOf(number);
    slot.read = m_read(*slot.directory / slot.name);
    slot.directory.reset();
    slot.state.store(kDone);
    slot.state.notify_all();
    return true;
  }
}

// To be called once for a number, and only for entries added with a name: the others were released
// in Add.
bool CPreReads::Take(size_t number, ShowRead* read) {
  Slot& slot = *SlotOf(number);
  int state = kPending;
  if (slot.state.compare_exchange_strong(state, kTaken)) {
    Release(number);
    return false;
  }
  while (state == kReading) {
    slot.state.wait(kReading);
    state = slot.state.load();
  }
  *read = std::move(slot.read);
  slot.state.store(kTaken);
  Release(number);
  return true;
}

}  // namespace id3v1tag
