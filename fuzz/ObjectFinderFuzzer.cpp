// Feeds arbitrary bytes, decoded as any layout the decoders deliver (BMP of any depth, PNG, TIFF
// and JPEG in grey, colour, palette or with alpha), to the object finder, both the quick one
// (bands and words) and the one that counts every pixel: they must agree on the image's size,
// its light pixels, whether it has two colours and whether only its alpha varies, and the light
// pixels must be those the decoder's own light rule gives. An error is fine, a crash is not.
#include <cstddef>
#include <cstdint>

#include "ByteSource.h"
#include "DecodedMask.h"
#include "Exceptions.h"
#include "FuzzCheck.h"
#include "FuzzTarget.h"
#include "ObjectFinder.h"

namespace {

// Big enough for every layout's row loops and their word tails, small enough to stay quick: a
// header may claim up to the decoders' own limits.
constexpr int kLimitSide = 1024;

void FindWithSplit(const ByteSource& source, int split) {
    ObjectFinderSink quick(split, true), plain(split, false);
    try {
        DecodeImage(source, quick, kLimitSide, kLimitSide);
        DecodeImage(source, plain, kLimitSide, kLimitSide);
    } catch (const Exception&) {
        return;
    }
    FuzzCheck(quick.Width() == plain.Width() && quick.Height() == plain.Height(), "size");
    FuzzCheck(quick.TwoColours() == plain.TwoColours(), "two colours");
    FuzzCheck(quick.AlphaOnly() == plain.AlphaOnly(), "alpha only");
    (void)plain.GreyLevels();
    (void)plain.ShareNearExtremes();
    (void)quick.QuickShareNearExtremes();
    if (plain.TwoColours()) {
        FuzzCheck(quick.SplitLiesBetweenTwoLevels(split) == plain.SplitLiesBetweenTwoLevels(split),
                  "split between two levels");
        FuzzCheck(quick.LighterOfTwoSplit() == plain.LighterOfTwoSplit(), "lighter of two");
    }
    if (plain.AlphaOnly()) {
        ObjectFinderSink opaque(split, true);
        DecodeImage(source, opaque, kLimitSide, kLimitSide);
        (void)std::move(opaque).TakeOpaquePlane();
    }
    const DecodedMask light =
        DecodeMask(source, {ObjectColour::White, split}, kLimitSide, kLimitSide);
    const ObjectPlane quickPlane = std::move(quick).TakeLightPlane();
    const ObjectPlane plainPlane = std::move(plain).TakeLightPlane();
    FuzzCheck(quickPlane == plainPlane, "light pixels of the quick and the plain finder");
    FuzzCheck(quickPlane == light.Plane, "light pixels of the finder and the decoder");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const MemoryByteSource source(data, size);
    // Mid-scale, and a split taken from the input's last byte (0 and 255 included).
    FindWithSplit(source, 128);
    if (size > 0) FindWithSplit(source, data[size - 1]);
    return 0;
}
