#include "OutputFormats.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "DescriptorFields.h"
#include "NumberText.h"
#include "TextSafety.h"

namespace {

using Json = nlohmann::ordered_json;

std::string NoHeader(const OutputFields&) {
    return {};
}

// The shortest text that reads back as the same double: 31.2, not 31.199999999999999.
std::string ShortestText(double value) {
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

// The descriptor fields as written: pieces and holes are left out because every measured mask
// already has them, counted before --largest and --fill-holes.
std::vector<DescriptorField> WrittenDescriptorFields(const ShapeDescriptors& descriptors) {
    std::vector<DescriptorField> fields = DescriptorFields(descriptors);
    std::erase_if(fields, [](const DescriptorField& field) {
        return std::string_view(field.Name) == "pieces" || std::string_view(field.Name) == "holes";
    });
    return fields;
}

std::string CsvColumns(const std::vector<DescriptorField>& fields) {
    std::string text;
    for (const DescriptorField& field : fields) text += "," + ShortestText(field.Value);
    return text;
}

std::string CsvNames(const std::vector<DescriptorField>& fields) {
    std::string text;
    for (const DescriptorField& field : fields) text += "," + std::string(field.Name);
    return text;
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

// A whole double is written as an integer (1, not 1.0), any other as the shortest text that
// reads back as the same double (31.2, not 31.199999999999999).
Json JsonNumber(double value) {
    if (!std::isfinite(value)) return nullptr;
    // Doubles hold every whole number below 2^53 exactly, so those convert without loss.
    constexpr double kExactWholeLimit = 9007199254740992.0;
    if (std::fabs(value) < kExactWholeLimit && std::trunc(value) == value) {
        return static_cast<std::int64_t>(value);
    }
    return value;
}

// JSON strings must be valid UTF-8: invalid bytes become U+FFFD, and the exact bytes of a
// changed path travel in base64 beside it.
void AddPath(Json& json, const std::string& path) {
    const std::string valid = ValidUtf8(path);
    json["file"] = valid;
    if (valid != path) json["file_bytes"] = Base64(path);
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

std::string CsvHeader(const OutputFields& fields) {
    std::string header =
        std::string("file,image_name,status,") +
        (fields.Objects ? "label,bbox_x,bbox_y,bbox_width,bbox_height," : "") +
        "area,perimeter,ra_metric,pa_metric,shape_factor,object,object_uncertain,cut_to_pane,"
        "pieces,holes,touches_edge";
    if (fields.Descriptors) header += CsvNames(WrittenDescriptorFields({}));
    if (fields.Millimetres) header += CsvNames(MillimetreFields({}));
    return header + ",reason\n";
}

namespace {

// The object's label and box, or empty cells for an image's own row, when rows are per object.
std::string CsvIdentity(const MaskResult& r) {
    if (!r.PerObject) return {};
    if (!r.Identity) return ",,,,,";
    const ObjectIdentity& id = *r.Identity;
    return std::to_string(id.Label) + "," + std::to_string(id.BoxX) + "," +
           std::to_string(id.BoxY) + "," + std::to_string(id.BoxWidth) + "," +
           std::to_string(id.BoxHeight) + ",";
}

}  // namespace

std::string CsvRow(const MaskResult& r) {
    if (r.Outcome != MaskResult::Kind::Measured) {
        // Every input has a row; the measure columns stay empty. The descriptor columns are
        // not known here, so the reason comes last and a reader goes by the header's names.
        return CsvField(r.Path) + ",," + MaskStatusName(r.Status) + "," + CsvIdentity(r) +
               ",,,,,,,,,,," + CsvField(r.Reason.empty() ? r.Text : r.Reason) + "\n";
    }
    const ShapeMeasures& m = r.Measures;
    auto flag = [](bool on) { return std::string(on ? "true" : "false"); };
    return CsvField(r.Path) + "," + CsvField(r.ImageName) + "," + MaskStatusName(r.Status) + "," +
           CsvIdentity(r) + std::to_string(m.ObjectCount) + "," + std::to_string(m.Perimeter) +
           "," + RealText(m.RadialMetric, 0, 3) + "," + RealText(m.PointMetric, 0, 3) + "," +
           RealText(m.ShapeFactor, 0, 4) + "," + r.Object + "," + flag(r.ObjectUncertain) + "," +
           flag(r.CutToPane) + "," + std::to_string(r.Pieces) + "," + std::to_string(r.Holes) +
           "," + flag(r.TouchesEdge) +
           (r.Descriptors ? CsvColumns(WrittenDescriptorFields(*r.Descriptors)) : "") +
           (r.Millimetres ? CsvColumns(MillimetreFields(*r.Millimetres)) : "") + "," +
           CsvField(r.Reason) + "\n";
}

std::string JsonLine(const MaskResult& r) {
    Json json;
    AddPath(json, r.Path);
    json["status"] = MaskStatusName(r.Status);
    switch (r.Outcome) {
        case MaskResult::Kind::NoObject:
            json["message"] = r.Text;
            if (!r.Reason.empty()) json["reason"] = r.Reason;
            return Line(json);
        case MaskResult::Kind::Failed:
            json["error"] = r.Text;
            if (!r.Reason.empty()) json["reason"] = r.Reason;
            return Line(json);
        case MaskResult::Kind::Measured:
            break;
    }
    const ShapeMeasures& m = r.Measures;
    json["image_name"] = r.ImageName;
    if (r.Identity) {
        json["label"] = r.Identity->Label;
        json["bbox"] = {r.Identity->BoxX, r.Identity->BoxY, r.Identity->BoxWidth,
                        r.Identity->BoxHeight};
    }
    json["area"] = m.ObjectCount;
    json["perimeter"] = m.Perimeter;
    json["ra_metric"] = JsonNumber(m.RadialMetric);
    json["pa_metric"] = JsonNumber(m.PointMetric);
    json["shape_factor"] = JsonNumber(m.ShapeFactor);
    json["centroid"] = {m.CentreX, m.CentreY};
    json["boundary_count"] = m.BoundaryCount;
    json["inner_radius"] = JsonNumber(m.InnerRadius);
    json["radial_count"] = m.RadialCount;
    json["point_count"] = m.PointCount;
    json["width"] = r.Width;
    json["height"] = r.Height;
    json["object"] = r.Object;
    json["object_uncertain"] = r.ObjectUncertain;
    json["cut_to_pane"] = r.CutToPane;
    json["pieces"] = r.Pieces;
    json["holes"] = r.Holes;
    json["touches_edge"] = r.TouchesEdge;
    if (!r.Kept.empty()) json["kept"] = r.Kept;
    if (!r.Reason.empty()) json["reason"] = r.Reason;
    if (r.Descriptors) {
        for (const DescriptorField& field : WrittenDescriptorFields(*r.Descriptors)) {
            json[field.Name] = JsonNumber(field.Value);
        }
    }
    if (r.Millimetres) {
        for (const DescriptorField& field : MillimetreFields(*r.Millimetres)) {
            json[field.Name] = JsonNumber(field.Value);
        }
    }
    return Line(json);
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
