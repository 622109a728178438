#pragma once

#include <cstdint>
#include <vector>

#include "SampleRows.h"

// A TIFF's Orientation (1 to 8) applied between a reader of stored rows and a sink: stored row r
// and column c of a StoredWidth x StoredHeight image become the shown pixel the tag names, and
// the sink gets shown rows. Orientations 5 to 8 exchange rows and columns, so the shown image is
// StoredHeight wide.
//
// Use: Begin(), then Put() every stored row from FirstStoredRow() to EndStoredRow() - 1 in
// ascending order, then End(). Flips pass each row on as it comes (the last shown row first for
// a file stored bottom-up); turned images are held until the last stored row arrives, at most
// kMaxTurnedBytes of them.
class OrientedRows {
  public:
    // The shown part kept is limitWidth x limitHeight (each cut to the shown image).
    OrientedRows(RowSink& sink, unsigned orientation, int storedWidth, int storedHeight,
                 int limitWidth, int limitHeight);

    int ShownWidth() const { return turned_ ? storedHeight_ : storedWidth_; }
    int ShownHeight() const { return turned_ ? storedWidth_ : storedHeight_; }
    ImageExtent Extent() const;
    // The stored rows the kept part needs.
    int FirstStoredRow() const { return firstStored_; }
    int EndStoredRow() const { return endStored_; }

    // Raises Exception when a turned image's kept part is too large to hold.
    void Begin(const SampleFormat& format);
    // All StoredWidth pixels of stored row r in the format's layout.
    void Put(int r, const std::uint8_t* samples);
    void End();

  private:
    // Column c of a stored row as shown column c or StoredWidth - 1 - c.
    void Mirror(const std::uint8_t* samples, std::uint8_t* out) const;

    RowSink& sink_;
    unsigned orientation_;
    bool turned_;
    bool mirrored_;  // stored columns run right to left (2, 3) or shown rows bottom-up (6, 7)
    bool flipped_;   // stored rows run bottom to top (3, 4) or shown columns right to left (7, 8)
    int storedWidth_;
    int storedHeight_;
    int keptWidth_;
    int keptHeight_;
    int firstStored_ = 0;
    int endStored_ = 0;
    SampleFormat format_;
    std::size_t storedRowBytes_ = 0;
    std::vector<std::uint64_t> row_;
    // Turned images: the stored rows FirstStoredRow() to EndStoredRow() - 1.
    std::vector<std::uint8_t> held_;
};

// The most bytes of stored rows a turned image may hold: above a 6000 x 4000 RGBA mask at 16
// bits (192 MB), below what would crowd a batch of several workers.
constexpr std::uint64_t kMaxTurnedBytes = std::uint64_t{256} << 20;
