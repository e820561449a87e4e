// Writes what the platform's code-page conversions give for every single byte,
// every two-byte sequence (with --pairs) and every UTF-16 unit of one code page,
// one line each. Built natively and for Windows, its two outputs compared line
// by line show where our POSIX layer and the real conversions differ.
//
//   code-page-dump CODEPAGE OUTPUT_FILE [--pairs]
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace {

void DumpDecode(FILE* out, uint32_t codePage, const char* bytes, int length) {
  char16_t units[8];
  std::memset(units, 0, sizeof units);
  const int n = platform::MultiByteToWideChar(codePage, 0, bytes, length, units, 8);
  std::fprintf(out, "M");
  for (int i = 0; i < length; ++i) {
    std::fprintf(out, "%02X", static_cast<unsigned char>(bytes[i]));
  }
  std::fprintf(out, " %d", n);
  for (int i = 0; i < n && i < 8; ++i) {
    std::fprintf(out, " %04X", static_cast<unsigned>(units[i]));
  }
  std::fprintf(out, "\n");
}

void DumpEncode(FILE* out, uint32_t codePage, char16_t unit) {
  char bytes[8];
  std::memset(bytes, 0, sizeof bytes);
  int used = -1;
  const bool utf8 = codePage == platform::kCodePageUtf8;
  const int n = platform::WideCharToMultiByte(codePage, 0, &unit, 1, bytes, 8, nullptr,
                                              utf8 ? nullptr : &used);
  std::fprintf(out, "W%04X %d", static_cast<unsigned>(unit), n);
  for (int i = 0; i < n && i < 8; ++i) {
    std::fprintf(out, " %02X", static_cast<unsigned char>(bytes[i]));
  }
  std::fprintf(out, " used=%d\n", used);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: code-page-dump CODEPAGE OUTPUT_FILE [--pairs]\n");
    return 2;
  }
  const auto codePage = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10));
  const bool pairs = argc > 3 && std::strcmp(argv[3], "--pairs") == 0;
  FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  for (int b = 0; b < 256; ++b) {
    const char one = static_cast<char>(b);
    DumpDecode(out, codePage, &one, 1);
  }
  if (pairs) {
    for (int lead = 0x80; lead < 256; ++lead) {
      for (int trail = 0; trail < 256; ++trail) {
        const char two[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        DumpDecode(out, codePage, two, 2);
      }
    }
  }
  for (int u = 0; u < 0x10000; ++u) {
    DumpEncode(out, codePage, static_cast<char16_t>(u));
  }
  std::fclose(out);
  return 0;
}
