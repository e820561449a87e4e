// The exported members of DQVLocalizeDll as a host built with Microsoft's C++
// ABI declares them, compiled (clang, i686-pc-windows-msvc) only for the
// names the compiler gives them: check_decorated_exports.sh looks each one up
// in the module's exports. The two conversions are defined here, with their
// uCodePage statics, so that the statics' names appear too; GetStringFromID
// takes its id as unsigned long in some hosts and as unsigned int in others.
class DQVLocalizeDll {
 public:
  int QVTN_WideCharToMultiByte(const unsigned short*, int, char*, int) {
    static unsigned int uCodePage = 0xFFFFFFFF;
    return static_cast<int>(uCodePage);
  }
  int QVTN_MultiByteToWideChar(const char*, int, unsigned short*, int) {
    static unsigned int uCodePage = 0xFFFFFFFF;
    return static_cast<int>(uCodePage);
  }
  int GetStringFromID(unsigned long uStringId, unsigned short** ppszText);
  int GetStringFromID(unsigned int uStringId, unsigned short** ppszText);

  unsigned long m_dwReserved;
  void* m_hResModule;
};

extern "C" int UseEveryMember(DQVLocalizeDll* object) {
  return object->QVTN_WideCharToMultiByte(nullptr, 0, nullptr, 0) +
         object->QVTN_MultiByteToWideChar(nullptr, 0, nullptr, 0) +
         object->GetStringFromID(1ul, nullptr) + object->GetStringFromID(1u, nullptr);
}
