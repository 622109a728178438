// A palette PNG's transparency chunk may list fewer alphas than the palette has colours: the
// entries past the list are opaque. The whole decoded palette is compared.
#include <gtest/gtest.h>
#include <spng.h>

#include <climits>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "ByteSource.h"
#include "Decoders.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 2 x 1 image of 2-bit indices 0 and 1 with the given palette and tRNS alphas, by libspng.
Bytes PalettePng(const std::vector<spng_plte_entry>& colours, const Bytes& alphas) {
    // From here each step runs only while error is 0, so the first failure is the one reported
    // after the context is freed.
    spng_ctx* context = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(context, SPNG_ENCODE_TO_BUFFER, 1);
    // Width 2, height 1, then 2 bits per index, which leaves room for up to four palette entries.
    spng_ihdr header{2, 1, 2, SPNG_COLOR_TYPE_INDEXED, 0, 0, 0};
    int error = spng_set_ihdr(context, &header);
    spng_plte palette{};
    palette.n_entries = static_cast<std::uint32_t>(colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i) palette.entries[i] = colours[i];
    if (!error) error = spng_set_plte(context, &palette);
    spng_trns transparency{};
    // This count is what makes the list shorter than the palette: one alpha for three colours
    // leaves entries 1 and 2 unlisted.
    transparency.n_type3_entries = static_cast<std::uint32_t>(alphas.size());
    for (std::size_t i = 0; i < alphas.size(); ++i) transparency.type3_alpha[i] = alphas[i];
    if (!error) error = spng_set_trns(context, &transparency);
    // In bits 00 01 0000: the leftmost pixel takes the highest two bits, and the low four only pad
    // the byte.
    const Bytes indices{0x10};  // 0, 1
    if (!error) {
        error = spng_encode_image(context, indices.data(), indices.size(), SPNG_FMT_PNG,
                                  SPNG_ENCODE_FINALIZE);
    }
    std::size_t length = 0;
    // The finished buffer passes to the caller, so it survives freeing the context and is released
    // with free once copied.
    void* buffer = error ? nullptr : spng_get_png_buffer(context, &length, &error);
    spng_ctx_free(context);
    if (!buffer) throw std::runtime_error(std::string("PNG: ") + spng_strerror(error));
    Bytes bytes(static_cast<std::uint8_t*>(buffer), static_cast<std::uint8_t*>(buffer) + length);
    std::free(buffer);
    return bytes;
}

// The palette arrives with the format in Begin, so this sink keeps that and drops the rows.
struct FormatOnly : RowSink {
    SampleFormat Format;
    void Begin(const ImageExtent&, const SampleFormat& format) override { Format = format; }
    void Row(const SampleRow&) override {}
};

// Plain nested vectors can be compared in one step, and a failed check prints them as numbers.
std::vector<std::vector<unsigned>> Entries(const std::vector<PaletteEntry>& palette) {
    std::vector<std::vector<unsigned>> entries;
    for (const PaletteEntry& e : palette) entries.push_back({e.Red, e.Green, e.Blue, e.Alpha});
    return entries;
}

TEST(PngPalette, EntriesPastTheTransparencyListAreOpaque) {
    // A palette chunk stores only red, green and blue, so the 255s here do not reach the file;
    // alpha comes from the transparency list alone.
    const std::vector<spng_plte_entry> colours = {
        {0, 0, 0, 255}, {255, 255, 255, 255}, {200, 10, 20, 255}};
    // One, two and three alphas for three colours: {7, 128} leaves entry 2 at 255, while {1, 2, 3}
    // leaves no entry to the default.
    const std::pair<Bytes, std::vector<std::vector<unsigned>>> cases[] = {
        {{0}, {{0, 0, 0, 0}, {255, 255, 255, 255}, {200, 10, 20, 255}}},
        {{7, 128}, {{0, 0, 0, 7}, {255, 255, 255, 128}, {200, 10, 20, 255}}},
        {{1, 2, 3}, {{0, 0, 0, 1}, {255, 255, 255, 2}, {200, 10, 20, 3}}},
    };
    for (const auto& [alphas, expected] : cases) {
        const Bytes file = PalettePng(colours, alphas);
        FormatOnly sink;
        DecodePngImage(MemoryByteSource(file.data(), file.size()), sink, INT_MAX, INT_MAX);
        EXPECT_EQ(sink.Format.Kind, SampleKind::Palette);
        // The file packs its indices in 2 bits, yet the format handed to the sink must say 8.
        EXPECT_EQ(sink.Format.PaletteBits, 8u);
        EXPECT_EQ(Entries(sink.Format.Palette), expected) << alphas.size() << " alphas";
    }
}

}  // namespace
