// A program as one built with Microsoft's compiler links the DLLs of the
// Windows ZIP: through the ZIP's MemID3V1.lib and QVBase.lib, by the names
// that compiler gives (clang for i686-pc-windows-msvc, no C runtime). Exit
// status 0 when the calls through them work.
class __declspec(dllimport) DQVLocalizeDll {
 public:
  int QVTN_MultiByteToWideChar(const char* pszSource, int nSourceLength,
                               unsigned short* pszDestination, int nDestinationSize);
  unsigned long m_dwReserved;
  void* m_hResModule;
};
__declspec(dllimport) bool mfSetAnsiCodePage(unsigned int codePage);
__declspec(dllimport) unsigned int mfGetAnsiCodePage();
extern "C" __declspec(dllimport) void __stdcall ExitProcess(unsigned int code);

extern "C" void __stdcall CheckMain() {
  unsigned int failures = 0;
  if (!mfSetAnsiCodePage(1251) || mfGetAnsiCodePage() != 1251) failures |= 1;
  mfSetAnsiCodePage(0);
  DQVLocalizeDll localize = {0, nullptr};
  unsigned short text[4] = {};
  if (localize.QVTN_MultiByteToWideChar("Ab", -1, text, 4) != 3 || text[0] != 'A' || text[1] != 'b') {
    failures |= 2;
  }
  ExitProcess(failures);
}
