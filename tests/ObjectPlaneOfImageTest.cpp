// The object plane a run measures comes straight from a 1-bit BMP's stored bits; it must be
// exactly the black pixels the panes show when the image is drawn, whatever the width, the
// colour table or the row order.
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "Bitmap.h"
#include "CanvasPlane.h"
#include "MaskFixtures.h"
#include "PaneGeometry.h"

namespace {

// The plane read pixel by pixel from the drawn colours: the reference for the bit path.
ObjectPlane PlaneFromColours(const MaskImage& image, int width, int height) {
    TCanvas drawn(kPaneWidth, kPaneHeight, clBtnFace);
    drawn.Draw(0, 0, image);
    return ObjectPlaneOfCanvas(drawn, std::min(width, image.Width()),
                               std::min(height, image.Height()));
}

TEST(BlackPixelsOf, OneBitRowsGiveWhatTheDrawnPaneShows) {
    std::mt19937 random(20261215);
    // Widths around byte and word ends, and past the pane; every pairing of ink and paper.
    const int widths[] = {1, 7, 8, 9, 63, 64, 65, 127, 128, 129, 399, 400, 401, 517};
    const std::pair<TColor, TColor> tables[] = {
        {clBlack, clWhite}, {clWhite, clBlack}, {clBlack, clBlack}, {RGBColor(0, 0, 1), clWhite}};
    for (const int width : widths) {
        for (const auto& [ink, paper] : tables) {
            for (const bool topDown : {false, true}) {
                Mask mask{width, 1 + static_cast<int>(random() % 460), {}, ink, paper};
                for (int y = 0; y < mask.Height; ++y) {
                    for (int x = 0; x < width; ++x) {
                        if (random() % 3 == 0) mask.Black.emplace_back(x, y);
                    }
                }
                const std::vector<std::uint8_t> file = OneBitBmp(mask, topDown);
                TBitmap bitmap;
                bitmap.LoadFromBytes(file.data(), file.size());
                EXPECT_EQ(BlackPixelsOf(bitmap, kPaneWidth, kPaneHeight),
                          PlaneFromColours(bitmap, kPaneWidth, kPaneHeight))
                    << "width " << width << ", height " << mask.Height << ", ink " << std::hex
                    << ink << ", paper " << paper << (topDown ? ", top-down" : "");
            }
        }
    }
}

// Whole rows of any width, not cut to the pane: the bits read a word at a time from the stored
// rows against the colours decoded pixel by pixel. Every width up to three words, so that a last,
// partial word comes in every length, the colour tables in turn; the last stored row ends the
// held bytes, so a read past a row's end shows under the sanitizers.
TEST(BlackPixelsOf, OneBitWordsMatchTheColoursOfEveryPixel) {
    std::mt19937 random(20261217);
    const std::pair<TColor, TColor> tables[] = {
        {clBlack, clWhite}, {clWhite, clBlack}, {clBlack, clBlack}, {clWhite, RGBColor(0, 0, 1)}};
    for (int width = 1; width <= 3 * 64 + 1; ++width) {
        const auto& [ink, paper] = tables[static_cast<std::size_t>(width) % std::size(tables)];
        Mask mask{width, 1 + static_cast<int>(random() % 9), {}, ink, paper};
        for (int y = 0; y < mask.Height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (random() % 2 == 0) mask.Black.emplace_back(x, y);
            }
        }
        const std::vector<std::uint8_t> file = OneBitBmp(mask, width % 2 == 0);
        TBitmap bitmap;
        bitmap.LoadFromBytes(file.data(), file.size());
        ObjectPlane throughColours(width, mask.Height);
        for (int y = 0; y < mask.Height; ++y) {
            bitmap.MaskImage::ReadBlackBits(y, throughColours.Row(y), width);
        }
        EXPECT_EQ(BlackPixelsOf(bitmap, INT_MAX, INT_MAX), throughColours) << "width " << width;
    }
}

// Images without a bit path give their black pixels through their colours, a word at a time;
// a plane drawn as an image gives back its own bits, wherever the plane has moved since.
TEST(BlackPixelsOf, ColourRowsAndPlanesGiveWhatTheDrawnPaneShows) {
    std::mt19937 random(20261216);
    for (const int width : {1, 63, 64, 65, 130, 450}) {
        ObjectPlane plane(width, 37);
        for (int y = 0; y < plane.Height(); ++y) {
            for (int x = 0; x < width; ++x) plane.Set(x, y, random() % 2 == 0);
        }
        const PlaneImage image(plane);
        // As a loaded mask moves its plane and its image together.
        const ObjectPlane moved = std::move(plane);
        EXPECT_EQ(BlackPixelsOf(image, INT_MAX, INT_MAX), moved) << "width " << width;
        EXPECT_EQ(BlackPixelsOf(image, kPaneWidth, kPaneHeight),
                  PlaneFromColours(image, kPaneWidth, kPaneHeight))
            << "width " << width;
        // The colour path, as every image that does not know its bits takes it.
        ObjectPlane throughColours(std::min(width, kPaneWidth), moved.Height());
        for (int y = 0; y < moved.Height(); ++y) {
            image.MaskImage::ReadBlackBits(y, throughColours.Row(y), throughColours.Width());
        }
        EXPECT_EQ(throughColours, BlackPixelsOf(image, kPaneWidth, kPaneHeight))
            << "width " << width;
    }
}

}  // namespace
