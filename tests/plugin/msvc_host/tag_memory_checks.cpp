/*
 * Calls the module's tag-memory object through its virtual table and compares the results with
 * known bytes and texts. FillTemplate, FillTag and ExpectedBlock prepare a matching set of input
 * and expected output, which the conversion checks use in full and the deletion rounds in part. A
 * failed CHECK only records the failure and execution continues, so the functions return by
 * themselves when the factory gives no object. CheckDeletions repeats whole life cycles and
 * compares the module's heap and the stack pointer before and after.
 */
#include "tag_memory_checks.h"

#include "check.h"
#include "host_runtime.h"
#include "host_types.h"

namespace {

constexpr unsigned int kBlockSize = 128;
// A field list has no count; FIELDS_END marks where it stops.
const FieldCode kTitleAndArtist[] = {ATTR_TITLE, ATTR_ARTIST, FIELDS_END};
const wchar_t kTitle[] = L"Host Title";
const wchar_t kArtist[] = L"Host Artist";

// The bytes of a text field: ASCII text, zeros after it.
void PutField(unsigned char* block, unsigned int offset, const char* text) {
  // Writes no terminator and checks no field width, so the block must be zeroed beforehand and the
  // text must fit its field.
  for (unsigned int i = 0; text[i] != 0; ++i) block[offset + i] = static_cast<unsigned char>(text[i]);
}

// A template of the host's class: an ID3v1.1 block with title and artist
// empty, so that encoding the two over it gives exactly ExpectedBlock.
void FillTemplate(HostBlock& block) {
  // The buffer must come from array new, because the destructor of CMemBlock releases it with
  // delete[].
  block.pData = new unsigned char[kBlockSize];
  block.nSize = kBlockSize;
  memset(block.pData, 0, kBlockSize);
  PutField(block.pData, 0, "TAG");
  PutField(block.pData, 63, "Template Album");
  PutField(block.pData, 93, "1987");
  PutField(block.pData, 97, "From the template");
  block.pData[126] = 9;   // track, byte 125 zero
  block.pData[127] = 17;  // genre
}

void ExpectedBlock(const HostBlock& templateBlock, unsigned char* expected) {
  memcpy(expected, templateBlock.pData, kBlockSize);
  // Title and artist are 30 bytes each, from 3 and from 33. "Host Title" fills bytes 3 to 12, and
  // the zeros of the template remain after it.
  PutField(expected, 3, "Host Title");
  PutField(expected, 33, "Host Artist");
}

void FillTag(HostTag& tag) {
  tag.Put(ATTR_TITLE, kTitle);
  tag.Put(ATTR_ARTIST, kArtist);
}

bool IsTextValue(const TagAttribute* value, const wchar_t* text) {
  // The length must be exact, terminator included: the track "9" has to be 4 bytes long.
  return value != nullptr && value->pData != nullptr &&
         value->nLength == static_cast<int>((TextLength(text) + 1) * sizeof(wchar_t)) &&
         SameText(reinterpret_cast<const wchar_t*>(value->pData), text);
}

bool IsEmpty(const TagAttribute* value) {
  // Empty means a slot that exists and holds nothing. An id without a slot gives a null pointer
  // instead, which does not pass here.
  return value != nullptr && value->pData == nullptr && value->nLength == 0;
}

bool SameBlock(const CMemBlock* block, const unsigned char* bytes) {
  return block != nullptr && block->nSize == kBlockSize && block->pData != nullptr &&
         memcmp(block->pData, bytes, kBlockSize) == 0;
}

// A single reading means nothing; two readings taken in the same function can be compared.
unsigned int StackPointer() {
  unsigned int esp;
  __asm__ volatile("movl %%esp, %0" : "=r"(esp));
  return esp;
}

// The operations of a tag the module made, through the module's table.
void CheckModuleTag(CTag* tag) {
  // 0x1230 and, further down, 0x1240 lie in the gap between the last regular id, 0x1220, and
  // ATTR_FILE_1270, so they must be refused.
  CHECK(tag->GetAttribute(0x1230) == nullptr);
  const wchar_t comment[] = L"Set by the host";
  // The length of 100 does not match the text, which takes (15 + 1) * 2 = 32 bytes. The check
  // below passes only if the stored length follows the terminator.
  TagAttribute value{reinterpret_cast<unsigned char*>(const_cast<wchar_t*>(comment)), 100};
  CHECK(tag->SetAttribute(ATTR_COMMENT, &value) == 0);
  CHECK(IsTextValue(tag->GetAttribute(ATTR_COMMENT), comment));
  // The tag must hold a buffer of its own, since the text passed in is a local array of this
  // function.
  CHECK(reinterpret_cast<const void*>(tag->GetAttribute(ATTR_COMMENT)->pData) != comment);
  CHECK(tag->SetAttribute(0x1240, &value) == -1);

  const wchar_t path[] = L"C:\\msvc_host\\no such file.tmp";
  value.pData = reinterpret_cast<unsigned char*>(const_cast<wchar_t*>(path));
  CHECK(tag->SetAttribute(ATTR_FILE_1150, &value) == 0);
  // The slot must be emptied although its path is meant to name no existing file, and the comment,
  // which is no file attribute, must survive.
  tag->DeleteAttributeFiles();
  CHECK(IsEmpty(tag->GetAttribute(ATTR_FILE_1150)));
  CHECK(IsTextValue(tag->GetAttribute(ATTR_COMMENT), comment));

  CHECK(tag->ClearAttributes() == 0);
  CHECK(IsEmpty(tag->GetAttribute(ATTR_TITLE)) && IsEmpty(tag->GetAttribute(ATTR_COMMENT)));
}

// One round of what the loops repeat; object deleted with `delete` or by
// DeleteITagMemory.
void DeletionRound(const ModuleFactory& factory, HostBlock& templateBlock, HostTag& tag,
                   bool deleteOperator) {
  ITagMemory* object = factory.pfnNew();
  CHECK(object != nullptr);
  if (object == nullptr) return;

  CMemBlock* block = object->TagToMemory(&templateBlock, &tag, kTitleAndArtist);
  // Byte 3 is the first of the title, so 'H' shows that the tag's text went over the template's
  // empty field.
  CHECK(block != nullptr && block->nSize == kBlockSize && block->pData[3] == 'H');
  delete block;  // the module's slot 0 with flags 1
  CHECK(object->ReleaseMemory(object->TagToMemoryNoTemplate(&tag, kTitleAndArtist)) == 0);
  CTag* decoded = object->MemoryToTag(&templateBlock, nullptr, 0);
  CHECK(decoded != nullptr && IsTextValue(decoded->GetAttribute(ATTR_ALBUM), L"Template Album"));
  CHECK(object->ReleaseTag(decoded) == 0);

  // A block of the host's class: the module deletes it through the host's
  // slot 0, which runs the host's destructors and frees with the host's heap.
  HostBlock* mine = new HostBlock;
  mine->pData = new unsigned char[kBlockSize];
  mine->nSize = kBlockSize;
  // Both counters are read just before the release, so that the differences below belong to this
  // one call.
  const unsigned int destroyed = HostBlock::s_nDestroyed;
  const unsigned int frees = g_hostHeap.nFrees;
  CHECK(object->ReleaseMemory(mine) == 0);
  CHECK(HostBlock::s_nDestroyed == destroyed + 1);
  // Two frees are expected: the destructor of CMemBlock releases the buffer, then the object
  // itself goes. The object must therefore be the last address freed.
  CHECK(g_hostHeap.nFrees == frees + 2 && g_hostHeap.pLastFreed == mine);

  if (deleteOperator) {
    delete object;  // slot 11 with flags 1
  } else {
    factory.pfnDelete(object);
  }
}

}  // namespace

