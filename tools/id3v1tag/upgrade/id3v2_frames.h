// The ID3v2 frames an ID3v1 tag becomes (--to-id3v2), planned and rendered by
// TagLib over the file's bytes in memory: title TIT2, artist TPE1, album TALB,
// year TDRC (TYER in 2.3), comment COMM (language "XXX", no description),
// track TRCK, genre TCON. Frames, encodings, versions and padding are
// TagLib's; only the ID3v2 tag is rendered again, every other byte of the
// file (the audio, an APE tag, the ID3v1 tag) stays as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace id3v1tag {

// One field of the ID3v1 tag: its text as the tool shows it (decoded in the
// chosen code page), and its bytes up to the first zero, which an older
// tagger may have copied into the ID3v2 tag read as Latin-1.
struct Id3v1Field {
  const char* pFrameId;  // "TIT2", "TPE1", "TALB", "TDRC", "COMM", "TRCK", "TCON"
  std::string text;      // UTF-8; empty: the field writes no frame
  std::string raw;       // for the genre: its number
};

enum class FrameFate { kNew, kKept, kReplaced };

struct PlannedFrame {
  std::string frameId;
  std::string text;  // UTF-8: the text the frame has after the upgrade
  FrameFate fate;
};

struct Id3v2Upgrade {
  std::vector<PlannedFrame> frames;  // one per non-empty field, in field order
  bool bChanges = false;             // some frame is new or replaced
  std::vector<char> bytes;           // the whole new file, when bChanges
};

// Plans the frames over the file's bytes and, when something changes, renders
// the new file (ID3v2.4 in UTF-8, or 2.3 in UTF-16 with version 3). A frame
// already there is kept unless overwrite; one whose text is the field's bytes
// read as Latin-1 counts as absent. False with a reason when TagLib cannot
// read or render the file.
bool PlanId3v2Upgrade(const std::vector<char>& file, const std::vector<Id3v1Field>& fields,
                      int version, bool overwrite, Id3v2Upgrade* upgrade, std::string* reason);

const char* FateName(FrameFate fate);

}  // namespace id3v1tag
