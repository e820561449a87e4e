/*
 * Converts the settings store between its text and a CRegistryStore. ParseRegistryStore goes line
 * by line: a key line selects the current key through AddKey, and a value line is parsed by
 * ParseValueLine and placed in that key by CValueIndex. FormatRegistryStore writes the same
 * syntax, with keys and values in the order in which they were first added. Every lookup of a name
 * ignores case by way of FoldCase. One bad line fails the whole text and leaves the caller's store
 * empty.
 */
#include "platform/posix/settings/store_format.h"

#include <algorithm>

#include "common/utf.h"

namespace platform::posix {

namespace {

// The whole first line must equal this; even a trailing space makes the store ill-formed.
constexpr std::string_view kSignature = "MemID3V1 registry 1";
// Allowed before the signature. The store remembers it, so that rewriting the file keeps it.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Upper case of the letters the registry folds most often; other units stay.
char16_t FoldCase(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
  if (c < 0xB5) return c;
  // The micro sign folds to the Greek capital mu, as the small mu U+03BC does further down.
  if (c == 0xB5) return 0x039C;
  // 0xF7 is the division sign; the shift would turn it into the multiplication sign.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<char16_t>(c - 0x20);
  // Subtracting 0x20 would give 0xDF, another letter; the capital lies in Latin Extended-A.
  if (c == 0xFF) return 0x0178;
  if (c >= 0x0100 && c <= 0x017F) {
    // Latin Extended-A: pairs of capital (even) and small (odd), shifted by
    // one between U+0139 and U+0148 and from U+0179 on.
    const bool shifted = (c >= 0x0139 && c <= 0x0148) || c >= 0x0179;
    // These have no other case at a distance of one, so the pair rule must not touch them.
    if (c == 0x0130 || c == 0x0131 || c == 0x0138 || c == 0x0149 || c == 0x017F) return c;
    // U+0101 is odd and becomes U+0100; in the shifted range U+013A is even and becomes U+0139.
    const bool small = shifted ? (c % 2 == 0) : (c % 2 == 1);
    return small ? static_cast<char16_t>(c - 1) : c;
  }
  // U+03C2, the final sigma, stays, as there is no capital 0x20 below it.
  if (c >= 0x03B1 && c <= 0x03C9 && c != 0x03C2) return static_cast<char16_t>(c - 0x20);
  if (c >= 0x0430 && c <= 0x044F) return static_cast<char16_t>(c - 0x20);
  if (c >= 0x0450 && c <= 0x045F) return static_cast<char16_t>(c - 0x50);
  return c;
}

// Two names are the same when their folded forms are equal.
std::u16string FoldedRegistryName(std::u16string_view name) {
  // Folding goes unit by unit and keeps the length; surrogates pass unchanged.
  std::u16string folded(name);
  for (char16_t& c : folded) c = FoldCase(c);
  return folded;
}

// Sets the values read from a store: while a key has few values, a value
// listed again is found by a search; from kFewValues on, the key's values are
// found through an index by id (the key's position in four units, then the
// folded name), so that reading takes time in proportion to the text also
// when one key holds many values.
class CValueIndex {
 public:
  // For the index to be complete, one CValueIndex must see all values set in a store, and none may
  // be removed meanwhile.
  void Set(StoredKey& key, size_t keyPosition, StoredValue value) {
    if (key.values.size() < kFewValues) {
      key.SetValue(std::move(value));
      // With seven values or fewer the search is enough. When the eighth distinct one arrives, all
      // eight enter the index together.
      if (key.values.size() < kFewValues) return;
      for (size_t i = 0; i < key.values.size(); ++i) {
        m_positions.emplace(Id(keyPosition, key.values[i].name), i);
      }
      return;
    }
    // The size before push_back is the position the new value will get. For a known name the
    // stored position stays and only the content is replaced.
    const auto [it, inserted] =
        m_positions.try_emplace(Id(keyPosition, value.name), key.values.size());
    if (inserted) {
      key.values.push_back(std::move(value));
    } else {
      key.values[it->second].TakeContent(std::move(value));
    }
  }

