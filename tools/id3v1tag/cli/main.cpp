// id3v1tag: shows and writes the ID3v1 tags of audio files through the
// MemID3V1 module.
#include "id3v1tag/cli/console.h"
#include "id3v1tag/cli/run.h"

int main(int argc, char** argv) {
  id3v1tag::PrepareStandardStreams();
  return id3v1tag::RunTool(id3v1tag::CommandLineArguments(argc, argv));
}
