// Deleting the file a tag value names, with the system's own call: the tag
// types are compiled into hosts, which do not link the module's platform layer.
#pragma once

// False when the file cannot be deleted (missing, in use, no right).
bool DeleteTagFile(const char16_t* path);
