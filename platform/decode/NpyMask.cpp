// NumPy's .npy files of 2-D integer arrays, as notebooks save label images: the header, a
// Python dict literal, is parsed here (never unpickled), and the array is handed on as 8, 16 or
// 32-bit grey in rows, whatever its byte order and memory order.
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ByteSource.h"
#include "DecodeLimits.h"
#include "Decoders.h"
#include "Exceptions.h"
#include "Limits.h"

namespace {

constexpr const char* kFormat = "NPY";
// The magic string, the version's two bytes; then the header's length (2 bytes in version 1,
// 4 in versions 2 and 3).
constexpr std::size_t kMagicLength = 6;

[[noreturn]] void Damaged(const std::string& what) {
    throw Exception(std::string(kFormat) + ": " + what);
}

// What the header says of the array.
struct ArrayHeader {
    char ByteOrder = '<';  // '<' little-endian, '>' big-endian, '|' one byte
    char Type = 'u';       // 'i' signed, 'u' unsigned
    unsigned Bytes = 1;    // of each element: 1, 2, 4 or 8
    bool FortranOrder = false;
    std::vector<std::uint64_t> Shape;
};

// The header's dict literal: {'descr': '<u2', 'fortran_order': False, 'shape': (3, 4), }, the
// three keys in any order, with any blanks.
class HeaderParser {
  public:
    explicit HeaderParser(std::string_view text) : text_(text) {}

    ArrayHeader Parse() {
        ArrayHeader header;
        bool descr = false, order = false, shape = false;
        Expect('{');
        while (!Next('}')) {
            const std::string key = Quoted();
            Expect(':');
            if (key == "descr" && !descr) {
                Descr(header);
                descr = true;
            } else if (key == "fortran_order" && !order) {
                header.FortranOrder = Boolean();
                order = true;
            } else if (key == "shape" && !shape) {
                header.Shape = Shape();
                shape = true;
            } else {
                Damaged("the header has an unknown or repeated key '" + key + "'");
            }
            if (!Next(',')) {
                Expect('}');
                break;
            }
        }
        if (!descr || !order || !shape) {
            Damaged("the header lacks one of 'descr', 'fortran_order' and 'shape'");
        }
        return header;
    }

