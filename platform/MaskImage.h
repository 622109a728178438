#pragma once

#include <optional>

#include "Colors.h"
#include "ObjectPlane.h"

// A mask as the panes draw it: width, height and rows of colours. The window's 1-bit BMP and
// every decoded mask of the batch tool reach the panes through this one interface.
class MaskImage {
  public:
    virtual ~MaskImage() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // The colours of pixels 0 to count - 1 of row y (0 ≤ y < Height(), count ≤ Width()).
    virtual void ReadRow(int y, TColor* colours, int count) const = 0;
    // The exactly black pixels among pixels 0 to count - 1 of row y, one bit each as an object
    // plane holds them (column x in bit x % 64 of words[x / 64]); the words must be zero on
    // entry. Images that know their bits override this to skip the colours.
    virtual void ReadBlackBits(int y, std::uint64_t* words, int count) const;
    // The colour of every pixel that is not exactly black, where the image knows there is just
    // one (a two-colour mask), so that its pictures can be worked out from its black bits;
    // nothing otherwise.
    virtual std::optional<TColor> OtherColour() const { return std::nullopt; }
};

// The exactly black pixels of the image's first `width` columns and `height` rows (each cut to
// the image's own size): the object pixels a pane of that size shows once the image is drawn.
ObjectPlane BlackPixelsOf(const MaskImage& image, int width, int height);

// An object plane drawn as a two-colour mask: the object black, the rest white. The image draws
// the plane it is made from, not a copy (a large mask's plane is megabytes): the plane must
// outlive the image and keep its words. Moving the plane keeps them; assigning it another plane
// does not, so whoever replaces the plane replaces the image too.
class PlaneImage : public MaskImage {
  public:
    explicit PlaneImage(const ObjectPlane& plane)
        : words_(plane.Row(0)),
          width_(plane.Width()),
          height_(plane.Height()),
          wordsPerRow_(plane.WordsPerRow()) {}
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void ReadRow(int y, TColor* colours, int count) const override;
    void ReadBlackBits(int y, std::uint64_t* words, int count) const override;
    std::optional<TColor> OtherColour() const override { return clWhite; }

  private:
    const std::uint64_t* Row(int y) const {
        return words_ + static_cast<std::size_t>(y) * wordsPerRow_;
    }

    const std::uint64_t* words_;
    int width_;
    int height_;
    std::size_t wordsPerRow_;
};