void CheckIdentification(const ModuleFactory& factory) {
  ITagMemory* object = factory.pfnNew();
  CHECK(object != nullptr);
  if (object == nullptr) return;

  CHECK(SameText(object->GetName(), L"Memory block parser of ID3V1 tags."));
  // Two calls must return the same pointer, not a new buffer each time that somebody would have to
  // free.
  CHECK(object->GetName() == object->GetName());
  const wchar_t* description = object->GetDescription();
  CHECK(SameText(description,
                 L"This module parses ID3V1 memory blocks to and from \nCTag objects. The CTag "
                 L"objects contain representations \nof the attributes in the ID3V1 tag."));
  unsigned int lineFeeds = 0;
  // Starts at 1 because each step looks back at the character before; both line feeds of the text
  // must follow a space.
  for (unsigned int i = 1; description != nullptr && description[i] != 0; ++i) {
    if (description[i] == L'\n' && description[i - 1] == L' ') ++lineFeeds;
  }
  CHECK(description != nullptr && TextLength(description) == 143 && lineFeeds == 2);
  CHECK(SameText(object->GetVersion(), L"1.00"));
  CHECK(object->GetTypeCode() == 4);
  // Every value is refused, and the type code read afterwards must be unchanged.
  CHECK(!object->SetHostValue(0) && !object->SetHostValue(1) && !object->SetHostValue(0xFFFFFFFFu));
  CHECK(object->GetTypeCode() == 4);

  const void* zero = nullptr;
  const void* again = nullptr;
  CHECK(object->GetZeroValue(&zero) == 1);
  ITagMemory* other = factory.pfnNew();
  CHECK(other != nullptr && other->GetZeroValue(&again) == 1);
  factory.pfnDelete(other);
  const unsigned char zeros[4] = {0, 0, 0, 0};
  // Both objects must give the same address, and the four bytes are read after one of them was
  // deleted, so the value cannot belong to that object. The null test comes first to protect
  // memcmp.
  CHECK(zero != nullptr && zero == again && memcmp(zero, zeros, 4) == 0);

  // Null must be accepted by both release methods and by DeleteITagMemory; the clean-up in
  // CheckConversions relies on this when a conversion failed.
  CHECK(object->ReleaseMemory(nullptr) == 0);
  CHECK(object->ReleaseTag(nullptr) == 0);
  factory.pfnDelete(nullptr);
  factory.pfnDelete(object);
}

