// The version resources of the Windows binaries, as Properties, Details
// shows them: the project's version (not the module's "1.00" of GetVersion),
// the file's own name, a description and the copyright.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/module_loader.h"

namespace {

// Loads a binary's version resource into one buffer and compares its fields with the project
// version macro. VersionInfo copies the resource on construction, and its readers then look values
// up inside that copy. The test parses the macro into numbers once, then checks the numeric block
// and the text entries of three files. Wide converts character by character, which is right for
// ASCII only.
std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

class VersionInfo {
 public:
  explicit VersionInfo(const std::wstring& path) {
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
    m_data.resize(size);
    // An empty buffer is the one mark of failure: size 0 leaves it empty and a failed read empties
    // it again.
    if (size == 0 || !::GetFileVersionInfoW(path.c_str(), 0, size, m_data.data())) m_data.clear();
  }
  bool Found() const { return !m_data.empty(); }
  // The result points into m_data, so it is valid only while this object lives.
  const VS_FIXEDFILEINFO* Fixed() const {
    void* value = nullptr;
    UINT length = 0;
    if (!Found() || !::VerQueryValueW(m_data.data(), L"\\", &value, &length) ||
        length < sizeof(VS_FIXEDFILEINFO)) {
      return nullptr;
    }
    return static_cast<const VS_FIXEDFILEINFO*>(value);
  }
  // Only block 040904B0 is searched; text stored under another language or code page gives L"",
  // just like a missing entry.
  std::wstring String(const std::wstring& name) const {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring key = L"\\StringFileInfo\\040904B0\\" + name;
    if (!Found() || !::VerQueryValueW(m_data.data(), key.c_str(), &value, &length) || length == 0) {
      return L"";
    }
    return std::wstring(static_cast<const wchar_t*>(value));
  }

 private:
  mutable std::vector<char> m_data;
};

TEST(VersionInfoTest, EachBinaryCarriesTheProjectVersion) {
  unsigned major = 0, minor = 0, patch = 0;
  ASSERT_EQ(std::sscanf(MEMID3V1_VERSION, "%u.%u.%u", &major, &minor, &patch), 3);
  const struct {
    const char* file;
    DWORD dwType;
  } rows[] = {{"MemID3V1.dll", VFT_DLL}, {"QVBase.dll", VFT_DLL}, {"id3v1tag.exe", VFT_APP}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    const VersionInfo info((ProgramFolder() / row.file).wstring());
    ASSERT_TRUE(info.Found());
    const VS_FIXEDFILEINFO* fixed = info.Fixed();
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // MAKELONG takes the low word first: 1.2.3 gives 0x00010002 here and 0x00030000 for the patch
    // half below.
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(minor, major));
    EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, patch));
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(minor, major));
    EXPECT_EQ(fixed->dwFileType, row.dwType);
    EXPECT_EQ(info.String(L"FileVersion"), Wide(MEMID3V1_VERSION));
    EXPECT_EQ(info.String(L"ProductVersion"), Wide(MEMID3V1_VERSION));
    EXPECT_EQ(info.String(L"ProductName"), L"MemID3V1");
    EXPECT_EQ(info.String(L"OriginalFilename"), Wide(row.file));
    EXPECT_NE(info.String(L"FileDescription"), L"");
    EXPECT_NE(info.String(L"LegalCopyright").find(L"MIT"), std::wstring::npos);
  }
}

}  // namespace
