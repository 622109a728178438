/*
 * Turns rows of mask results into a Python dict of numpy arrays, going over the rows once for each
 * column builder. ResultColumns walks the field table, drops the fields not wanted and picks a
 * builder by the field's kind and the form asked for. The builders read their cells through
 * CellOf, so what counts as absent is decided in one place; each builder then decides whether
 * absence becomes NaN, None, a mask entry or an exception. Python objects are made throughout, so
 * the caller must hold the GIL.
 */
#include "ResultColumns.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>

#include <type_traits>
#include "TextSafety.h"

namespace py = pybind11;

namespace {

// The columns of a list of numbers, one a part, named as CSV names the box's.
std::vector<std::string> PartNames(std::string_view field) {
    // The order of the parts is the order of the numbers in a row's list, since AddPartColumns
    // pairs the two by index. A list field without an entry here throws as soon as it is asked for
    // as arrays.
    static const std::map<std::string_view, std::vector<std::string_view>> kParts = {
        {"bbox", {"x", "y", "width", "height"}},
        {"centroid", {"x", "y"}},
    };
    const auto known = kParts.find(field);
    if (known == kParts.end()) {
        throw std::logic_error("no column names for the parts of " + std::string(field));
    }
    std::vector<std::string> names;
    for (std::string_view part : known->second)
        names.push_back(std::string(field) + "_" + std::string(part));
    return names;
}

// A field's value in a row as JSON writes it: a row without measures has only the fields
// every row has, and a measure that is no number is none.
FieldValue CellOf(const ResultField& field, const MaskResult& row) {
    // Tested before field.Of runs, so a measure is not read from a row that has none.
    if (row.Outcome != MaskResult::Kind::Measured && field.Group != FieldGroup::EveryRow) {
        return {};
    }
    FieldValue value = field.Of(row);
    // Infinities go the same way as NaN: a measure of +inf reaches Python as NaN, through the
    // absent branch of NumberColumn.
    if (const auto* real = std::get_if<double>(&value); real && !std::isfinite(*real)) return {};
    return value;
}

[[noreturn]] void Missing(std::string_view field) {
    throw std::logic_error("an object's row has no " + std::string(field));
}

// A field's numbers; with `missing`, whether each row lacks one, else a row that lacks one is
// refused.
template <typename Number>
py::array_t<Number> NumberColumn(const std::vector<MaskResult>& rows, const ResultField& field,
                                 py::array_t<bool>* missing = nullptr) {
    // The array starts uninitialised, so each pass of the loop must write its cell or throw.
    py::array_t<Number> column(static_cast<py::ssize_t>(rows.size()));
    Number* cells = column.mutable_data();
    bool* lacks = nullptr;
    if (missing) {
        *missing = py::array_t<bool>(static_cast<py::ssize_t>(rows.size()));
        lacks = missing->mutable_data();
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const FieldValue value = CellOf(field, rows[i]);
        // Doubles mark absence by NaN in the column itself, so this branch neither refuses a row
        // nor writes to the mask; `missing` is of use for flags and counts only.
        if constexpr (std::is_same_v<Number, double>) {
            if (const auto* real = std::get_if<double>(&value)) {
                cells[i] = *real;
            } else if (const auto* count = std::get_if<std::int64_t>(&value)) {
                cells[i] = static_cast<double>(*count);
            } else {
                cells[i] = std::numeric_limits<double>::quiet_NaN();
            }
        } else {
            using Held = std::conditional_t<std::is_same_v<Number, bool>, bool, std::int64_t>;
            // get_if matches the exact type held: a flag in a count column is taken as missing,
            // not converted to 0 or 1.
            const auto* held = std::get_if<Held>(&value);
            if (!held && !lacks) Missing(field.Name);
            // A missing cell holds a placeholder 0 or false that means nothing without the mask:
            // counts 3, none, 5 give values [3, 0, 5] and mask [false, true, false].
            cells[i] = held ? *held : Number{};
            if (lacks) lacks[i] = !held;
        }
    }
    return column;
}

template <typename Number>
py::tuple NullableColumn(const std::vector<MaskResult>& rows, const ResultField& field) {
    py::array_t<bool> missing;
    py::array_t<Number> values = NumberColumn<Number>(rows, field, &missing);
    return py::make_tuple(values, missing);
}

// An empty object array of a cell a row.
py::array ObjectArray(std::size_t size, PyObject**& cells) {
    const std::vector<py::ssize_t> shape{static_cast<py::ssize_t>(size)};
    py::array column(py::dtype("object"), shape);
    cells = static_cast<PyObject**>(column.mutable_data());
    return column;
}

// Puts a cell into an object array, whose cells may start empty (null) or None.
void SetCell(PyObject** cells, std::size_t i, py::object cell) {
    // The array owns one reference to each cell. The old one is dropped, with null allowed, and
    // release() hands over the new one; without it, `cell` would give its reference back on return
    // and leave the array a dangling pointer.
    Py_XDECREF(cells[i]);
    cells[i] = cell.release().ptr();
}

// A list of numbers a cell, as a row holds it.
py::array ListColumn(const std::vector<MaskResult>& rows, const ResultField& field) {
    PyObject** cells = nullptr;
    py::array column = ObjectArray(rows.size(), cells);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const FieldValue value = CellOf(field, rows[i]);
        const auto* numbers = std::get_if<std::vector<std::int64_t>>(&value);
        SetCell(cells, i, numbers ? py::object(py::cast(*numbers)) : py::object(py::none()));
    }
    return column;
}

