#include "id3v1tag/write_hook.h"

namespace id3v1tag {

void BeforeFileChange(const std::filesystem::path& /*path*/) {}

}  // namespace id3v1tag
