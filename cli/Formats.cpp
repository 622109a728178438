/*
 * Turns a FileResult into one line of text for each output format: log, CSV or JSON. The log and
 * CSV forms read only the fields of a measured mask, while JsonLine chooses its fields by the
 * outcome. The helpers above them do the quoting and number writing.
 */
#include "Formats.h"

#include <charconv>
#include <cstdio>

#include "NumberText.h"

namespace {

// Quotes only where a comma, quote or line break requires it, doubling inner quotes: a"b becomes
// "a""b", while plain text is returned unchanged.
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string JsonString(const std::string& text) {
    std::string json = "\"";
    for (char c : text) {
        // Where char is signed, the bytes of UTF-8 text above 0x7f are negative and would pass for
        // control characters in the test below.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            json += escape;
        } else {
            json += c;
        }
    }
    return json + "\"";
}

// The shortest text that reads back as the same double: 31.2, not 31.199999999999999.
std::string JsonNumber(double value) {
    // The shortest form of a double needs 24 characters at most. to_chars adds no terminating
    // zero, so the string is built from the end pointer.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

}  // namespace

std::string LogOutputLine(const FileResult& result) {
    std::string line = result.LogLine;
    if (line.ends_with("\r\n")) line.erase(line.size() - 2);
    return line + "\n";
}

std::string CsvHeader() {
    return "file,image_name,area,perimeter,ra_metric,pa_metric,shape_factor\n";
}

std::string CsvRow(const FileResult& r) {
    return CsvField(r.Path) + "," + CsvField(r.ImageName) + "," + std::to_string(r.Area) + "," +
           std::to_string(r.Perimeter) + "," + RealText(r.RadialMetric, 0, 3) + "," +
           RealText(r.PointMetric, 0, 3) + "," + RealText(r.ShapeFactor, 0, 4) + "\n";
}

std::string JsonLine(const FileResult& r) {
    std::string json = "{\"file\":" + JsonString(r.Path);
    switch (r.Outcome) {
        case FileResult::Kind::NoObject:
            return json + ",\"message\":" + JsonString(r.Text) + "}\n";
        case FileResult::Kind::Failed:
            return json + ",\"error\":" + JsonString(r.Text) + "}\n";
        case FileResult::Kind::Measured:
            break;
    }
    // Each field brings its own leading comma, which works because "file" is already in the
    // object.
    auto field = [&json](const char* name, const std::string& value) {
        json += ",\"";
        json += name;
        json += "\":" + value;
    };
    field("image_name", JsonString(r.ImageName));
    field("area", std::to_string(r.Area));
    field("perimeter", std::to_string(r.Perimeter));
    field("ra_metric", JsonNumber(r.RadialMetric));
    field("pa_metric", JsonNumber(r.PointMetric));
    field("shape_factor", JsonNumber(r.ShapeFactor));
    field("centroid", "[" + std::to_string(r.CentreX) + "," + std::to_string(r.CentreY) + "]");
    field("boundary_count", std::to_string(r.BoundaryCount));
    field("inner_radius", JsonNumber(r.InnerRadius));
    field("radial_count", std::to_string(r.RadialCount));
    field("point_count", std::to_string(r.PointCount));
    field("width", std::to_string(r.Width));
    field("height", std::to_string(r.Height));
    return json + "}\n";
}
