#pragma once
// A GIF written to an output stream, as the simulator's --gif writes it.

#include <ostream>

#include "host/clip/gif_stream.h"

namespace host::clip {

// Writes the bytes to `out`, which must outlive the sink; false once the
// stream has failed.
inline ByteSink streamSink(std::ostream& out) {
  return [&out](std::span<const std::uint8_t> bytes) {
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
  };
}

}  // namespace host::clip
