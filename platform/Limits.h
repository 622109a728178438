#pragma once

#include <cstdint>
#include <limits>
#include <string>

// Every size limit of the program in one place, each with its reason; the messages that name a
// limit are made from it here, so that a message never names another number than the one in
// force.

// The window's panes: every pane is 400 × 449 pixels. A mask is measured as far as it lies on a
// pane unless the batch tool is asked to measure it whole.
constexpr int kPaneWidth = 400;
constexpr int kPaneHeight = 449;
// "400 x 449", as messages and help texts name the pane.
std::string PaneSizeText();

// The results log keeps an image name, and each number's text, in a slot of 30 bytes: the
// window's log lines have always been cut there.
constexpr std::size_t kLogSlotBytes = 30;

// The largest image the decoders take. Lesion masks run up to about 6000 x 4000 pixels
// (2.4 x 10^7); 32,768 a side and 2^28 pixels in all (a 32 MiB object plane) leave ample room for
// them while a header's claim of gigabytes is refused before anything is allocated for it. The
// BMP reader expands run-length data up to the same number of pixels.
constexpr std::uint32_t kMaxDecodedSide = 32768;
constexpr int kMaxDecodedPixelsPower = 28;
constexpr std::uint64_t kMaxDecodedPixels = std::uint64_t{1} << kMaxDecodedPixelsPower;
// Whether the decoders take an image of this size.
constexpr bool DecodersTake(std::uint64_t width, std::uint64_t height) {
    return width <= kMaxDecodedSide && height <= kMaxDecodedSide &&
           width * height <= kMaxDecodedPixels;
}
// "32768 a side, 2^28 pixels".
std::string DecodedSizeLimitText();

// The most pixel data a BMP holds in memory: far more than any mask needs (a 1-bit image of
// 90,000 x 90,000 pixels), and a limit that keeps a header's claim from ending in an allocation
// failure.
constexpr std::uint64_t kMaxBitmapBytes = std::uint64_t{1} << 30;

// The five measures count object pixels in 32 bits, as the window does: 2^31 − 1 at most.
constexpr std::int64_t kMaxObjectPixels = std::numeric_limits<std::int32_t>::max();
constexpr bool CountableObjectPixels(std::int64_t count) {
    return count <= kMaxObjectPixels;
}

// The rows and columns an array handed over by a program may have: a plane's sides are ints.
constexpr std::int64_t kMaxArraySide = std::numeric_limits<int>::max();
// "at most 2147483647 rows and columns".
std::string ArraySideLimitText();

// 2^53: doubles hold every whole number below it exactly.
constexpr std::int64_t kExactDoubleLimit = std::int64_t{1} << 53;

// The largest ZIP member read: four times the largest uncompressed mask the decoders take at 8
// bits (2^28 pixels would be 256 MiB) is not needed for real masks, which are compressed images
// of a few megabytes at most; 128 MiB bounds what a worker holds for one member.
constexpr std::uint64_t kMaxZipMemberBytes = std::uint64_t{128} << 20;

// The longest header a NumPy .npy file may have: NumPy's own reader refuses longer ones unless
// told otherwise, and the header of a plain 2-D array takes well under 200 bytes.
constexpr std::uint32_t kMaxNpyHeaderBytes = 10000;

// The most scans a JPEG may have. A progressive JPEG has about ten, and each scan is a pass over
// the whole image, so a small file that repeats one scan thousands of times costs minutes; 500
// leaves ample room for any encoder's progression and bounds a file to 500 passes.
constexpr int kMaxJpegScans = 500;

// The most memory the JPEG decoder may take for one image. A progressive (or multi-scan) JPEG
// holds every coefficient of the image while it is read, 2 bytes a coefficient: 6 bytes a
// pixel in colour at full resolution (4:4:4), 3 with the colours halved both ways (4:2:0, what
// most encoders write), 2 in grey. 1 GiB takes the largest image the decoders take in grey or
// in 4:2:0 colour (768 MiB), and 4:4:4 colour up to about 13,000 x 13,000 pixels.
constexpr long kMaxJpegMemoryBytes = 1L << 30;

// The most the members of one archive may inflate to together, against the archive's size.
// Deflate, the method of nearly every archive, packs at most 1032 bytes into one, so no archive
// of deflated members whose data do not overlap reaches the bound; it stops the bombs of the
// stronger methods (bzip2 packs 128 MiB of zeros into some hundred bytes). Any archive may
// also inflate to one member of the most the tool reads, as a small archive of one large mask
// does.
constexpr std::uint64_t kMaxZipInflationRatio = 1032;
constexpr std::uint64_t MaxZipInflatedBytes(std::uint64_t archiveBytes) {
    return archiveBytes * kMaxZipInflationRatio + kMaxZipMemberBytes;
}
// "1032 times the archive's size, plus 128 MiB".
std::string ZipInflationLimitText();

// How deep archives inside an archive are entered: a download that holds an archive a case (or
// a patient) is one level; three leave room for such sets gathered again, while an archive made
// to hold itself, entered forever, stops there.
constexpr int kMaxZipNesting = 3;

// The runs of a label image's spread-out labels (specks far apart) held at once to cut each out
// from its runs rather than its box: 2^22 runs (48 MiB at 12 bytes) hold thousands of such
// labels of hundreds of runs each; labels past them are cut out from their boxes.
constexpr std::uint64_t kMaxLabelRunsHeld = std::uint64_t{1} << 22;

// The most objects measured in one image (the labels of a label image, the pieces of a mask):
// each object's row, about 1.2 KB with its texts, is held until the image's last object is
// measured, so 2^19 objects bound them to about 640 MB beside the image itself. Real images hold
// far fewer: 100,000 cells fill a 16,384 x 16,384 label image.
constexpr std::size_t kMaxObjectsPerImage = std::size_t{1} << 19;
// "the label image has more than 524288 labels: at most 524288 objects of one image are
// measured", for `whole` "the label image" and `objects` "labels".
std::string TooManyObjectsText(const std::string& whole, const std::string& objects);

// The most pages read of one multi-page TIFF. Time-lapse and z-stacks of cell images run to a
// few hundred pages; 10,000 leaves room for long ones while a file whose chain of directories
// claims millions (each a few bytes, each a row of its own) is refused before any is measured.
constexpr std::size_t kMaxStackPages = 10000;