void CheckConversions(const ModuleFactory& factory) {
  ITagMemory* object = factory.pfnNew();
  CHECK(object != nullptr);
  if (object == nullptr) return;
  // The template and the tag live on the stack and are only lent to the module. Passing them to
  // ReleaseMemory or ReleaseTag would delete objects that new did not make.
  HostBlock templateBlock;
  FillTemplate(templateBlock);
  HostTag tag;
  FillTag(tag);
  unsigned char expected[kBlockSize];
  ExpectedBlock(templateBlock, expected);
  unsigned char original[kBlockSize];
  memcpy(original, templateBlock.pData, kBlockSize);

  // The module reads the host's tag through the host's GetAttribute.
  CMemBlock* block = object->TagToMemory(&templateBlock, &tag, kTitleAndArtist);
  // Two fields were asked for, so at least one call for each must have reached the host's method.
  CHECK(tag.m_nGetAttributeCalls >= 2);
  CHECK(SameBlock(block, expected));
  CHECK(SameBlock(&templateBlock, original));  // only read

  CMemBlock* withoutTemplate = object->TagToMemoryNoTemplate(&tag, nullptr);
  CMemBlock* nullTemplate = object->TagToMemory(nullptr, &tag, nullptr);
  // A null template must give the same bytes as the operation that takes none. The first test
  // protects the access to pData.
  CHECK(withoutTemplate != nullptr && SameBlock(nullTemplate, withoutTemplate->pData));
  CHECK(object->ReleaseMemory(withoutTemplate) == 0);
  CHECK(object->ReleaseMemory(nullTemplate) == 0);

  const FieldCode all[] = {FIELDS_ALL, FIELDS_END};
  CTag* decoded = object->MemoryToTag(block, all, 0);
  // The third argument differs from the call above, yet the tag must decode just the same.
  CTag* otherThird = object->MemoryToTag(block, all, 12345);
  CHECK(decoded != nullptr && otherThird != nullptr);
  if (decoded != nullptr && otherThird != nullptr) {
    CHECK(IsTextValue(decoded->GetAttribute(ATTR_TITLE), kTitle));
    CHECK(IsTextValue(decoded->GetAttribute(ATTR_ARTIST), kArtist));
    CHECK(IsTextValue(decoded->GetAttribute(ATTR_ALBUM), L"Template Album"));
    CHECK(IsTextValue(decoded->GetAttribute(ATTR_YEAR), L"1987"));
    CHECK(IsTextValue(decoded->GetAttribute(ATTR_COMMENT), L"From the template"));
    CHECK(IsTextValue(decoded->GetAttribute(ATTR_TRACK), L"9"));
    CHECK(IsTextValue(otherThird->GetAttribute(ATTR_TITLE), kTitle));
    // Comes after the comparisons because it overwrites the comment and then clears the whole tag.
    CheckModuleTag(decoded);
  }
  CHECK(object->ReleaseTag(decoded) == 0);
  CHECK(object->ReleaseTag(otherThird) == 0);
  CHECK(object->ReleaseMemory(block) == 0);
  factory.pfnDelete(object);
}

void CheckDeletions(const ModuleFactory& factory, const ModuleHeap& heap, unsigned int loops) {
  HostBlock templateBlock;
  FillTemplate(templateBlock);
  HostTag tag;
  FillTag(tag);
  // One round first: what the module allocates once for the process (the
  // program's path for the genre file) is then in place.
  DeletionRound(factory, templateBlock, tag, true);
  // This count and the stack reading are the baseline; taken before the first round, the count
  // would include the module's lasting allocations and the final comparison would fail.
  const unsigned int inUse = heap.BlocksInUse();
  const unsigned int stack = StackPointer();
  for (unsigned int i = 0; i < loops; ++i) {
    // Even rounds use the delete operator and odd ones DeleteITagMemory, so 10000 loops run each
    // way 5000 times.
    DeletionRound(factory, templateBlock, tag, i % 2 == 0);
  }
  // Small errors add up: 4 bytes left over in each round would move the pointer by 40000 after
  // 10000 rounds.
  CHECK(StackPointer() == stack);
  // BlocksInUse returns 0xFFFFFFFF when the heap cannot be walked; without the first test, two
  // failed walks would compare equal and pass.
  CHECK(inUse != 0xFFFFFFFFu && heap.BlocksInUse() == inUse);
}
