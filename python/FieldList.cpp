/*
 * Builds a new Python list from the field table each time json_fields is called, keeping the
 * table's order and turning its two enums into fixed words. The Python side sees these words, not
 * the enum values, so renaming one here changes what it receives.
 */
#include "FieldList.h"

#include <string>

#include "ResultFields.h"

namespace py = pybind11;

namespace {

// The names the Python half reads; they follow the field table's enums.
const char* GroupName(FieldGroup group) {
    switch (group) {
        case FieldGroup::EveryRow:
            return "every";
        case FieldGroup::Object:
            return "object";
        case FieldGroup::Measured:
            return "measured";
        case FieldGroup::Descriptors:
            return "descriptors";
        case FieldGroup::Millimetres:
            return "millimetres";
        case FieldGroup::Pages:
            return "pages";
    }
    // Reached only by a value outside the cases above; a group added to the enum without a case
    // here would come out as an empty name.
    return "";
}

const char* KindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Text:
            return "text";
        case FieldKind::Flag:
            return "flag";
        case FieldKind::Count:
            return "count";
        case FieldKind::Rounded:
            return "rounded";
        case FieldKind::Real:
            return "real";
        case FieldKind::Numbers:
            return "numbers";
    }
    return "";
}

}  // namespace

void AddFieldList(py::module_& module) {
    module.def("json_fields", [] {
        py::list fields;
        for (const ResultField& field : ResultFields()) {
            // Fields that are not part of the JSON output leave no gap or placeholder.
            if (!field.In(kJson)) continue;
            fields.append(py::make_tuple(std::string(field.Name), GroupName(field.Group),
                                         KindName(field.Kind)));
        }
        return fields;
    });
}
