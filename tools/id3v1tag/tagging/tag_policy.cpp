#include "id3v1tag/tagging/tag_policy.h"

#include <algorithm>

#include "MemID3V1/AttributeIds.h"
#include "id3v1tag/tagging/field_clearing.h"
#include "id3v1tag/tagging/fields.h"
#include "id3v1tag/cli/output.h"
#include "id3v1tag/utf.h"

namespace id3v1tag {

namespace {

const char* FieldLabel(TagAttributeId id) {
  for (const FieldName& field : AllFields()) {
    if (field.id == id) return field.pName;
  }
  return "field";
}

bool Contains(const std::vector<FieldValue>& values, TagAttributeId id) {
  return std::any_of(values.begin(), values.end(),
                     [id](const FieldValue& value) { return value.id == id; });
}

// What a field is shown as; track 0 and no track are both no track.
std::u16string Shown(TagAttributeId id, const std::optional<std::u16string>& value) {
  const std::u16string text = value.value_or(u"");
  return id == ATTR_TRACK && text == u"0" ? u"" : text;
}

bool ReadsAs(const FieldValue& value, const std::optional<std::u16string>& read) {
  return Shown(value.id, value.text) == Shown(value.id, read);
}

std::vector<TagAttributeId> AllIds() {
  std::vector<TagAttributeId> ids;
  for (const FieldName& field : AllFields()) ids.push_back(field.id);
  return ids;
}

// One way of handing the module the fields, and what came out of it: every
// field decoded again.
struct Attempt {
  TagBlock block{};
  DecodedTag read;
  size_t nCut = 0;      // fields given that read back as only their start
  size_t nChanged = 0;  // fields not given that read differently than before
  bool bStored = true;  // every field given reads back as given or as its start
};

bool Try(const CTagModule& module, const TagBlock* templateBlock,
         const std::vector<FieldValue>& values, const std::vector<FieldValue>& given,
         const DecodedTag& before, Attempt* attempt, std::string* reason) {
  const std::optional<TagBlock> block = module.Encode(templateBlock, values, reason);
  if (!block) return false;
  const std::optional<DecodedTag> read = module.Decode(*block, AllIds(), reason);
  if (!read) return false;
  attempt->block = *block;
  attempt->read = *read;
  for (const FieldValue& value : given) {
    if (ReadsAs(value, read->at(value.id))) continue;
    const std::u16string want = Shown(value.id, value.text);
    const std::u16string got = Shown(value.id, read->at(value.id));
    if (!got.empty() && want.compare(0, got.size(), got) == 0) {
      ++attempt->nCut;
    } else {
      attempt->bStored = false;
    }
  }
  for (const FieldName& field : AllFields()) {
    if (!Contains(given, field.id) &&
        Shown(field.id, before.at(field.id)) != Shown(field.id, read->at(field.id))) {
      ++attempt->nChanged;
    }
  }
  return true;
}

bool Better(const Attempt& a, const Attempt& b) {
  if (a.bStored != b.bStored) return a.bStored;
  if (a.nCut != b.nCut) return a.nCut < b.nCut;
  return a.nChanged < b.nChanged;
}

// The orders to try: as given, then each field moved to the front and to the
// back (fields share bytes, so a later one may take an earlier one's room).
std::vector<std::vector<FieldValue>> Orders(const std::vector<FieldValue>& values) {
  std::vector<std::vector<FieldValue>> orders = {values};
  for (size_t i = 0; i < values.size(); ++i) {
    std::vector<FieldValue> front = values;
    std::rotate(front.begin(), front.begin() + i, front.begin() + i + 1);
    std::vector<FieldValue> back = values;
    std::rotate(back.begin() + i, back.begin() + i + 1, back.end());
    orders.push_back(front);
    orders.push_back(back);
  }
  return orders;
}

// Warns of the field given that was cut, or fails for one that cannot be stored.
bool ReportGiven(const Attempt& attempt, const std::vector<FieldValue>& given,
                 const std::string& name, CReporter* reporter, std::string* reason) {
  for (const FieldValue& value : given) {
    if (ReadsAs(value, attempt.read.at(value.id))) continue;
    const std::u16string want = Shown(value.id, value.text);
    const std::u16string got = Shown(value.id, attempt.read.at(value.id));
    const std::string label = FieldLabel(value.id);
    if (!got.empty() && want.compare(0, got.size(), got) == 0) {
      reporter->Warning(name, "the " + label + " was cut to fit the tag: \"" +
                                  Printable(Utf16ToUtf8(got)) + "\"");
      continue;
    }
    *reason = "the " + label + " cannot be stored as given (it would read back as \"" +
              Printable(Utf16ToUtf8(got)) + "\"); left as it is";
    return false;
  }
  return true;
}

// Warns of every field not given that reads differently in the new block than
// in its template, with what it lost (what follows the part it kept) and to
// what: the field given whose bytes it was, as the module tells when that
// field alone is written over the template.
void ReportSideEffects(const CTagModule& module, const TagBlock& templateBlock,
                       const Attempt& attempt, const std::vector<FieldValue>& given,
                       const DecodedTag& before, const std::string& name, CReporter* reporter) {
  for (const FieldName& field : AllFields()) {
    if (Contains(given, field.id)) continue;
    const std::u16string was = Shown(field.id, before.at(field.id));
    const std::u16string is = Shown(field.id, attempt.read.at(field.id));
    if (was == is) continue;
    std::string takenBy = "the fields given";
    for (const FieldValue& value : given) {
      std::string ignored;
      const std::optional<TagBlock> alone = module.Encode(&templateBlock, {value}, &ignored);
      const std::optional<DecodedTag> read =
          alone ? module.Decode(*alone, {field.id}, &ignored) : std::nullopt;
      if (read && Shown(field.id, read->at(field.id)) != was) {
        takenBy = value.id == ATTR_TRACK ? "the track number"
                                         : "the " + std::string(FieldLabel(value.id));
        break;
      }
    }
    const size_t kept = static_cast<size_t>(
        std::mismatch(was.begin(), was.end(), is.begin(), is.end()).first - was.begin());
    reporter->Warning(name, "the " + std::string(FieldLabel(field.id)) + " lost \"" +
                                Printable(Utf16ToUtf8(was.substr(kept))) + "\" to " + takenBy +
                                " (it reads \"" + Printable(Utf16ToUtf8(is)) + "\" now)");
  }
}

}  // namespace

bool NewTag(const CTagModule& module, const WritePlan& plan, const TagBlock* templateBlock,
            const std::string& name, CReporter* reporter, TagBlock* next, std::string* reason) {
  const std::vector<FieldValue>& given = plan.values;
  DecodedTag before;
  if (templateBlock != nullptr) {
    const std::optional<DecodedTag> read = module.Decode(*templateBlock, AllIds(), reason);
    if (!read) return false;
    before = *read;
  } else {
    for (TagAttributeId id : AllIds()) before[id] = std::nullopt;
  }
  // A field that reads as given already is not handed to the module: written
  // again, it could take bytes another field holds.
  std::vector<FieldValue> values;
  for (const FieldValue& value : given) {
    if (templateBlock == nullptr || !ReadsAs(value, before.at(value.id))) values.push_back(value);
  }

  // The fields handed to the module lose every old byte first.
  std::optional<TagBlock> cleared;
  if (templateBlock != nullptr && !values.empty()) {
    cleared = ClearWrittenFields(module, *templateBlock, values, reason);
    if (!cleared) return false;
  }
  const TagBlock* encodedOver = cleared ? &*cleared : templateBlock;

  std::optional<Attempt> best;
  for (const std::vector<FieldValue>& order : Orders(values)) {
    Attempt attempt;
    if (!Try(module, encodedOver, order, given, before, &attempt, reason)) return false;
    // Fields not given that changed, written again after the others.
    std::vector<FieldValue> restored = order;
    for (const FieldName& field : AllFields()) {
      if (!Contains(given, field.id) &&
          Shown(field.id, before.at(field.id)) != Shown(field.id, attempt.read.at(field.id))) {
        restored.push_back({field.id, before.at(field.id)});
      }
    }
    if (restored.size() != order.size()) {
      Attempt again;
      if (!Try(module, encodedOver, restored, given, before, &again, reason)) return false;
      if (Better(again, attempt)) attempt = again;
    }
    if (!best || Better(attempt, *best)) best = attempt;
    if (best->bStored && best->nCut == 0 && best->nChanged == 0) break;
  }
  if (!ReportGiven(*best, given, name, reporter, reason)) return false;
  if (templateBlock != nullptr) {
    ReportSideEffects(module, *templateBlock, *best, given, before, name, reporter);
  }
  *next = best->block;
  return true;
}

}  // namespace id3v1tag
