// Points where a test build of the tool (tests/cli/test_hooks.cpp) stands in
// for another program or for a failing system, so that races and faults are
// reproduced at a chosen moment. The tool's own hooks (test_hooks_none.cpp)
// do nothing.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

namespace id3v1tag::hooks {

// The moments of a file's change, all while the tool holds the file's lock:
// before the last check that the file is as read, between that check and
// the write (or truncation), and after it, before the file is read back.
enum class ChangeStep { kBeforeCheck, kBeforeWrite, kAfterWrite };
void AtChangeStep(ChangeStep step, const std::filesystem::path& path);

// The moments of taking a file's lock for a change: before the first try,
// and after a try found it held by another program, before the tool waits.
enum class LockStep { kBeforeLock, kWaiting };
void AtLockStep(LockStep step, const std::filesystem::path& path);

// How many of the n bytes of a write go out before it fails as on a full
// disk; n lets the write go out whole.
size_t WritableBytes(size_t n);

// An error to take for the reading of a directory that the walk of -r goes
// into; none lets it be read.
std::error_code DirectoryFault(const std::filesystem::path& directory);

// The step that makes a run's changes durable (syncfs of a file system
// natively, FlushFileBuffers of a changed file on Windows): flush makes the
// system call and, when it fails, sets *reason. Returns whether the changes
// are durable; the tool's own hook returns flush().
bool MakeDurable(const std::function<bool()>& flush, std::string* reason);

// The number of names a directory's listing is sorted in runs of (n is the
// tool's own), so that a small folder is merged from several runs.
size_t ListingRunEntries(size_t n);

}  // namespace id3v1tag::hooks
