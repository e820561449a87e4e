// The test host's checks: a failed one is printed with its place and text;
// the count of failures decides the exit status.
#pragma once

void CheckAt(bool passed, const char* what, const char* file, int line);
#define CHECK(condition) CheckAt((condition), #condition, __FILE_NAME__, __LINE__)
#define FAIL(what) CheckAt(false, (what), __FILE_NAME__, __LINE__)

unsigned int ChecksRun();
unsigned int ChecksFailed();
