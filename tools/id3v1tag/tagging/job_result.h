// What a job on one file did, for the summary and the exit code.
#pragma once

namespace id3v1tag {

struct JobResult {
  bool bRead = false;
  bool bChanged = false;
  bool bFailed = false;
};

}  // namespace id3v1tag
