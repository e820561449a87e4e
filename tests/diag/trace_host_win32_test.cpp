// The loaded module with the viewer's window on the desktop (Windows build,
// run under Wine): a conversion that fails writes its trace, but the module,
// which never looks for the viewer on its own, sends the window nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>

#include "MemID3V1/TagMemory.h"
#include "host/tag_memory_host.h"
#include "viewer_window_win32.h"

namespace {

constexpr LONG kMarker = 'Q' | 'V' << 8 | 'T' << 16 | 'R' << 24;

// A host tag whose every attribute lookup fails.
class CThrowingTag : public CTag {
 public:
  TagAttribute* GetAttribute(TagAttributeId /*id*/) override {
    ++m_nCalls;
    throw std::runtime_error("attribute lookup failed");
  }
  int m_nCalls = 0;
};

TEST(TraceFromTheModule, FailedConversionSendsNothingToTheViewer) {
  CTestViewerWindow viewer(L"Quorvel_QVDiag", kMarker);
  ASSERT_NE(viewer.Handle(), nullptr);
  viewer.nAnswer = 1;

  CTagMemoryHost host;
  ASSERT_TRUE(host.IsReady()) << host.Error();
  ITagMemory* object = &host.Object();

  CThrowingTag tag;
  const FieldCode fields[] = {FIELDS_ALL, FIELDS_END};
  CMemBlock* fromFields = object->TagToMemory(nullptr, &tag, fields);
  CMemBlock* fromNullList = object->TagToMemory(nullptr, &tag, nullptr);
  EXPECT_GT(tag.m_nCalls, 0);  // the failure came from inside the conversion
  EXPECT_EQ(fromFields, nullptr);
  EXPECT_EQ(fromNullList, nullptr);
  object->ReleaseMemory(fromFields);
  object->ReleaseMemory(fromNullList);

  EXPECT_TRUE(viewer.received.empty());
  EXPECT_TRUE(::IsWindow(viewer.Handle()));
}

}  // namespace
