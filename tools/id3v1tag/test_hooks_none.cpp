/*
 * Hooks without effect: sizes pass through unchanged, no directory fault is reported, and
 * MakeDurable leaves both the result and the reason to flush.
 */
#include "id3v1tag/test_hooks.h"

namespace id3v1tag::hooks {

void AtChangeStep(ChangeStep /*step*/, const std::filesystem::path& /*path*/) {}

void AtLockStep(LockStep /*step*/, const std::filesystem::path& /*path*/) {}

size_t WritableBytes(size_t n) { return n; }

std::error_code DirectoryFault(const std::filesystem::path& /*directory*/) { return {}; }

bool MakeDurable(const std::function<bool()>& flush, std::string* /*reason*/) { return flush(); }

size_t ListingRunEntries(size_t n) { return n; }

}  // namespace id3v1tag::hooks