  private:
    void SkipBlanks() {
        while (at_ < text_.size() &&
               std::string_view(" \t\r\n").find(text_[at_]) != std::string_view::npos) {
            ++at_;
        }
    }
    bool Next(char c) {
        SkipBlanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    void Expect(char c) {
        if (!Next(c)) Damaged("the header is no dict of the array's type, order and shape");
    }
    std::string Quoted() {
        SkipBlanks();
        if (at_ >= text_.size() || (text_[at_] != '\'' && text_[at_] != '"')) {
            Damaged("the header is no dict of the array's type, order and shape");
        }
        const char quote = text_[at_++];
        const std::size_t end = text_.find(quote, at_);
        if (end == std::string_view::npos) Damaged("the header ends inside a string");
        std::string value(text_.substr(at_, end - at_));
        at_ = end + 1;
        return value;
    }
    void Descr(ArrayHeader& header) {
        SkipBlanks();
        if (at_ < text_.size() && text_[at_] == '[') {
            Damaged(
                "the array has named fields (a structured array): only integer arrays are "
                "read");
        }
        const std::string descr = Quoted();
        if (descr.size() >= 2 && (descr[1] == 'O' || descr[0] == 'O')) {
            Damaged(
                "the array holds Python objects, which are read only by unpickling: only "
                "integer arrays are read");
        }
        const bool integer = descr.size() == 3 &&
                             std::string_view("<>|=").find(descr[0]) != std::string_view::npos &&
                             (descr[1] == 'i' || descr[1] == 'u') &&
                             std::string_view("1248").find(descr[2]) != std::string_view::npos;
        if (!integer) {
            Damaged("the array's type '" + descr +
                    "' is not an integer type: only integer arrays (int8 to int64, uint8 to "
                    "uint64) are read");
        }
        // '=' is the writing machine's order; NumPy writes '<' or '>' for any type wider than a
        // byte, and this reader runs on little-endian machines only.
        header.ByteOrder = descr[0] == '=' ? '<' : descr[0];
        header.Type = descr[1];
        header.Bytes = static_cast<unsigned>(descr[2] - '0');
    }
    bool Boolean() {
        SkipBlanks();
        for (const auto& [word, value] : {std::pair{"True", true}, std::pair{"False", false}}) {
            const std::string_view text(word);
            if (text_.substr(at_, text.size()) == text) {
                at_ += text.size();
                return value;
            }
        }
        Damaged("'fortran_order' is neither True nor False");
    }
    std::vector<std::uint64_t> Shape() {
        Expect('(');
        std::vector<std::uint64_t> shape;
        while (!Next(')')) {
            SkipBlanks();
            std::uint64_t side = 0;
            const std::size_t start = at_;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
                if (side > (std::numeric_limits<std::uint64_t>::max() - 9) / 10) {
                    Damaged("the shape has a side too large for any file");
                }
                side = side * 10 + static_cast<std::uint64_t>(text_[at_++] - '0');
            }
            if (at_ == start) Damaged("the shape is no tuple of whole numbers");
            shape.push_back(side);
            if (!Next(',')) {
                Expect(')');
                break;
            }
        }
        return shape;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

std::string ShapeText(const std::vector<std::uint64_t>& shape) {
    std::string text = "(";
    for (std::size_t i = 0; i < shape.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(shape[i]);
    }
    return text + (shape.size() == 1 ? ",)" : ")");
}

std::uint64_t LittleEndian(const std::uint8_t* bytes, unsigned count) {
    std::uint64_t value = 0;
    for (unsigned i = count; i-- > 0;) value = value << 8 | bytes[i];
    return value;
}

// The header and where the array's data begin.
ArrayHeader ReadHeader(const ByteSource& source, std::uint64_t& dataOffset) {
    std::uint8_t start[kMagicLength + 2 + 4] = {};
    if (source.Size() < kMagicLength + 4) Damaged("the file ends inside its header");
    source.ReadAt(0, start,
                  static_cast<std::size_t>(std::min<std::uint64_t>(source.Size(), sizeof start)));
    const unsigned major = start[kMagicLength];
    if (major < 1 || major > 3) {
        Damaged("version " + std::to_string(major) + "." + std::to_string(start[kMagicLength + 1]) +
                " of the format is not read (1.0, 2.0 and 3.0 are)");
    }
    const unsigned lengthBytes = major == 1 ? 2 : 4;
    const std::uint64_t headerLength = LittleEndian(start + kMagicLength + 2, lengthBytes);
    if (headerLength > kMaxNpyHeaderBytes) {
        Damaged("the header claims " + std::to_string(headerLength) + " bytes, more than the " +
                std::to_string(kMaxNpyHeaderBytes) + " a header may have");
    }
    const std::uint64_t headerStart = kMagicLength + 2 + lengthBytes;
    if (source.Size() < headerStart + headerLength) Damaged("the file ends inside its header");
    std::string text(static_cast<std::size_t>(headerLength), '\0');
    source.ReadAt(headerStart, text.data(), text.size());
    dataOffset = headerStart + headerLength;
    return HeaderParser(text).Parse();
}

// One element as the bits handed on: its bytes in the file's order; a 64-bit value, signed or
// not, as an unsigned 32-bit label, refused where it lies outside them.
struct ElementReader {
    const ArrayHeader& Header;

    std::uint32_t Read(const std::uint8_t* element) const {
        const bool bigEndian = Header.ByteOrder == '>';
        std::uint64_t raw = 0;
        for (unsigned b = 0; b < Header.Bytes; ++b) {
            const unsigned shift = 8 * (bigEndian ? Header.Bytes - 1 - b : b);
            raw |= std::uint64_t{element[b]} << shift;
        }
        if (Header.Bytes == 8 && raw > std::numeric_limits<std::uint32_t>::max()) {
            const std::string value = Header.Type == 'i'
                                          ? std::to_string(static_cast<std::int64_t>(raw))
                                          : std::to_string(raw);
            Damaged("the value " + value + " lies outside 0 to " +
                    std::to_string(std::numeric_limits<std::uint32_t>::max()) +
                    ", the labels a 64-bit array is read with");
        }
        return static_cast<std::uint32_t>(raw);
    }
};

}  // namespace

void DecodeNpyImage(const ByteSource& source, RowSink& sink, int limitWidth, int limitHeight) {
    std::uint64_t dataOffset = 0;
    const ArrayHeader header = ReadHeader(source, dataOffset);
    if (header.Shape.size() != 2) {
        Damaged("a 2-D array of labels was expected; the array's shape is " +
                ShapeText(header.Shape));
    }
    const std::uint64_t rows = header.Shape[0];
    const std::uint64_t columns = header.Shape[1];
    if (rows == 0 || columns == 0)
        Damaged("the array is empty: its shape is " + ShapeText(header.Shape));
    // Sides the decoders take fit an int; larger ones are refused before the kept part is cut.
    if (rows > kMaxDecodedSide || columns > kMaxDecodedSide) {
        CheckDecodedSize(kFormat, columns, rows);
    }
    const int width = static_cast<int>(columns);
    const int height = static_cast<int>(rows);
    const int keptWidth = KeptSide(width, limitWidth);
    const int keptHeight = KeptSide(height, limitHeight);
    CheckDecodedSize(kFormat, static_cast<std::uint64_t>(keptWidth),
                     static_cast<std::uint64_t>(keptHeight));
    const std::uint64_t dataBytes = rows * columns * header.Bytes;
    if (source.Size() - dataOffset < dataBytes) {
        Damaged("the data end after " + std::to_string(source.Size() - dataOffset) + " of the " +
                std::to_string(dataBytes) + " bytes of a " + ShapeText(header.Shape) + " array");
    }
    // 64-bit elements are handed on as unsigned 32-bit ones: labels have 32 bits, and NumPy's
    // labelling functions return signed 64-bit arrays of labels from 0 up.
    const unsigned outBytes = std::min(header.Bytes, 4u);
    SampleFormat format;
    format.Kind = SampleKind::Grey;
    format.Bits = outBytes * 8;
    format.Signed = header.Type == 'i' && header.Bytes < 8;

    // The kept part, read in lines of the file's memory order: rows of the array in C order,
    // handed on one by one; its columns in Fortran order (each stored line then holds one
    // column's kept rows), gathered into the kept rows first.
    const int lines = header.FortranOrder ? keptWidth : keptHeight;
    const int lineLength = header.FortranOrder ? keptHeight : keptWidth;
    const std::uint64_t storedLine = (header.FortranOrder ? rows : columns) * header.Bytes;
    const std::size_t rowBytes = static_cast<std::size_t>(keptWidth) * outBytes;
    std::vector<std::uint8_t> stored(static_cast<std::size_t>(lineLength) * header.Bytes);
    std::vector<std::uint8_t> samples(
        header.FortranOrder ? rowBytes * static_cast<std::size_t>(keptHeight) : rowBytes);
    const ElementReader element{header};
    // Rows of the machine's byte order and of a size the sink takes go on as they are stored.
    static_assert(std::endian::native == std::endian::little, "samples are handed on as stored");
    const bool asStored = !header.FortranOrder && header.ByteOrder != '>' && header.Bytes <= 4;
    sink.Begin({width, height, keptWidth, keptHeight}, format);
    for (int line = 0; line < lines; ++line) {
        source.ReadAt(dataOffset + static_cast<std::uint64_t>(line) * storedLine, stored.data(),
                      stored.size());
        if (asStored) {
            sink.Row({line, stored.data(), 0, 1});
            continue;
        }
        for (int i = 0; i < lineLength; ++i) {
            const std::uint32_t value =
                element.Read(stored.data() + static_cast<std::size_t>(i) * header.Bytes);
            if (header.FortranOrder) {
                PutSample(samples.data() + static_cast<std::size_t>(i) * rowBytes, format.Bits,
                          static_cast<std::size_t>(line), value);
            } else {
                PutSample(samples.data(), format.Bits, static_cast<std::size_t>(i), value);
            }
        }
        if (!header.FortranOrder) sink.Row({line, samples.data(), 0, 1});
    }
    if (header.FortranOrder) {
        for (int y = 0; y < keptHeight; ++y) {
            sink.Row({y, samples.data() + static_cast<std::size_t>(y) * rowBytes, 0, 1});
        }
    }
    sink.End();
}
