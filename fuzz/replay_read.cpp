// Any bytes as a recorded run: the reader gives a recording or a reason and never crashes or
// hangs; a recording that reads writes to a text that reads back and writes the same again. The
// gallery's summary of the same bytes never crashes either.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "services/replayfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)services::summarise(text);
  const services::RecordingRead read = services::readRecording(text);
  if (!read.recording) {
    if (read.error.empty()) std::abort();
    return 0;
  }
  const std::string written = services::writeRecording(*read.recording);
  const services::RecordingRead again = services::readRecording(written);
  if (!again.recording || services::writeRecording(*again.recording) != written) std::abort();
  if (!services::summarise(written)) std::abort();
  return 0;
}