// Texts repeat from row to row ("measured", "label"): each distinct one is made once, and
// the last one is looked up first.
py::array TextColumn(const std::vector<MaskResult>& rows, const ResultField& field) {
    PyObject** cells = nullptr;
    py::array column = ObjectArray(rows.size(), cells);
    // `last` points at a key in this map, which stays valid because std::map does not move its
    // entries when others are added.
    std::map<std::string, py::object> made;
    const std::string* last = nullptr;
    py::object lastCell;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const FieldValue value = CellOf(field, rows[i]);
        const auto* text = std::get_if<std::string>(&value);
        py::object cell = py::none();
        // A row without text leaves `last` alone, so "label", none, "label" still finds the second
        // "label" here without a map lookup.
        if (text && last && *text == *last) {
            cell = lastCell;
        } else if (text) {
            auto [at, added] = made.try_emplace(*text);
            // The key keeps the raw bytes, and only a newly added text is converted. py::str
            // throws on bytes that are not UTF-8, hence ValidUtf8 first.
            if (added) at->second = py::str(ValidUtf8(*text));
            last = &at->first;
            lastCell = at->second;
            cell = lastCell;
        }
        SetCell(cells, i, std::move(cell));
    }
    return column;
}

// Fills all the parts in one pass: centroids [4, 7] and [5, 9] give centroid_x [4, 5] and
// centroid_y [7, 9]. The dict is touched only after the last row, so a refused row leaves no part
// columns behind.
void AddPartColumns(const std::vector<MaskResult>& rows, const ResultField& field,
                    py::dict& columns) {
    const std::vector<std::string> names = PartNames(field.Name);
    std::vector<py::array_t<std::int64_t>> parts;
    std::vector<std::int64_t*> cells;
    for (std::size_t part = 0; part < names.size(); ++part) {
        parts.emplace_back(static_cast<py::ssize_t>(rows.size()));
        // The pointer is into numpy's own buffer, so it holds even when `parts` grows and moves
        // its handles.
        cells.push_back(parts.back().mutable_data());
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const FieldValue value = CellOf(field, rows[i]);
        const auto* numbers = std::get_if<std::vector<std::int64_t>>(&value);
        if (!numbers || numbers->size() != names.size()) Missing(field.Name);
        for (std::size_t part = 0; part < names.size(); ++part) cells[part][i] = (*numbers)[part];
    }
    for (std::size_t part = 0; part < names.size(); ++part) {
        columns[py::str(names[part])] = parts[part];
    }
}

}  // namespace

py::dict ResultColumns(const std::vector<MaskResult>& rows, const OutputFields& fields,
                       std::span<const std::string_view> leftOut, ColumnForm form) {
    const bool frame = form == ColumnForm::Frame;
    py::dict columns;
    for (const ResultField& field : ResultFields()) {
        if (!field.In(kJson) || !fields.Include(field.Group)) continue;
        // Compared with the field's whole name: "bbox" leaves out all four of its columns, while
        // "bbox_x" matches nothing.
        if (std::find(leftOut.begin(), leftOut.end(), field.Name) != leftOut.end()) continue;
        const py::str name(std::string(field.Name));
        // The kind must agree with the type the field's value holds, or the builder sees every
        // cell as absent. A kind without a case would add no column.
        switch (field.Kind) {
            case FieldKind::Text:
                columns[name] = TextColumn(rows, field);
                break;
            case FieldKind::Flag:
                if (frame) {
                    columns[name] = NullableColumn<bool>(rows, field);
                } else {
                    columns[name] = NumberColumn<bool>(rows, field);
                }
                break;
            case FieldKind::Count:
                if (frame) {
                    columns[name] = NullableColumn<std::int64_t>(rows, field);
                } else {
                    columns[name] = NumberColumn<std::int64_t>(rows, field);
                }
                break;
            case FieldKind::Rounded:
            case FieldKind::Real:
                columns[name] = NumberColumn<double>(rows, field);
                break;
            case FieldKind::Numbers:
                if (frame) {
                    columns[name] = ListColumn(rows, field);
                } else {
                    // Adds its columns under the part names, so the field's own name is not a key
                    // in this form.
                    AddPartColumns(rows, field, columns);
                }
                break;
        }
    }
    return columns;
}
