// The profile-file reads (GetPrivateProfileStringW / IntW) on arbitrary file
// bytes and arbitrary section and key names: natively the POSIX reader with
// its cache, in the Windows build the system's own (replayed under Wine), so
// that the same inputs and properties hold for both.
//
// Input: a byte with the section's length (bits 0-4) and bit 5 for a null
// section, the same for the key, a byte picking the small buffer's size, a
// byte with the default's length (bits 0-2), then the section's, the key's
// and the default's units (one byte each), then the file's bytes (the rest).
//
// Properties:
//  - a read never writes outside its buffer, returns fewer units than the
//    buffer holds and leaves a terminator after them; a value read returns
//    exactly the units before the terminator;
//  - a read into a smaller buffer gives a start of what a large one gives;
//  - the integer read gives the default when the value, read as text, is
//    empty;
//  - the cache never serves a stale file: after the file is rewritten with a
//    value of our own, that value is read.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t kLarge = 4096;

#if defined(_WIN32)
constexpr bool kSystemReads = true;  // the Win32 pass-through
#else
constexpr bool kSystemReads = false;  // the POSIX reader
#endif

// A folder of our own for the profile file, removed at exit.
class ScratchFile {
 public:
  ScratchFile() {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    m_folder = std::filesystem::temp_directory_path() /
               ("memid3v1-fuzz-profile-" + std::to_string(stamp));
    std::filesystem::create_directories(m_folder);
    m_path = m_folder / "fuzz.ini";
    m_wide = m_path.u16string();  // a full path: the platform looks bare names up elsewhere
  }
  ~ScratchFile() {
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }
  const std::filesystem::path& Path() const { return m_path; }
  const std::u16string& Wide() const { return m_wide; }

 private:
  std::filesystem::path m_folder;
  std::filesystem::path m_path;
  std::u16string m_wide;
};

const ScratchFile& File() {
  static const ScratchFile file;
  return file;
}

void WriteFile(const std::string& bytes) {
  std::ofstream(File().Path(), std::ios::binary | std::ios::trunc) << bytes;
}

// With MEMID3V1_FUZZ_TRACE set, one line per read, so that the POSIX
// reader's answers can be compared with the system's (Windows build under
// Wine) input by input.
void Trace(const char* what, uint32_t size, uint32_t count, const std::u16string& text) {
  static const bool on = std::getenv("MEMID3V1_FUZZ_TRACE") != nullptr;
  if (!on) return;
  std::printf("%s %u -> %u:", what, static_cast<unsigned>(size), static_cast<unsigned>(count));
  for (char16_t c : text) std::printf(" %X", static_cast<unsigned>(c));
  std::printf("\n");
}

std::u16string Units(const std::vector<uint8_t>& bytes) {
  return std::u16string(bytes.begin(), bytes.end());
}

struct Read {
  uint32_t count;
  std::u16string text;  // the count's units
};

Read ReadInto(uint32_t size, const char16_t* section, const char16_t* key, const char16_t* fallback,
              const char16_t* file, bool valueRead) {
  fuzz::GuardedBuffer<char16_t> buffer(size, 0xA5A5);
  const uint32_t n =
      platform::GetPrivateProfileStringW(section, key, fallback, buffer.Data(), size, file);
  FUZZ_CHECK(buffer.GuardsIntact(), "a profile read writes nothing outside its buffer");
  FUZZ_CHECK(n < size, "a profile read returns fewer units than its buffer holds");
  FUZZ_CHECK(buffer.Data()[n] == 0, "a terminator follows the units read");
  const std::u16string text(buffer.Data(), n);
  Trace(valueRead ? "value" : "names", size, n, text);
  if (valueRead) {
    FUZZ_CHECK(text.find(u'\0') == std::u16string::npos, "a value read counts its units exactly");
  }
  return {n, text};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t sectionHead = in.Byte();
  const uint8_t keyHead = in.Byte();
  const uint32_t smallSize = 1 + in.Byte() % 40;
  const uint8_t defaultLength = in.Byte() % 8;
  const std::u16string section = Units(in.Bytes(sectionHead & 31));
  const std::u16string key = Units(in.Bytes(keyHead & 31));
  const std::u16string fallback = Units(in.Bytes(defaultLength));
  const std::vector<uint8_t> bytes = in.Rest();

  WriteFile(std::string(bytes.begin(), bytes.end()));
  const std::u16string& file = File().Wide();
  const char16_t* sectionName = (sectionHead & 32) != 0 ? nullptr : section.c_str();
  const char16_t* keyName = (keyHead & 32) != 0 ? nullptr : key.c_str();
  const bool valueRead = sectionName != nullptr && keyName != nullptr;

  const Read full = ReadInto(kLarge, sectionName, keyName, fallback.c_str(), file.c_str(), valueRead);
  for (uint32_t cut : {1u, 2u, 3u, smallSize}) {
    // The system's reads (as Wine has them) write outside buffers of one or
    // two units: before a one-unit buffer for a quoted default, past it for
    // lists of names. The module never reads into such buffers; the Windows
    // build leaves them out.
    if (kSystemReads && cut < 3) continue;
    const Read part = ReadInto(cut, sectionName, keyName, fallback.c_str(), file.c_str(), valueRead);
    if (valueRead) {
      FUZZ_CHECK(full.text.compare(0, part.text.size(), part.text) == 0,
                 "a smaller buffer gets a start of the value");
    }
  }

  if (valueRead) {
    const Read text = ReadInto(kLarge, sectionName, keyName, u"", file.c_str(), true);
    const int32_t fallbackNumber = static_cast<int32_t>(bytes.size() % 1000) - 500;
    const uint32_t number =
        platform::GetPrivateProfileIntW(sectionName, keyName, fallbackNumber, file.c_str());
    Trace("int", 0, number, u"");
    if (text.count == 0) {
      FUZZ_CHECK(number == static_cast<uint32_t>(fallbackNumber),
                 "an empty value reads as the default number");
    }
  }

  // A rewrite within the same instant is still seen.
  static unsigned counter = 0;
  const std::string mark = std::to_string(++counter);
  WriteFile("[fresh]\r\nkey=" + mark + "\r\n");
  const Read fresh = ReadInto(64, u"fresh", u"key", u"", file.c_str(), true);
  FUZZ_CHECK(fresh.text == std::u16string(mark.begin(), mark.end()),
             "the profile cache serves the file as it is now");
  return 0;
}
