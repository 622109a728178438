// Feeds arbitrary bytes to the batch tool's mask decoders (BMP of any depth, PNG through
// libspng, TIFF through libtiff, JPEG through libjpeg-turbo, chosen by the first bytes) under
// each object rule, cut to the pane: an error is fine, a crash, leak or hang is not.
#include <cstddef>
#include <cstdint>

#include "ByteSource.h"
#include "DecodedMask.h"
#include "FuzzTarget.h"
#include "PaneGeometry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const MemoryByteSource source(data, size);
    // The default rule, the light-object rule and a threshold take different decoding paths.
    const ObjectRule rules[] = {
        {ObjectColour::Black, {}}, {ObjectColour::White, {}}, {ObjectColour::White, 128}};
    for (const ObjectRule& rule : rules) {
        try {
            const DecodedMask mask = DecodeMask(source, rule, kPaneWidth, kPaneHeight);
            // The plane never claims more than was asked for.
            if (mask.Plane.Width() > kPaneWidth || mask.Plane.Height() > kPaneHeight) return 1;
        } catch (const Exception&) {
        }
    }
    return 0;
}
