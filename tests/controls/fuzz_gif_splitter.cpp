// Any byte string through the GIF splitter: it must neither read past the
// input nor produce a piece that breaks its own promises.
#include "gif_splitter.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    using namespace orvane::engine::gif;
    Stream stream;
    const SplitStatus status = split(data, size, &stream);
    if (status != SplitStatus::Ok) {
        if (!stream.frames.empty()) {
            std::abort();
        }
        return 0;
    }
    for (const Frame &frame : stream.frames) {
        // Every piece is a GIF of its own that ends in the trailer, and no
        // longer than the header, the input and the trailer together.
        if (!isGif(frame.picture.data(), frame.picture.size()) ||
            frame.picture.back() != kTrailer || frame.picture.size() > size + 1) {
            std::abort();
        }
        Stream again;
        if (split(frame.picture.data(), frame.picture.size(), &again) != SplitStatus::Ok ||
            again.frames.size() != 1) {
            std::abort();
        }
    }
    return 0;
}
