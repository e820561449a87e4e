// Where the settings store lives and how it is read and changed.
//
// Location: the file named by the environment variable MEMID3V1_REGISTRY_FILE
// when it is set and not empty; otherwise $XDG_CONFIG_HOME/MemID3V1/registry
// (when XDG_CONFIG_HOME is an absolute path), else
// $HOME/.config/MemID3V1/registry. A missing file is an empty store.
//
// Changes hold an exclusive flock on "<store>.lock" while they read, change
// and write the store, so that writers of several threads or processes do not
// lose each other's keys; the new text goes to a temporary file in the same
// folder that is renamed over the store, so that a reader sees the old or the
// new store, never a part. When the store's name is a symbolic link (or a
// chain of them), "<store>" is the file it leads to: the change replaces that
// file and the link stays as it is. A store file that cannot be read or is
// not a well-formed store is never overwritten: the change fails.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/posix/settings/store_format.h"

namespace platform::posix {

// Empty when no location can be found (no variable set, no home folder).
std::string RegistryStorePath();

// Registry error codes: success (also for a missing file), kErrorBadDb for a
// damaged store, kErrorAccessDenied, kErrorRegistryIoFailed.
int32_t ReadRegistryStore(CRegistryStore* store);

// Reads the store under the lock, lets change edit it, and writes it back
// when change returned success and set *changed. Returns change's result or
// the error of reading or writing.
int32_t UpdateRegistryStore(const std::function<int32_t(CRegistryStore&, bool* changed)>& change);

}  // namespace platform::posix
