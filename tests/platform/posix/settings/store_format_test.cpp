// The text form of the settings store: what is written, what is read, and
// that anything else is refused rather than half read.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/utf.h"
#include "platform/posix/settings/store_format.h"

namespace {

using platform::posix::FormatRegistryStore;
using platform::posix::ParseRegistryStore;
using platform::posix::CRegistryStore;
using platform::posix::SameRegistryName;
using platform::posix::StoredKey;
using platform::posix::StoredValue;

// Checks the text form of the settings store in both directions: a fixed store is formatted and
// compared with exact text, then parsed back and compared field by field. Other tests give the
// parser text written out here, to see which store comes out or that the text is refused.
// SampleStore supplies the fixed store, and SameStore compares whole stores after a round trip.
// The last test leaves the text aside and checks the name comparison alone. Each test builds its
// own stores, so their order does not matter.
CRegistryStore SampleStore() {
  CRegistryStore store;
  bool added = false;
  store.AddKey(u"HKEY_LOCAL_MACHINE\\SOFTWARE", &added);
  // The values differ in how they must be written: type 4 with exactly four bytes as dword, type 3
  // as plain hex, types 0, 1 and 0xFFFFFFFF and a type 4 of two bytes as hex with the type in
  // brackets, and the empty name as @.
  store.AddKey(u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvel\\Quorveltone\\4.0\\QVGlobal", &added)
      .values = {StoredValue{u"Default CP", 4, {0xE9, 0xFD, 0, 0}},
                 StoredValue{u"Bytes", 3, {0xE9, 0xFD}},
                 StoredValue{u"Text", 1, {0x41, 0, 0, 0}},
                 StoredValue{u"", 0, {}},
                 StoredValue{u"Short dword", 4, {1, 2}},
                 StoredValue{u"Big type", 0xFFFFFFFF, {7}}};
  // In a path the backslash separates components and stays as it is; in a value name it is an
  // ordinary character and must come out as %5C.
  store.AddKey(u"HKEY_LOCAL_MACHINE\\Caf\u00e9 [1] \"q\" 100%\\\u0416", &added).values = {
      StoredValue{u"a\"b]c[d\\e%f\nline", 3, {0}}};
  return store;
}

TEST(RegistryStoreText, IsWrittenAsDocumented) {
  // A dword is its four bytes read lowest first, so E9 FD 00 00 becomes 0000fde9. The levels
  // between SOFTWARE and QVGlobal were not added, so they get no line of their own.
  const std::string expected =
      "MemID3V1 registry 1\n"
      "\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\n"
      "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvel\\Quorveltone\\4.0\\QVGlobal]\n"
      "\"Default CP\"=dword:0000fde9\n"
      "\"Bytes\"=hex:e9,fd\n"
      "\"Text\"=hex(1):41,00,00,00\n"
      "@=hex(0):\n"
      "\"Short dword\"=hex(4):01,02\n"
      "\"Big type\"=hex(ffffffff):07\n"
      "\n[HKEY_LOCAL_MACHINE\\Caf\xC3\xA9 %5B1%5D %22q%22 100%25\\\xD0\x96]\n"
      "\"a%22b%5Dc%5Bd%5Ce%25f%0Aline\"=hex:00\n";
  EXPECT_EQ(FormatRegistryStore(SampleStore()), expected);
}

// Compares by position and exact spelling, so a changed order or a changed case counts as a
// difference, although lookups ignore case.
bool SameStore(const CRegistryStore& a, const CRegistryStore& b) {
  // Equal counts are settled first, because the loop indexes both lists with the same k.
  if (a.HasByteOrderMark() != b.HasByteOrderMark() || a.Keys().size() != b.Keys().size()) {
    return false;
  }
  for (size_t k = 0; k < a.Keys().size(); ++k) {
    const StoredKey& x = a.Keys()[k];
    const StoredKey& y = b.Keys()[k];
    if (x.path != y.path || x.values.size() != y.values.size()) return false;
    for (size_t v = 0; v < x.values.size(); ++v) {
      if (x.values[v].name != y.values[v].name || x.values[v].type != y.values[v].type ||
          x.values[v].data != y.values[v].data) {
        return false;
      }
    }
  }
  return true;
}

TEST(RegistryStoreText, ReadsBackWhatItWrites) {
  const CRegistryStore original = SampleStore();
  CRegistryStore read;
  ASSERT_TRUE(ParseRegistryStore(FormatRegistryStore(original), &read));
  EXPECT_TRUE(SameStore(read, original));
}

TEST(RegistryStoreText, ReadsTheFormsAPersonMayWrite) {
  // Up to the value line this matches the accepted text below, so the refusal comes from the
  // capital DWORD and not from the line ends, the comment or the capital digits.
  const std::string text =
      "MemID3V1 registry 1\r\n"
      "; a comment\r\n"
      "\r\n"
      "[HKEY_LOCAL_MACHINE\\A]\r\n"
      "\"x\"=DWORD:0000FDE9\r\n"  // not accepted: the keyword is lower case
      ;
  CRegistryStore store;
  EXPECT_FALSE(ParseRegistryStore(text, &store));
  const std::string good =
      "MemID3V1 registry 1\r\n"
      "; a comment\r\n"
      "\r\n"
      "[HKEY_LOCAL_MACHINE\\A]\r\n"
      "\"x\"=dword:0000FDE9\r\n"
      "\"y\"=hex(4):E9,FD,00,00\r\n"
      "[hkey_local_machine\\a]\r\n"  // the same key again: its values join the first list
      "\"X\"=hex:01\r\n"             // the same value again: the later line wins
      "\"z\"=hex:";                  // no final line end
  ASSERT_TRUE(ParseRegistryStore(good, &store));
  ASSERT_EQ(store.Keys().size(), 1u);
  const StoredKey& key = store.Keys()[0];
  // Five value lines would be wrong to expect: x and X are one value, which leaves x, y and z.
  ASSERT_EQ(key.values.size(), 3u);
  EXPECT_EQ(key.values[0].name, u"x");
  // The later line replaces the type as well as the data, so the dword's 4 has become 3, while the
  // name keeps its first spelling.
  EXPECT_EQ(key.values[0].type, 3u);
  EXPECT_EQ(key.values[0].data, (std::vector<uint8_t>{1}));
  EXPECT_EQ(key.values[1].data, (std::vector<uint8_t>{0xE9, 0xFD, 0, 0}));
  EXPECT_EQ(key.values[2].data, std::vector<uint8_t>{});
  // The store still holds the key from the parse above, so this also shows that a successful parse
  // replaces the old content.
  EXPECT_TRUE(ParseRegistryStore("", &store)) << "an empty file is an empty store";
  EXPECT_TRUE(store.Keys().empty());
}

TEST(RegistryStoreText, KeepsAByteOrderMark) {
  // Spelled just as the writer spells it, with a blank line before the key, lower-case digits and
  // bare line feeds; otherwise the comparison with the formatted text below would fail.
  const std::string body =
      "MemID3V1 registry 1\n"
      "\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\n"
      "\"Default CP\"=dword:000004e4\n";
  for (const bool mark : {true, false}) {
    SCOPED_TRACE(mark ? "with a byte-order mark" : "without");
    const std::string text = (mark ? "\xEF\xBB\xBF" : "") + body;
    CRegistryStore store;
    ASSERT_TRUE(ParseRegistryStore(text, &store));
    EXPECT_EQ(store.HasByteOrderMark(), mark);
    StoredKey* key = store.FindKey(u"HKEY_LOCAL_MACHINE\\SOFTWARE");
    ASSERT_NE(key, nullptr);
    ASSERT_NE(key->FindValue(u"Default CP"), nullptr);
    EXPECT_EQ(key->FindValue(u"Default CP")->data, (std::vector<uint8_t>{0xE4, 0x04, 0, 0}));
    EXPECT_EQ(FormatRegistryStore(store), text);
  }
  CRegistryStore store;
  EXPECT_FALSE(ParseRegistryStore("\xEF\xBB\xBF\xEF\xBB\xBF" + body, &store)) << "one mark only";
  EXPECT_FALSE(ParseRegistryStore("\xEF\xBB" + body, &store)) << "a mark cut short";
}

// Generated stores of many keys, with keys and values listed again in
// another case further on: the keys in the order first listed, each under
// its first spelling, a value listed again with its later data under its first
// spelling, and values listed with a repeated key joining the first list.
TEST(RegistryStoreText, ReadsManyKeys) {
  for (const int count : {16000, 100000}) {
    SCOPED_TRACE(std::to_string(count) + " keys");
    constexpr int kRepeatEvery = 97;
    std::string text = "MemID3V1 registry 1\n";
    // For i = 123 this gives Software\Group23\Key123, or the same path in capitals. The full
    // number at the end keeps the paths distinct, though only 50 groups exist.
    auto path = [](int i, bool upper) {
      return std::string(upper ? "HKEY_LOCAL_MACHINE\\SOFTWARE\\GROUP"
                               : "HKEY_LOCAL_MACHINE\\Software\\Group") +
             std::to_string(i % 50) + (upper ? "\\KEY" : "\\Key") + std::to_string(i);
    };
    char dword[16];
    for (int i = 0; i < count; ++i) {
      std::snprintf(dword, sizeof dword, "%08x", static_cast<unsigned>(i));
      text += "\n[" + path(i, false) + "]\n\"Value\"=dword:" + dword + "\n";
    }
    // Every 97th key is listed again in capitals: VALUE must replace the data of Value, and Extra
    // must join it as a second value.
    for (int i = 0; i < count; i += kRepeatEvery) {
      text += "[" + path(i, true) + "]\n\"VALUE\"=hex:01\n\"Extra\"=hex:02\n";
    }
    // One more key with many values, each listed twice.
    const int manyValues = count / 10;
    text += "[HKEY_LOCAL_MACHINE\\Many]\n";
    for (int v = 0; v < manyValues; ++v) text += "\"v" + std::to_string(v) + "\"=hex:01\n";
    // Runs backwards, so a value moved to the place of its second listing would show up as a wrong
    // order.
    for (int v = manyValues - 1; v >= 0; --v) text += "\"V" + std::to_string(v) + "\"=hex:02\n";
    CRegistryStore store;
    ASSERT_TRUE(ParseRegistryStore(text, &store));
    ASSERT_EQ(store.Keys().size(), static_cast<size_t>(count) + 1);
    const StoredKey& many = store.Keys().back();
    ASSERT_EQ(many.values.size(), static_cast<size_t>(manyValues));
    // Counts wrong entries over both loops but reports only the first five, so a general failure
    // does not print a line for each of 100000 keys.
    int mismatches = 0;
    for (int v = 0; v < manyValues; ++v) {
      const StoredValue& value = many.values[static_cast<size_t>(v)];
      const bool right = value.name == utf::Utf8ToUtf16("v" + std::to_string(v)) &&
                         value.data == std::vector<uint8_t>{2};
      if (!right && ++mismatches <= 5) ADD_FAILURE() << "value " << v;
    }
    for (int i = 0; i < count; ++i) {
      const StoredKey& listed = store.Keys()[static_cast<size_t>(i)];
      // Looks the key up by its capital spelling; comparing the address with entry i checks the
      // lookup and the order of first listing together.
      StoredKey* found = store.FindKey(utf::Utf8ToUtf16(path(i, true)));
      const bool repeated = i % kRepeatEvery == 0;
      // An unrepeated key holds its own number, lowest byte first: 300 is 0x12C, so 2C 01 00 00.
      // The counts stay below 2^24, so the last byte is zero.
      const std::vector<uint8_t> value =
          repeated ? std::vector<uint8_t>{1}
                   : std::vector<uint8_t>{static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8),
                                          static_cast<uint8_t>(i >> 16), 0};
      const bool right =
          found == &listed && listed.path == utf::Utf8ToUtf16(path(i, false)) &&
          listed.values.size() == (repeated ? 2u : 1u) && listed.values[0].name == u"Value" &&
          listed.values[0].data == value &&
          (!repeated ||
           (listed.values[1].name == u"Extra" && listed.values[1].data == std::vector<uint8_t>{2}));
      if (!right && ++mismatches <= 5) ADD_FAILURE() << "key " << i;
    }
    EXPECT_EQ(mismatches, 0);
    CRegistryStore again;
    ASSERT_TRUE(ParseRegistryStore(FormatRegistryStore(store), &again));
    EXPECT_TRUE(SameStore(again, store));
  }
}

TEST(RegistryStoreText, RefusesAnythingElse) {
  const std::string header = "MemID3V1 registry 1\n";
  const std::string key = "[HKEY_LOCAL_MACHINE\\K]\n";
  // The text is a std::string because one row contains a zero byte; its length of 12 is given, as
  // a plain literal would end at that zero. The two rows with C3 and an opening parenthesis hold
  // the same bytes, raw and escaped, so escapes must be decoded before the UTF-8 check.
  const struct {
    const char* name;
    std::string text;
  } rows[] = {
      {"no signature", "[HKEY_LOCAL_MACHINE\\K]\n"},
      {"other version", "MemID3V1 registry 2\n"},
      {"binary garbage", std::string("\x00\x01\xFF\xFE garbage", 12)},
      {"value before any key", header + "\"x\"=hex:00\n"},
      {"key without closing bracket", header + "[HKEY_LOCAL_MACHINE\\K\n"},
      {"empty key path", header + "[]\n"},
      {"empty component", header + "[HKEY_LOCAL_MACHINE\\\\K]\n"},
      {"trailing backslash", header + "[HKEY_LOCAL_MACHINE\\K\\]\n"},
      {"raw bracket in a name", header + "[HKEY_LOCAL_MACHINE\\a]b]\n"},
      {"component too long", header + "[HKEY_LOCAL_MACHINE\\" + std::string(257, 'k') + "]\n"},
      {"value name without closing quote", header + key + "\"x=hex:00\n"},
      {"empty quoted name", header + key + "\"\"=hex:00\n"},
      {"no equals sign", header + key + "\"x\"hex:00\n"},
      {"unknown data form", header + key + "\"x\"=str:abc\n"},
      {"dword too short", header + key + "\"x\"=dword:123\n"},
      {"dword not hex", header + key + "\"x\"=dword:1234567g\n"},
      {"odd hex digit", header + key + "\"x\"=hex:0\n"},
      {"missing comma", header + key + "\"x\"=hex:0001\n"},
      {"trailing comma", header + key + "\"x\"=hex:00,\n"},
      {"not hex", header + key + "\"x\"=hex:zz\n"},
      {"type not closed", header + key + "\"x\"=hex(3:00\n"},
      {"type empty", header + key + "\"x\"=hex():00\n"},
      {"type too long", header + key + "\"x\"=hex(100000000):00\n"},
      {"escape cut short", header + key + "\"x%4\"=hex:00\n"},
      {"escape not hex", header + key + "\"x%zz\"=hex:00\n"},
      {"escaped zero", header + key + "\"x%00\"=hex:00\n"},
      {"raw control character", header + key + "\"x\ty\"=hex:00\n"},
      {"ill-formed UTF-8", header + key + "\"x\xC3(\"=hex:00\n"},
      {"escaped ill-formed UTF-8", header + key + "\"x%C3%28\"=hex:00\n"},
      {"overlong UTF-8", header + key + "\"x\xC0\xAF\"=hex:00\n"},
      {"text after the data", header + key + "\"x\"=hex:00 trailing\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CRegistryStore store;
    bool added = false;
    // Put in beforehand so that the empty store below proves a failed parse clears old content,
    // and does not merely add nothing.
    store.AddKey(u"left over", &added);
    EXPECT_FALSE(ParseRegistryStore(row.text, &store));
    EXPECT_TRUE(store.Keys().empty());
  }
}

TEST(RegistryStoreText, BoundsWhatItAllocates) {
  std::string text = "MemID3V1 registry 1\n[HKEY_LOCAL_MACHINE\\K]\n\"x\"=hex:00";
  // One byte is already in the text, so these additions make kMaxValueBytes + 1. With a limit of
  // 4, i would run from 1 to 4 and give five bytes.
  for (size_t i = 1; i < platform::posix::kMaxValueBytes + 1; ++i) text += ",00";
  CRegistryStore store;
  EXPECT_FALSE(ParseRegistryStore(text, &store)) << "a value over the limit";
  EXPECT_FALSE(ParseRegistryStore(std::string(platform::posix::kMaxStoreFileBytes + 1, 'x'), &store));
}

TEST(RegistryStoreNames, CompareWithoutCase) {
  // No single offset pairs these letters: Greek differs by 0x20, U+0451 and U+0401 by 0x50, U+0101
  // and U+0100 by one, and the capital of U+00FF lies outside Latin-1. U+00F7 and U+00D7 are 0x20
  // apart like the letters around them, but are signs and must stay different.
  const struct {
    std::u16string a, b;
    bool same;
  } rows[] = {
      {u"Default CP", u"DEFAULT cp", true},
      {u"QVGlobal", u"qvglobal", true},
      {u"Caf\u00e9", u"CAF\u00c9", true},
      {u"\u00ff", u"\u0178", true},
      {u"\u0101\u013a\u017a", u"\u0100\u0139\u0179", true},
      {u"\u03b1\u03c9", u"\u0391\u03a9", true},
      {u"\u0436\u0451", u"\u0416\u0401", true},
      {u"a", u"b", false},
      {u"ab", u"a", false},
      {u"\u00f7", u"\u00d7", false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(SameRegistryName(row.a, row.b), row.same);
    // The answer must not depend on the order of the arguments, which matters for a name that is a
    // prefix of the other, such as a and ab.
    EXPECT_EQ(SameRegistryName(row.b, row.a), row.same);
  }
}

}  // namespace
