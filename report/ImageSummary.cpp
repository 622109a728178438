#include "ImageSummary.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <variant>
#include <vector>

#include "OutputFormats.h"
#include "ResultFields.h"

namespace {

// The row fields summarised, by their names in the field table, in the table's units.
constexpr std::string_view kMeasures[] = {"area", "perimeter", "ra_metric", "pa_metric",
                                          "shape_factor"};
constexpr std::string_view kMillimetreMeasures[] = {"area_mm2", "perimeter_mm"};

const ResultField& FieldNamed(std::string_view name) {
    for (const ResultField& field : ResultFields()) {
        if (field.Name == name && field.In(kCsv)) return field;
    }
    throw std::logic_error("no such field");
}

std::vector<const ResultField*> Summarised(bool millimetres) {
    std::vector<const ResultField*> fields;
    for (const std::string_view name : kMeasures) fields.push_back(&FieldNamed(name));
    if (millimetres) {
        for (const std::string_view name : kMillimetreMeasures) fields.push_back(&FieldNamed(name));
    }
    return fields;
}

// A row without the value (no millimetres where the table had no size) adds nothing, as
// pandas leaves out missing values.
std::optional<double> NumberOf(const FieldValue& value) {
    if (const auto* count = std::get_if<std::int64_t>(&value)) return static_cast<double>(*count);
    if (const auto* real = std::get_if<double>(&value)) {
        if (std::isfinite(*real)) return *real;
    }
    return std::nullopt;
}

std::string Cell(double value) {
    return std::isfinite(value) ? ShortestText(value) : std::string();
}

// Mean, median and sample deviation as cells; the sums in extended precision, so that a long
// column of large areas loses no digits a double would.
std::string StatisticCells(std::vector<double> values) {
    const std::size_t n = values.size();
    if (n == 0) return ",,";
    long double sum = 0;
    for (const double value : values) sum += value;
    const long double mean = sum / static_cast<long double>(n);
    std::sort(values.begin(), values.end());
    const double median = n % 2 == 1
                              ? values[n / 2]
                              : static_cast<double>((static_cast<long double>(values[n / 2 - 1]) +
                                                     static_cast<long double>(values[n / 2])) /
                                                    2);
    std::string cells = Cell(static_cast<double>(mean)) + "," + Cell(median) + ",";
    if (n > 1) {
        long double squares = 0;
        for (const double value : values) squares += (value - mean) * (value - mean);
        cells += Cell(static_cast<double>(std::sqrt(squares / static_cast<long double>(n - 1))));
    }
    return cells;
}

}  // namespace

ImageSummaryTable::ImageSummaryTable(bool millimetres, bool pages)
    : millimetres_(millimetres), pages_(pages) {}

std::string ImageSummaryTable::Header() const {
    std::string header = pages_ ? "file,page,status,objects" : "file,status,objects";
    for (const ResultField* field : Summarised(millimetres_)) {
        for (const char* statistic : {"_mean", "_median", "_sd"}) {
            header.append(",").append(field->Name).append(statistic);
        }
    }
    return header + ",touching_edge\n";
}

std::string ImageSummaryTable::Row(const MaskResult& image) const {
    const ResultField& file = FieldNamed("file");
    // Empty for a file of one page, as in the rows.
    const std::string page = image.Page == 0 ? std::string() : std::to_string(image.Page);
    std::string row = CsvField(std::get<std::string>(file.Of(image))) + "," +
                      (pages_ ? page + "," : std::string()) + MaskStatusName(image.Status) + ",";
    std::vector<const MaskResult*> rows;
    if (image.PerObject) {
        for (const MaskResult& object : image.Objects) rows.push_back(&object);
    } else if (image.Outcome == MaskResult::Kind::Measured) {
        rows.push_back(&image);
    }
    // An image read is measured or has no object; any other has no count to give.
    const bool read =
        image.Outcome != MaskResult::Kind::Failed &&
        (image.Status == MaskStatus::Measured || image.Status == MaskStatus::NoObject);
    if (read) row += std::to_string(rows.size());
    for (const ResultField* field : Summarised(millimetres_)) {
        std::vector<double> values;
        values.reserve(rows.size());
        for (const MaskResult* object : rows) {
            if (const std::optional<double> value = NumberOf(field->Of(*object))) {
                values.push_back(*value);
            }
        }
        row.append(",").append(StatisticCells(std::move(values)));
    }
    row += ",";
    if (read) {
        std::size_t touching = image.EdgeLeftOut;
        for (const MaskResult* object : rows) touching += object->TouchesEdge ? 1 : 0;
        row += std::to_string(touching);
    }
    return row + "\n";
}