 private:
  static constexpr size_t kFewValues = 8;

  static std::u16string Id(size_t keyPosition, const std::u16string& name) {
    const auto wide = static_cast<uint64_t>(keyPosition);
    std::u16string id;
    // The fixed width keeps position and name apart: key 1 with the name "a" gives the units 1, 0,
    // 0, 0, 'A'.
    for (int shift = 0; shift < 64; shift += 16) id += static_cast<char16_t>(wide >> shift);
    return id + FoldedRegistryName(name);
  }

  // Holds positions and not pointers, because a growing vector moves its values.
  std::unordered_map<std::u16string, size_t> m_positions;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Covers the delimiters of the syntax, so the parser can search for the next quote or backslash
// without thinking of escapes. Bytes from 0x80 on, the parts of longer UTF-8 characters, stay as
// they are.
bool NeedsEscape(unsigned char c) {
  return c < 0x20 || c == 0x7F || c == '%' || c == '"' || c == '[' || c == ']' || c == '\\';
}

void AppendEscaped(std::string& out, const std::u16string& name) {
  static const char kHex[] = "0123456789ABCDEF";
  for (const char byte : utf::Utf16ToUtf8(name.c_str())) {
    const auto c = static_cast<unsigned char>(byte);
    // A quote becomes %22 and a percent sign %25.
    if (NeedsEscape(c)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += byte;
    }
  }
}

// Decodes %XX escapes and checks the result is well-formed UTF-8 without zero
// units or characters that must have been escaped.
bool Unescape(std::string_view text, size_t maxUnits, std::u16string* name) {
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '%') {
      // Two digits must follow the percent sign, so "%4" at the end of the text fails.
      if (i + 2 >= text.size()) return false;
      const int high = HexDigit(text[i + 1]);
      const int low = HexDigit(text[i + 2]);
      if (high < 0 || low < 0) return false;
      const int value = high * 16 + low;
      // A zero would end the string early in the conversion back to UTF-8 below.
      if (value == 0) return false;
      bytes += static_cast<char>(value);
      i += 2;
    } else {
      if (NeedsEscape(c)) return false;
      bytes += static_cast<char>(c);
    }
  }
  *name = utf::Utf8ToUtf16(bytes);
  // The limit counts UTF-16 units of the decoded name, not characters of the text.
  if (name->size() > maxUnits) return false;
  // Ill-formed UTF-8 came back as U+FFFD: only a store that wrote U+FFFD
  // itself round-trips.
  return utf::Utf16ToUtf8(name->c_str()) == bytes;
}

bool ParseKeyPath(std::string_view text, std::u16string* path) {
  path->clear();
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\\', start);
    const std::string_view part =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    std::u16string component;
    // An empty part fails, so a leading, trailing or doubled backslash makes the path ill-formed.
    if (part.empty() || !Unescape(part, kMaxKeyNameUnits, &component)) return false;
    if (!path->empty()) *path += u'\\';
    *path += component;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

bool ParseBytes(std::string_view text, std::vector<uint8_t>* data) {
  data->clear();
  if (text.empty()) return true;
  // "xx" then ",xx" for each further byte.
  if ((text.size() + 1) % 3 != 0) return false;
  // "0a,ff" has 5 characters, so (5 + 1) / 3 = 2 bytes.
  const size_t count = (text.size() + 1) / 3;
  if (count > kMaxValueBytes) return false;
  data->reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const size_t at = i * 3;
    if (i > 0 && text[at - 1] != ',') return false;
    const int high = HexDigit(text[at]);
    const int low = HexDigit(text[at + 1]);
    if (high < 0 || low < 0) return false;
    data->push_back(static_cast<uint8_t>(high * 16 + low));
  }
  return true;
}

bool ParseHexNumber(std::string_view text, uint32_t* value) {
  // At most eight digits, so the value fits 32 bits without overflow.
  if (text.empty() || text.size() > 8) return false;
  uint32_t v = 0;
  for (const char c : text) {
    const int d = HexDigit(c);
    if (d < 0) return false;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  *value = v;
  return true;
}

bool ParseData(std::string_view text, StoredValue* value) {
  if (text.substr(0, 6) == "dword:") {
    uint32_t number = 0;
    // 6 characters of prefix and exactly 8 digits make 14; shorter numbers are refused.
    if (text.size() != 14 || !ParseHexNumber(text.substr(6), &number)) return false;
    value->type = 4;
    // Stored with the low byte first: dword:00000001 becomes 01 00 00 00.
    value->data = {static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8),
                   static_cast<uint8_t>(number >> 16), static_cast<uint8_t>(number >> 24)};
    return true;
  }
  if (text.substr(0, 4) == "hex:") {
    value->type = 3;
    return ParseBytes(text.substr(4), &value->data);
  }
  if (text.substr(0, 4) == "hex(") {
    // The type stands in hexadecimal between the brackets. The plain type 3 is also accepted in
    // this form, but AppendData writes it as "hex:".
    const size_t close = text.find("):", 4);
    if (close == std::string_view::npos) return false;
    if (!ParseHexNumber(text.substr(4, close - 4), &value->type)) return false;
    return ParseBytes(text.substr(close + 2), &value->data);
  }
  return false;
}

bool ParseValueLine(std::string_view line, StoredValue* value) {
  size_t equals = 0;
  // The line must not be empty; ParseRegistryStore skips empty lines before calling.
  if (line[0] == '@') {
    value->name.clear();
    equals = 1;
  } else if (line[0] == '"') {
    const size_t close = line.find('"', 1);
    if (close == std::string_view::npos) return false;
    if (!Unescape(line.substr(1, close - 1), kMaxValueNameUnits, &value->name)) return false;
    if (value->name.empty()) return false;  // the unnamed value is written @
    equals = close + 1;
  } else {
    return false;
  }
  // No blanks are allowed around the equals sign: one before it fails here, one after it fails in
  // ParseData.
  if (equals >= line.size() || line[equals] != '=') return false;
  return ParseData(line.substr(equals + 1), value);
}

void AppendHexByte(std::string& out, uint8_t byte) {
  static const char kHex[] = "0123456789abcdef";
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

void AppendData(std::string& out, const StoredValue& value) {
  // Type 4 with any other length cannot be written as a dword and takes the "hex(4):" form, which
  // keeps its bytes.
  if (value.type == 4 && value.data.size() == 4) {
    out += "dword:";
    // From the last byte to the first, the reverse of the order in ParseData.
    for (int i = 3; i >= 0; --i) AppendHexByte(out, value.data[static_cast<size_t>(i)]);
    return;
  }
  if (value.type == 3) {
    out += "hex:";
  } else {
    static const char kHex[] = "0123456789abcdef";
    std::string digits;
    uint32_t t = value.type;
    // The body runs at least once, so type 0 gives the digit "0"; ParseHexNumber would refuse
    // empty brackets.
    do {
      digits.insert(digits.begin(), kHex[t & 15]);
      t >>= 4;
    } while (t != 0);
    out += "hex(" + digits + "):";
  }
  for (size_t i = 0; i < value.data.size(); ++i) {
    if (i > 0) out += ',';
    AppendHexByte(out, value.data[i]);
  }
}

}  // namespace

bool SameRegistryName(std::u16string_view a, std::u16string_view b) {
  // Folding never changes the length, so different lengths mean different names. The result has to
  // agree with FoldedRegistryName, on which the indexes are built.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

// The name is left out on purpose of this method's callers: a value that is set again keeps its
// first spelling.
void StoredValue::TakeContent(StoredValue&& other) {
  type = other.type;
  data = std::move(other.data);
}

// The pointer is good only until values grows.
StoredValue* StoredKey::FindValue(const std::u16string& name) {
  for (StoredValue& value : values) {
    if (SameRegistryName(value.name, name)) return &value;
  }
  return nullptr;
}

void StoredKey::SetValue(StoredValue value) {
  if (StoredValue* existing = FindValue(value.name)) {
    existing->TakeContent(std::move(value));
  } else {
    values.push_back(std::move(value));
  }
}

// The pointer leads into m_keys, so adding a key may invalidate it.
StoredKey* CRegistryStore::FindKey(const std::u16string& path) {
  const auto it = m_keyIndex.find(FoldedRegistryName(path));
  return it == m_keyIndex.end() ? nullptr : &m_keys[it->second];
}

StoredKey& CRegistryStore::AddKey(const std::u16string& path, bool* added) {
  // m_keys.size() is the position the new key gets two lines below, so index and list must grow
  // together. A known path keeps its position and first spelling.
  const auto [it, inserted] = m_keyIndex.try_emplace(FoldedRegistryName(path), m_keys.size());
  *added = inserted;
  if (inserted) m_keys.push_back(StoredKey{path, {}});
  return m_keys[it->second];
}

void CRegistryStore::Reserve(size_t keys) {
  m_keys.reserve(keys);
  m_keyIndex.reserve(keys);
}

void CRegistryStore::Clear() {
  m_keys.clear();
  m_keyIndex.clear();
  m_bByteOrderMark = false;
}

bool ParseRegistryStore(std::string_view text, CRegistryStore* store) {
  store->Clear();
  // No text at all is an empty store, but any other text needs the signature.
  if (text.empty()) return true;
  if (text.size() > kMaxStoreFileBytes) return false;
  CRegistryStore parsed;
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    parsed.SetByteOrderMark(true);
    text.remove_prefix(kByteOrderMark.size());
  }
  // Room for a key on every line, so that the index of keys is not rehashed.
  parsed.Reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  CValueIndex values;
  StoredKey* current = nullptr;
  bool first = true;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last line may lack its line break.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Lines ending in CR LF are read too; FormatRegistryStore writes LF alone.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first) {
      if (line != kSignature) return false;
      first = false;
      continue;
    }
    // Comments and blank lines are not stored, so they are gone once the store is written again.
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      std::u16string path;
      // Three characters are the least, since "[]" names no key.
      if (line.size() < 3 || line.back() != ']') return false;
      if (!ParseKeyPath(line.substr(1, line.size() - 2), &path)) return false;
      // A key listed twice gathers the values of both lists.
      bool added = false;
      // AddKey may move the keys, but current is set anew here each time, so it never points to an
      // old place.
      current = &parsed.AddKey(path, &added);
      continue;
    }
    // A value before the first key line belongs nowhere and fails the text.
    if (current == nullptr) return false;
    StoredValue value;
    if (!ParseValueLine(line, &value)) return false;
    // The later line wins; the name keeps its first spelling.
    values.Set(*current, static_cast<size_t>(current - parsed.Keys().data()), std::move(value));
  }
  // Reached when the text held a byte order mark and nothing else.
  if (first) return false;
  *store = std::move(parsed);
  return true;
}

std::string FormatRegistryStore(const CRegistryStore& store) {
  std::string out(store.HasByteOrderMark() ? kByteOrderMark : std::string_view());
  out += kSignature;
  out += '\n';
  for (const StoredKey& key : store.Keys()) {
    out += "\n[";
    size_t start = 0;
    while (true) {
      const size_t end = key.path.find(u'\\', start);
      // Each part is escaped by itself, because AppendEscaped would turn the separating backslash
      // into %5C.
      AppendEscaped(out, key.path.substr(start, end == std::u16string::npos ? end : end - start));
      if (end == std::u16string::npos) break;
      out += '\\';
      start = end + 1;
    }
    out += "]\n";
    for (const StoredValue& value : key.values) {
      // The unnamed value needs its own sign, as the parser refuses an empty name in quotes.
      if (value.name.empty()) {
        out += '@';
      } else {
        out += '"';
        AppendEscaped(out, value.name);
        out += '"';
      }
      out += '=';
      AppendData(out, value);
      out += '\n';
    }
  }
  return out;
}

}  // namespace platform::posix
