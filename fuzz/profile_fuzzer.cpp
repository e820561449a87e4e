// The POSIX profile-file reader (GetPrivateProfileStringW / IntW, with its
// cache) on arbitrary file bytes and arbitrary section and key names.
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
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t kLarge = 4096;

// A folder of our own for the profile file, removed at exit.
class ScratchFile {
 public:
  ScratchFile() {
    char folder[] = "/tmp/memid3v1-fuzz-profile-XXXXXX";
    if (::mkdtemp(folder) == nullptr) std::abort();
    m_folder = folder;
    m_path = m_folder + "/fuzz.ini";
  }
  ~ScratchFile() {
    ::unlink(m_path.c_str());
    ::rmdir(m_folder.c_str());
  }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_folder;
  std::string m_path;
};

const std::string& FilePath() {
  static const ScratchFile file;
  return file.Path();
}

void WriteFile(const std::string& bytes) {
  std::ofstream(FilePath(), std::ios::binary | std::ios::trunc) << bytes;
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
  const std::u16string file(FilePath().begin(), FilePath().end());
  const char16_t* sectionName = (sectionHead & 32) != 0 ? nullptr : section.c_str();
  const char16_t* keyName = (keyHead & 32) != 0 ? nullptr : key.c_str();
  const bool valueRead = sectionName != nullptr && keyName != nullptr;

  const Read full = ReadInto(kLarge, sectionName, keyName, fallback.c_str(), file.c_str(), valueRead);
  for (uint32_t cut : {1u, 2u, 3u, smallSize}) {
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
