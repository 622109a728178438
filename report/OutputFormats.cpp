#include "OutputFormats.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>
#include <variant>
#include <vector>

#include "Limits.h"
#include "NumberText.h"
#include "ResultFields.h"
#include "TextSafety.h"

namespace {

using Json = nlohmann::ordered_json;

std::string NoHeader(const OutputFields&) {
    return {};
}

}  // namespace

// The shortest text that reads back as the same double: 31.2, not 31.199999999999999.
std::string ShortestText(double value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

// Cells that a spreadsheet would evaluate as a formula get a leading "'", as spreadsheet-safe
// CSV writers do; fields with a comma, quote or line end are quoted as RFC 4180 says.
std::string CsvField(const std::string& raw) {
    std::string text = ValidUtf8(raw);
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string::npos) {
        text.insert(0, 1, '\'');
    }
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

namespace {

// A whole double is written as an integer (1, not 1.0), any other as the shortest text that
// reads back as the same double (31.2, not 31.199999999999999).
FieldValue JsonNumber(double value) {
    // Doubles hold every whole number below 2^53 exactly, so those convert without loss.
    if (std::isfinite(value) && std::fabs(value) < static_cast<double>(kExactDoubleLimit) &&
        std::trunc(value) == value) {
        return static_cast<std::int64_t>(value);
    }
    return value;
}

std::string Line(const Json& json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace

const char* MaskStatusName(MaskStatus status) {
    switch (status) {
        case MaskStatus::Measured:
            return "measured";
        case MaskStatus::NotFound:
            return "not_found";
        case MaskStatus::NotAnImage:
            return "not_an_image";
        case MaskStatus::NotAMask:
            return "not_a_mask";
        case MaskStatus::NoObject:
            return "no_object";
        case MaskStatus::Unreadable:
            return "unreadable";
        case MaskStatus::TooLarge:
            return "too_large";
        case MaskStatus::LabelImage:
            return "label_image";
    }
    return "unreadable";
}

std::string LogOutputLine(const MaskResult& result) {
    if (result.Outcome != MaskResult::Kind::Measured) return {};
    std::string line = result.LogLine;
    if (line.ends_with("\r\n")) line.erase(line.size() - 2);
    return line + "\n";
}

namespace {

std::string CsvCell(const ResultField& field, const FieldValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return CsvField(*text);
    if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
    if (const auto* count = std::get_if<std::int64_t>(&value)) return std::to_string(*count);
    if (const auto* real = std::get_if<double>(&value)) {
        return field.Kind == FieldKind::Rounded ? RealText(*real, 0, field.CsvDecimals)
                                                : ShortestText(*real);
    }
    return {};
}

Json JsonValue(const FieldValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* flag = std::get_if<bool>(&value)) return *flag;
    if (const auto* count = std::get_if<std::int64_t>(&value)) return *count;
    if (const auto* real = std::get_if<double>(&value)) {
        if (!std::isfinite(*real)) return nullptr;
        return *real;
    }
    if (const auto* numbers = std::get_if<std::vector<std::int64_t>>(&value)) return *numbers;
    return nullptr;
}

}  // namespace

std::string CsvHeader(const OutputFields& fields) {
    std::string header;
    for (const ResultField& field : ResultFields()) {
        if (!field.In(kCsv) || !fields.Include(field.Group)) continue;
        if (!header.empty()) header += ',';
        header += field.Name;
    }
    return header + "\n";
}

// Every input has a row. The measure cells of a row without measures stay empty; the descriptor
// columns of such a row are not known, so a reader goes by the header's names.
std::string CsvRow(const MaskResult& r) {
    const bool measured = r.Outcome == MaskResult::Kind::Measured;
    std::string row;
    bool first = true;
    for (const ResultField& field : ResultFields()) {
        if (!field.In(kCsv) || !RowHas(r, field.Group)) continue;
        if (!first) row += ',';
        first = false;
        if (field.Group == FieldGroup::Measured && !measured) continue;
        row += CsvCell(field, field.Of(r));
    }
    return row + "\n";
}

// A row without measures has the fields every row has: its status and why.
std::vector<JsonField> JsonFields(const MaskResult& r) {
    const bool measured = r.Outcome == MaskResult::Kind::Measured;
    std::vector<JsonField> fields;
    for (const ResultField& field : ResultFields()) {
        const bool everyRow =
            field.Group == FieldGroup::EveryRow || field.Group == FieldGroup::Pages;
        if (!field.In(kJson) || (!measured && !everyRow)) continue;
        FieldValue value = field.Of(r);
        if (std::holds_alternative<std::monostate>(value)) continue;
        if (const auto* real = std::get_if<double>(&value)) value = JsonNumber(*real);
        fields.push_back({field.Name, std::move(value)});
    }
    return fields;
}

std::string JsonLine(const MaskResult& r) {
    Json json = Json::object();
    for (const JsonField& field : JsonFields(r)) {
        json[std::string(field.Name)] = JsonValue(field.Value);
    }
    return Line(json);
}

std::string JsonReadsBack(const std::string& text) {
    // Nearly every text is UTF-8 already; the writer's own replacement is kept for the rest.
    if (ValidUtf8(text) == text) return text;
    return Json::parse(Line(Json(text))).get<std::string>();
}

std::span<const OutputFormat> OutputFormats() {
    static const OutputFormat formats[] = {
        {"csv", "a header, then one row per mask with its status (RFC 4180 quoting; default)",
         CsvHeader, CsvRow, true},
        {"log", "per measured mask, the window's results-log line", NoHeader, LogOutputLine, true},
        {"json", "JSON Lines: one object per mask, measures or a message or an error", NoHeader,
         JsonLine, false},
    };
    return formats;
}

const OutputFormat* FindOutputFormat(std::string_view name) {
    for (const OutputFormat& format : OutputFormats()) {
        if (format.Name == name) return &format;
    }
    return nullptr;
}
