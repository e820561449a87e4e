// The record the trace channel hands to the trace viewer, and the descriptor
// that goes with it in a WM_COPYDATA message.
//
// The viewer receives the record's 8104 bytes as they lie in memory, so its
// layout is a wire format: fixed-width fields only, offsets checked below on
// every build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace diag {

constexpr uint32_t kTraceRecordSize = 8104;
// Room for 3999 characters and the terminator.
constexpr uint32_t kTraceTextUnits = 4000;
// Message kind of every text that TraceText sends.
constexpr int32_t kTraceKindText = 6;
// Window user data of the viewer window: the bytes 'Q', 'V', 'T', 'R' from the
// lowest address up, read as a little-endian 32-bit value.
constexpr int32_t kTraceViewerMarker = 0x52545651;
static_assert(kTraceViewerMarker == ('Q' | 'V' << 8 | 'T' << 16 | 'R' << 24),
              "viewer marker reads \"QVTR\" from the lowest address up");

struct TraceRecord {
  uint32_t cbSize;             // 8104 once the channel has looked for the viewer
  uint8_t reserved4[12];       // zero, never written
  int32_t dwLevel;             // level given to TraceText
  uint8_t reserved20[12];      // zero, never written
  uint32_t cchText;            // units of szText including the terminator: 1..4000
  char16_t szText[kTraceTextUnits];  // units behind the terminator keep older text
  int32_t lLastResult;         // the viewer's answer to the previous delivery
  uint8_t reserved8040[64];    // zero, never written
};

static_assert(std::is_trivial<TraceRecord>::value && std::is_standard_layout<TraceRecord>::value,
              "TraceRecord is plain data, zero at load without a constructor");
static_assert(sizeof(TraceRecord) == kTraceRecordSize, "TraceRecord is 8104 bytes");
static_assert(offsetof(TraceRecord, cbSize) == 0, "TraceRecord::cbSize");
static_assert(offsetof(TraceRecord, reserved4) == 4, "TraceRecord zero area at 4");
static_assert(offsetof(TraceRecord, dwLevel) == 16, "TraceRecord::dwLevel");
static_assert(offsetof(TraceRecord, reserved20) == 20, "TraceRecord zero area at 20");
static_assert(offsetof(TraceRecord, cchText) == 32, "TraceRecord::cchText");
static_assert(offsetof(TraceRecord, szText) == 36, "TraceRecord::szText");
static_assert(sizeof(TraceRecord::szText) == 8000, "TraceRecord::szText is 4000 units");
static_assert(offsetof(TraceRecord, lLastResult) == 8036, "TraceRecord::lLastResult");
static_assert(offsetof(TraceRecord, reserved8040) == 8040, "TraceRecord zero area at 8040");

// The platform's COPYDATASTRUCT: dwData ULONG_PTR, cbData DWORD, lpData PVOID.
struct COPYDATASTRUCT {
  uintptr_t dwData;  // message kind
  uint32_t cbData;   // bytes at lpData
  void* lpData;      // the record
};

static_assert(std::is_trivial<COPYDATASTRUCT>::value, "COPYDATASTRUCT is plain data");
static_assert(offsetof(COPYDATASTRUCT, dwData) == 0, "COPYDATASTRUCT::dwData");
static_assert(offsetof(COPYDATASTRUCT, cbData) == sizeof(void*), "COPYDATASTRUCT::cbData");
static_assert(offsetof(COPYDATASTRUCT, lpData) == 2 * sizeof(void*), "COPYDATASTRUCT::lpData");
static_assert(sizeof(COPYDATASTRUCT) == 3 * sizeof(void*), "COPYDATASTRUCT: three fields");
#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(COPYDATASTRUCT) == 12, "COPYDATASTRUCT on 32-bit Windows");
#endif

}  // namespace diag
