#pragma once

#include <tiffio.h>

#include <cstdint>
#include <memory>
#include <string>

#include "SourceReader.h"

class ByteSource;

// The largest single allocation libtiff may make for one file (a strip or tile buffer): above
// the largest strip a mask within the decoder's limits needs, below what a hostile strip size
// (up to 2^64) would claim.
constexpr tmsize_t kMaxTiffAllocation = tmsize_t{256} << 20;

// The first error libtiff reports for one file; warnings are dropped. Nothing goes to stderr.
struct TiffMessages {
    std::string Error;
};

// A TIFF file opened by libtiff over a ByteSource, its messages kept for the exceptions.
class Tiff {
  public:
    // Raises Exception "TIFF: ..." when libtiff cannot open it.
    explicit Tiff(const ByteSource& source);

    TIFF* Get() const { return file_.get(); }

    // Raises Exception "TIFF: " with libtiff's first error, or the fallback without one.
    [[noreturn]] void Fail(const std::string& fallback) const;

    std::uint32_t Field32(ttag_t tag) const {
        std::uint32_t value = 0;
        TIFFGetField(file_.get(), tag, &value);
        return value;
    }
    // The tag's value or its default.
    std::uint16_t Field16(ttag_t tag) const {
        std::uint16_t value = 0;
        TIFFGetFieldDefaulted(file_.get(), tag, &value);
        return value;
    }

  private:
    struct Closer {
        void operator()(TIFF* tiff) const { TIFFClose(tiff); }
    };

    SourceReader reader_;
    TiffMessages messages_;
    std::unique_ptr<TIFF, Closer> file_;
};
