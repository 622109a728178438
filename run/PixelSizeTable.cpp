/*
 * Turns a CSV table into millimetres per pixel, looked up by mask name. Read parses the header to
 * find its two columns, gathers the rows in a map that catches a name given two different sizes,
 * then copies the map into a vector sorted by name. Find searches that vector by halves, so the
 * order Read leaves it in is what makes a lookup work. A problem in the table ends the read with
 * an exception, so no table comes out half filled.
 */
#include "PixelSizeTable.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "FileSystem.h"
#include "TextSafety.h"

namespace {

// The cells of one CSV line (RFC 4180 quoting, no line breaks inside a cell).
std::vector<std::string> CsvCells(const std::string& line) {
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Inside quotes a doubled quote is one literal quote: "a""b" gives a"b. This test must
        // come before the plain quote's, which would close the cell.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            cells.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            // A comma outside quotes starts the next cell even at the line's end, so "a," has two
            // cells, the second empty.
            cells.emplace_back();
        } else if (c != '\r' || quoted) {
            cells.back() += c;
        }
    }
    return cells;
}

// The mark some programs put before the first cell of a UTF-8 file ("CSV UTF-8" as spreadsheets
// save it): not part of the header's first name.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// One size however it is written: 0.5 and 0.50 are the same millimetres.
PixelSize Reduced(PixelSize size) {
    // 0.50 held as digits 50 with 2 places becomes 5 with 1. Stopping at 0 places keeps the zeros
    // of whole numbers: 10 stays 10.
    while (size.DecimalPlaces > 0 && size.Digits % 10 == 0) {
        size.Digits /= 10;
        --size.DecimalPlaces;
    }
    return size;
}

bool SameSize(const PixelSize& a, const PixelSize& b) {
    return Reduced(a) == Reduced(b);
}

std::string WithoutExtension(const std::string& name) {
    // Only the last extension goes (a.b.png gives a.b), and a name whose only dot leads it stays
    // whole.
    const auto dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

PixelSizeTable PixelSizeTable::Read(const std::string& path) {
    // A folder opens and reads as nothing at all.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        throw std::runtime_error("is a folder, not a regular file");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot be read");
    PixelSizeTable table;
    table.source_ = path;
    std::string line;
    if (!std::getline(in, line)) throw std::runtime_error("is empty");
    if (line.starts_with(kUtf8ByteOrderMark)) line.erase(0, kUtf8ByteOrderMark.size());
    const std::vector<std::string> header = CsvCells(line);
    auto column = [&](const char* name) {
        // The column's index, or header.size() when the name is missing, which the checks below
        // test for.
        return std::find(header.begin(), header.end(), name) - header.begin();
    };
    auto nameColumn = column("file");
    if (static_cast<std::size_t>(nameColumn) == header.size()) nameColumn = column("image_name");
    const auto mmColumn = column("mm");
    if (static_cast<std::size_t>(nameColumn) == header.size() ||
        static_cast<std::size_t>(mmColumn) == header.size()) {
        throw std::runtime_error(
            "needs a header with a file or image_name column and an mm column");
    }
    // Each name's first size, its line and its text as written, in name order.
    struct Entry {
        PixelSize Size;
        int Line;
        std::string Text;
    };
    std::map<std::string, Entry> entries;
    for (int number = 2; std::getline(in, line); ++number) {
        if (line.empty() || line == "\r") continue;
        const std::vector<std::string> cells = CsvCells(line);
        // The row must reach the further of the two columns before either cell is read; a shorter
        // one is refused like a bad number.
        const auto needed = static_cast<std::size_t>(std::max(nameColumn, mmColumn));
        const std::optional<PixelSize> size =
            cells.size() > needed ? ParsePixelSize(cells[static_cast<std::size_t>(mmColumn)])
                                  : std::nullopt;
        if (!size) {
            throw std::runtime_error("line " + std::to_string(number) +
                                     ": needs a name and a decimal number of millimetres above 0");
        }
        const std::string& name = cells[static_cast<std::size_t>(nameColumn)];
        const std::string& text = cells[static_cast<std::size_t>(mmColumn)];
        // try_emplace leaves the first entry in place when the name is known, so a later row is
        // compared with the first one and the message can quote its line and text.
        const auto [entry, added] = entries.try_emplace(name, Entry{*size, number, text});
        if (!added && !SameSize(entry->second.Size, *size)) {
            throw std::runtime_error("line " + std::to_string(number) + ": gives " +
                                     PrintableLine(name) + " " + PrintableLine(text) +
                                     " mm, where line " + std::to_string(entry->second.Line) +
                                     " gives it " + PrintableLine(entry->second.Text) + " mm");
        }
    }
    // The map yields its names in ascending order, the order Find's lower_bound relies on.
    for (auto& [name, entry] : entries) table.sizes_.emplace_back(name, entry.Size);
    return table;
}

std::optional<PixelSize> PixelSizeTable::Find(const std::string& maskName) const {
    const std::string fileName = ExtractFileName(maskName);
    // From the most exact key to the loosest: for set/a.png these are set/a.png, a.png, then a,
    // and the first one in the table wins.
    for (const std::string& key : {maskName, fileName, WithoutExtension(fileName)}) {
        const auto found =
            std::lower_bound(sizes_.begin(), sizes_.end(), key,
                             [](const std::pair<std::string, PixelSize>& entry,
                                const std::string& name) { return entry.first < name; });
        if (found != sizes_.end() && found->first == key) return found->second;
    }
    return std::nullopt;
}
