#include <windows.h>

// The module keeps no state that needs setting up or tearing down.
BOOL WINAPI DllMain(HINSTANCE /*instance*/, DWORD /*reason*/, LPVOID /*reserved*/) {
  return TRUE;
}
