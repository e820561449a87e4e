/*
 * Routes the host's forms of new and delete through Allocate and Free, which keep the g_hostHeap
 * counts that the deletion checks and the final balance in HostMain read. Output funnels into
 * WriteText: WriteNumber and WriteHex build their digits in a local buffer and pass it on. Two
 * conditions end the process here, exhausted memory with code 2 and a pure virtual call with code
 * 3.
 */
#include "host_runtime.h"

#include "system_api.h"

HostHeapCounts g_hostHeap;

namespace {

void* Allocate(unsigned int bytes) {
  // A request for 0 bytes asks the heap for 1, so that an empty array still gets a block of its
  // own.
  void* memory = HeapAlloc(GetProcessHeap(), 0, bytes == 0 ? 1 : bytes);
  if (memory == nullptr) {
    WriteText("msvc_host: out of memory\n");
    // Ending the process here means operator new never hands null to its caller.
    ExitProcess(2);
  }
  ++g_hostHeap.nAllocations;
  return memory;
}

void Free(void* memory) {
  // Deleting null counts as no free; HostTag deletes empty slots this way, and counting them would
  // upset the balance with nAllocations.
  if (memory == nullptr) return;
  ++g_hostHeap.nFrees;
  // Kept only as an address to compare, since the memory behind it is gone after the next call.
  g_hostHeap.pLastFreed = memory;
  HeapFree(GetProcessHeap(), 0, memory);
}

}  // namespace

void* operator new(unsigned int bytes) { return Allocate(bytes); }
void* operator new[](unsigned int bytes) { return Allocate(bytes); }
void operator delete(void* memory) noexcept { Free(memory); }
void operator delete[](void* memory) noexcept { Free(memory); }
// The compiler may choose the sized forms when it knows the size; they must count like the others,
// and the size is not needed.
void operator delete(void* memory, unsigned int) noexcept { Free(memory); }
void operator delete[](void* memory, unsigned int) noexcept { Free(memory); }

// The compiler turns loops and copies into calls of these; no_builtin keeps
// it from turning their own loops into calls of themselves.
extern "C" __attribute__((no_builtin)) void* __cdecl memcpy(void* to, const void* from,
                                                             unsigned int bytes) {
  auto* out = static_cast<unsigned char*>(to);
  const auto* in = static_cast<const unsigned char*>(from);
  for (unsigned int i = 0; i < bytes; ++i) out[i] = in[i];
  return to;
}

extern "C" __attribute__((no_builtin)) void* __cdecl memset(void* to, int value,
                                                             unsigned int bytes) {
  auto* out = static_cast<unsigned char*>(to);
  for (unsigned int i = 0; i < bytes; ++i) out[i] = static_cast<unsigned char>(value);
  return to;
}

extern "C" __attribute__((no_builtin)) int __cdecl memcmp(const void* a, const void* b,
                                                           unsigned int bytes) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  for (unsigned int i = 0; i < bytes; ++i) {
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
  }
  return 0;
}

// Called from the table of a class whose pure virtual operation was reached.
extern "C" int __cdecl _purecall() {
  WriteText("msvc_host: pure virtual call\n");
  ExitProcess(3);
  return 0;
}

unsigned int TextLength(const wchar_t* text) {
  unsigned int n = 0;
  while (text[n] != 0) ++n;
  return n;
}

bool SameText(const wchar_t* a, const wchar_t* b) {
  if (a == nullptr || b == nullptr) return a == b;
  const unsigned int n = TextLength(a);
  // Comparing the lengths first keeps memcmp from reading past the end of the shorter text.
  return TextLength(b) == n && memcmp(a, b, n * sizeof(wchar_t)) == 0;
}

void WriteText(const char* text) {
  unsigned int n = 0;
  while (text[n] != 0) ++n;
  DWORD written = 0;
  WriteFile(GetStdHandle(kStdError), text, n, &written, nullptr);
}

void WriteNumber(unsigned int value) {
  char digits[12];
  char* at = digits + sizeof digits;
  *--at = 0;
  // Digits are written backwards from the terminator: 17 stores '7', then '1'. The do loop gives
  // "0" for zero, and the largest value, 4294967295, needs 11 of the 12 characters.
  do {
    *--at = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  WriteText(at);
}

void WriteHex(unsigned int value) {
  char digits[11] = "0x";
  // Takes the highest four bits first (shift 28, then 24, down to 0), so the result has eight
  // digits: 26 gives 0x0000001A.
  for (int i = 0; i < 8; ++i) digits[2 + i] = "0123456789ABCDEF"[(value >> (28 - 4 * i)) & 0xF];
  digits[10] = 0;
  WriteText(digits);
}
