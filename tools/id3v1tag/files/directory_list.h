// The entries of one directory through the platform's own calls (readdir
// with d_type on POSIX, FindFirstFileExW on Windows), for the walk of -r:
// no call per entry except for entries whose kind the listing leaves open.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace id3v1tag {

enum class EntryKind {
  kFile,       // a regular file, or a link to one
  kDirectory,  // a directory itself, not a link to one
  kOther,      // anything else: devices, FIFOs, links to directories, broken links
  kLink,       // a link: a file when it leads to one (KindOf tells)
  kUnknown,    // not told by the listing (KindOf tells)
};

struct DirectoryEntry {
  std::filesystem::path::string_type name;  // the platform's own text of the name
  EntryKind kind;
};

// Hands the entries of directory to add one by one, "." and ".." left out,
// in the order the system gives them. An error stops the listing: entries
// handed before it stay handed. What add throws ends the listing and is
// passed on.
void ListDirectory(const std::filesystem::path& directory,
                   const std::function<void(DirectoryEntry&&)>& add, std::error_code* error);

// Whether name a comes before name b in a listing: as the system's own
// listings show them (on Windows ordinal, ignoring case, as dir sorts;
// elsewhere by byte value).
bool NameBefore(const std::filesystem::path::string_type& a,
                const std::filesystem::path::string_type& b);

// A file name given on the command line (UTF-8) as meant. On Windows
// "D:\My Music\" arrives as D:\My Music" (the C runtime's rules take a
// backslash before a quote as escaping it), which is what PowerShell passes
// for a completed folder; no name holds a quote, so a final one stands for
// the closing backslash. Elsewhere the name as it is.
std::string GivenName(const std::string& name);

// Whether a name given (UTF-8) may be a pattern: on Windows, whose shells
// leave * and ? to the program, one of them in its last component; on POSIX
// never (the shell expanded them).
bool HasWildcards(const std::string& name);

// A name for which HasWildcards holds, expanded when nothing exists by that
// name as it stands: true, with the entries it matches ("." and ".." left
// out) in *matches in listing order and any failure but "none" in *error;
// false when the name exists (a name as given is never a pattern).
bool ExpandPattern(const std::filesystem::path& name, std::vector<DirectoryEntry>* matches,
                   std::error_code* error);

// Whether path names a directory (following links); on Windows a bare drive
// ("M:") is that drive's current folder.
bool IsDirectory(const std::filesystem::path& path);

// folder's entry name: on Windows with the separator folder's name already
// uses, so that a name given with forward slashes keeps them (one with both
// kinds gets backslashes throughout); a bare drive ("M:") stands for that
// drive's current folder ("M:name").
std::filesystem::path JoinName(const std::filesystem::path& folder,
                               const std::filesystem::path::string_type& name);

// The kind of the entry at path that the listing left open: kFile (also a
// link to a file), kDirectory (not a link to one) or kOther.
EntryKind KindOf(const std::filesystem::path& path);

}  // namespace id3v1tag
