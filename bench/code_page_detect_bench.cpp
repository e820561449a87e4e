// What the code-page detector costs per tag and per album folder: albums of
// ten tags (shared artist and album, titles of their own) in Windows-1252,
// Windows-1251 and Shift-JIS, the three the tool's benchmark
// (cli_code_pages.sh) lists, detected tag by tag (--code-page=auto) and as
// one folder (auto-dir). Run by hand; not a test.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "code_page_detect/code_page_detect.h"
#include "platform/platform.h"

namespace {

using code_page_detect::TagFields;

// Text is held as UTF-16 and becomes bytes of uCodePage only in Tags, so each title, artist and
// album has to be expressible in that page.
struct Album {
  uint32_t uCodePage;
  std::u16string artist, album;
  std::vector<std::u16string> titles;
};

// The benchmarks pick an album by its index here, 0 to 2, through state.range(0).
const Album kAlbums[] = {
    {1252, u"Caf\u00E9 No\u00EBl", u"\u00C9t\u00E9 \u00FCber M\u00E4dchen",
     {u"Tr\u00E4ume", u"Se\u00F1or", u"Canci\u00F3n del d\u00EDa", u"K\u00E4rlek", u"F\u00F6r\u00E4lskad",
      u"C\u0153ur bris\u00E9", u"L\u00E0-bas", u"Na\u00EFve", u"Gar\u00E7on", u"\u00C0 bient\u00F4t"}},
    {1251, u"\u041A\u0438\u043D\u043E", u"\u0417\u0432\u0435\u0437\u0434\u0430 \u043F\u043E \u0438\u043C\u0435\u043D\u0438 \u0421\u043E\u043B\u043D\u0446\u0435",
     {u"\u0413\u0440\u0443\u043F\u043F\u0430 \u043A\u0440\u043E\u0432\u0438", u"\u041F\u0430\u0447\u043A\u0430 \u0441\u0438\u0433\u0430\u0440\u0435\u0442",
      u"\u041F\u0435\u0441\u043D\u044F \u0431\u0435\u0437 \u0441\u043B\u043E\u0432", u"\u041F\u043E\u0441\u043B\u0435\u0434\u043D\u0438\u0439 \u0433\u0435\u0440\u043E\u0439",
      u"\u0413\u043E\u0440\u043E\u0434", u"\u041F\u0435\u0440\u0435\u043C\u0435\u043D", u"\u041A\u0443\u043A\u0443\u0448\u043A\u0430",
      u"\u041B\u0435\u0442\u043E", u"\u0417\u0432\u0435\u0437\u0434\u0430", u"\u041F\u0435\u0447\u0430\u043B\u044C"}},
    {932, u"\u6771\u4EAC", u"\u591C\u660E\u3051",
     {u"\u685C", u"\u98A8\u306E\u6B4C", u"\u30E9\u30D6\u30BD\u30F3\u30B0", u"\u9752\u3044\u7A7A", u"\u3055\u304F\u3089",
      u"\u6D77", u"\u5922", u"\u3072\u304B\u308A", u"\u6771\u4EAC\u306E\u591C", u"\u6625"}},
};

// Text in the bytes a tag of that code page would hold: the two characters of the Shift-JIS artist
// give four bytes, the four letters of the Cyrillic one give four.
std::string Bytes(uint32_t codePage, const std::u16string& text) {
  char out[256];
  // The length is passed explicitly, so no terminator is counted in n.
  const int n = platform::WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()),
                                              out, sizeof out, nullptr, nullptr);
  // A failed conversion returns 0 and yields an empty field; text needing more than the 256 bytes
  // of out ends that way too.
  return std::string(out, static_cast<size_t>(n > 0 ? n : 0));
}

std::vector<TagFields> Tags(const Album& album) {
  std::vector<TagFields> tags;
  for (const std::u16string& title : album.titles) {
    // The year is plain ASCII and the comment empty, so only title, artist and album carry
    // evidence of the page.
    tags.push_back({Bytes(album.uCodePage, title), Bytes(album.uCodePage, album.artist),
                    Bytes(album.uCodePage, album.album), "1989", ""});
  }
  return tags;
}

void TagByTag(benchmark::State& state) {
  const std::vector<TagFields> tags = Tags(kAlbums[state.range(0)]);
  // Called before the loop, as is the encoding of the tags, so that neither is timed.
  code_page_detect::Prepare();
  size_t i = 0;
  for (auto _ : state) {
    // One iteration is one tag, the titles taken in turn; 1252 is the page kept when none is
    // detected.
    benchmark::DoNotOptimize(code_page_detect::DetectTagOrKeep(tags[i++ % tags.size()], 1252));
  }
  state.SetLabel(std::to_string(kAlbums[state.range(0)].uCodePage));
}
// Both ends are included; an album added to kAlbums runs only if the 2 is raised here and for
// Folder.
BENCHMARK(TagByTag)->DenseRange(0, 2);

void Folder(benchmark::State& state) {
  const std::vector<TagFields> tags = Tags(kAlbums[state.range(0)]);
  code_page_detect::Prepare();
  for (auto _ : state) {
    // One iteration covers the whole album, so divide by ten to compare with TagByTag.
    benchmark::DoNotOptimize(code_page_detect::DetectFolderOrKeep(tags, 1252));
  }
  state.SetLabel(std::to_string(kAlbums[state.range(0)].uCodePage) + ", ten tags");
}
BENCHMARK(Folder)->DenseRange(0, 2);

}  // namespace

BENCHMARK_MAIN();
