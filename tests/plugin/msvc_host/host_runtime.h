// What a C runtime would give the test host, made over the Win32 API: the
// heap (operator new and delete over HeapAlloc(GetProcessHeap()), counted for
// the checks), the memory and text routines, and output to stderr.
#pragma once

struct HostHeapCounts {
  unsigned int nAllocations;
  unsigned int nFrees;
  const void* pLastFreed;
};
// Every operator new and delete of the host adds to these.
extern HostHeapCounts g_hostHeap;

extern "C" void* __cdecl memcpy(void* to, const void* from, unsigned int bytes);
extern "C" void* __cdecl memset(void* to, int value, unsigned int bytes);
extern "C" int __cdecl memcmp(const void* a, const void* b, unsigned int bytes);

unsigned int TextLength(const wchar_t* text);
// Null equals only null.
bool SameText(const wchar_t* a, const wchar_t* b);

void WriteText(const char* text);
void WriteNumber(unsigned int value);
void WriteHex(unsigned int value);
