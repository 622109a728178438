// Writes korvane-measure's manual page from its template: the version, and the list of fields
// made from the table every output is written from, so that the page never lists a field the
// tool does not write. Run by the build: korvane-manual-page TEMPLATE PAGE VERSION.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "ResultFields.h"

namespace {

// The groups in the order the page lists them, with the heading each gets.
struct GroupHeading {
    FieldGroup Group;
    const char* Heading;
};
constexpr GroupHeading kGroups[] = {
    {FieldGroup::EveryRow, "every input"},
    {FieldGroup::Object, "\\-\\-labels, \\-\\-each\\-piece"},
    {FieldGroup::Measured, "measured"},
    {FieldGroup::Descriptors, "\\-\\-descriptors"},
    {FieldGroup::Millimetres, "\\-\\-pixel\\-size"},
    {FieldGroup::Pages, "a multi\\-page TIFF"},
};

// A unit as roff writes it.
std::string RoffUnit(std::string_view unit) {
    return unit == "mm²" ? "mm\\(S2" : std::string(unit);
}

// One paragraph per group: each field once, in the table's order, a field one format lacks
// marked with the format that has it, a number's unit after its name.
std::string FieldsSection() {
    std::string section =
        ".SH FIELDS\n"
        "JSON objects and CSV columns, by the rows that have them (docs/MEASURES.md defines "
        "each); a field only one format has is marked (CSV) or (JSON), and a number's unit "
        "follows its name in brackets.\n";
    for (const GroupHeading& group : kGroups) {
        section += std::string(".TP\n.B ") + group.Heading + "\n";
        std::string names;
        for (const ResultField& field : ResultFields()) {
            if (field.Group != group.Group) continue;
            unsigned formats = 0;
            bool first = true;
            for (const ResultField& other : ResultFields()) {
                if (other.Name != field.Name) continue;
                formats |= other.Formats;
                first = first && &other >= &field;
            }
            if (!first) continue;
            if (!names.empty()) names += ", ";
            names += "\\%";  // no hyphen breaks a name apart
            names += field.Name;
            if (!field.Unit.empty()) names += " [" + RoffUnit(field.Unit) + "]";
            if (formats == kCsv) names += " (CSV)";
            if (formats == kJson) names += " (JSON)";
        }
        section += names + "\n";
    }
    return section;
}

void Replace(std::string& text, const std::string& placeholder, const std::string& value) {
    const std::size_t at = text.find(placeholder);
    if (at != std::string::npos) text.replace(at, placeholder.size(), value);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: korvane-manual-page TEMPLATE PAGE VERSION\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string page = text.str();
    if (!in || page.find("@FIELDS@\n") == std::string::npos) {
        std::cerr << argv[1] << ": cannot be read, or has no @FIELDS@ line\n";
        return 1;
    }
    Replace(page, "@FIELDS@\n", FieldsSection());
    for (std::size_t at; (at = page.find("@PROJECT_VERSION@")) != std::string::npos;) {
        page.replace(at, 17, argv[3]);
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << page;
    out.close();
    if (!out) {
        std::cerr << argv[2] << ": cannot be written\n";
        return 1;
    }
    return 0;
}
