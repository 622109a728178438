#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "MaskResult.h"

// Every field the batch tool writes about a mask, in one table: CSV's columns, JSON's keys, the
// report's numeric columns and the manual's field list are all made from it, in its order.
// docs/MEASURES.md defines each field (a test holds the two together).

// Which rows have a field, and when CSV has its column.
enum class FieldGroup {
    EveryRow,     // every input's row, measured or not
    Object,       // rows per object (--labels, --each-piece): the object's label and box
    Measured,     // rows with measures; CSV leaves these cells of other rows empty
    Descriptors,  // with --descriptors
    Millimetres,  // with --pixel-size
    Pages,        // every row of a batch that holds a multi-page TIFF
};

// What a field holds, which decides how each format writes it.
enum class FieldKind {
    Text,
    Flag,     // true or false
    Count,    // a whole number
    Rounded,  // a measure already rounded to some decimals; CSV writes a fixed number of them
    Real,     // CSV and JSON: the shortest text that reads back as the same double
    Numbers,  // a list of whole numbers (JSON only): [x, y], [x, y, width, height]
};

// Which formats write a field: a field whose place or value differs between CSV and JSON has a
// row for each.
enum FieldFormats : unsigned { kCsv = 1, kJson = 2, kCsvAndJson = kCsv | kJson };

// A field's value for one result: absent where the row has none (JSON leaves the key out, CSV
// the cell empty).
using FieldValue = std::variant<std::monostate, std::string, bool, std::int64_t, double,
                                std::vector<std::int64_t>>;

struct ResultField {
    std::string_view Name;
    FieldGroup Group;
    FieldKind Kind;
    unsigned Formats;
    // What a number counts or measures: "pixels", "%", "degrees", "mm", "mm²"; "" for a ratio, a
    // count of things other than pixels, or text.
    std::string_view Unit;
    int CsvDecimals;  // Rounded: the decimals CSV writes
    // The report's column: its heading, "" for none; for a Rounded field the decimals its cells
    // show (a Real field's show up to three).
    std::string_view Heading;
    int ReportDecimals;
    FieldValue (*Of)(const MaskResult& result);

    bool In(FieldFormats format) const { return (Formats & format) != 0; }
};

std::span<const ResultField> ResultFields();

// The headings of the two metrics, which the report also plots against each other.
inline constexpr std::string_view kRadialMetricHeading = "RA metric";
inline constexpr std::string_view kPointMetricHeading = "PA metric";

// Which optional groups of fields a batch writes; CSV and the report need to know before the
// first row.
struct OutputFields {
    bool Descriptors = false;
    bool Millimetres = false;
    bool Objects = false;  // a row per object of an image: its label and box
    bool Pages = false;    // a multi-page TIFF among the inputs: each row's page

    bool Include(FieldGroup group) const;
};

// Whether a result's row has the fields of a group: a row per object has the object's, a
// described one the descriptors', ...; every row has the others, with or without values.
bool RowHas(const MaskResult& result, FieldGroup group);
