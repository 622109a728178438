// The compiled half of the korvane package: numpy arrays and file paths in, the batch tool's
// JSON rows out as dicts, made straight from the field table. Options arrive already checked by the
// Python half (korvane/__init__.py); what could still crash (an array's layout, its element type)
// is checked again here.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "AnyFormatMaskLoader.h"
#include "ArrayPlane.h"
#include "ArrayRows.h"
#include "FieldList.h"
#include "ImageObjectsRun.h"
#include "InterruptibleWorkers.h"
#include "Limits.h"
#include "MaskRun.h"
#include "ObjectMeasurement.h"
#include "OutputFormats.h"
#include "PixelSize.h"
#include "PixelSizeTable.h"
#include "ResultColumns.h"
#include "RingChoice.h"

namespace py = pybind11;

namespace {

// A value of a JSON row as Python holds it once read: a float that is not finite is None.
py::object PythonValue(const FieldValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return py::str(JsonReadsBack(*text));
    if (const auto* flag = std::get_if<bool>(&value)) return py::bool_(*flag);
    if (const auto* count = std::get_if<std::int64_t>(&value)) return py::int_(*count);
    if (const auto* real = std::get_if<double>(&value)) {
        return std::isfinite(*real) ? py::object(py::float_(*real)) : py::object(py::none());
    }
    if (const auto* numbers = std::get_if<std::vector<std::int64_t>>(&value)) {
        py::list list;
        for (const std::int64_t number : *numbers) list.append(py::int_(number));
        return list;
    }
    return py::none();
}

// The result's row with the keys and values of its JSON row, in the same order.
py::dict RowOf(const MaskResult& result) {
    py::dict row;
    for (const JsonField& field : JsonFields(result)) {
        row[py::str(std::string(field.Name))] = PythonValue(field.Value);
    }
    return row;
}

// An option as the Python half passed it on; None when it did not.
py::object Option(const py::dict& options, const char* name) {
    if (!options.contains(name)) return py::none();
    return options[name];
}

bool Flag(const py::dict& options, const char* name) {
    const py::object value = Option(options, name);
    return !value.is_none() && value.cast<bool>();
}

// The batch tool's settings from the options the Python half passes on by name, checked there
// as korvane-measure checks its command line.
BatchSettings SettingsOf(const py::dict& options) {
    BatchSettings settings;
    const py::object object = Option(options, "object");
    const std::string colour = object.is_none() ? "auto" : object.cast<std::string>();
    settings.Object = colour == "white"   ? ObjectSetting::White
                      : colour == "black" ? ObjectSetting::Black
                                          : ObjectSetting::Auto;
    const py::object threshold = Option(options, "threshold");
    if (!threshold.is_none()) settings.Threshold = threshold.cast<int>();
    settings.AsWindow = Flag(options, "as_window");
    settings.Whole = !Flag(options, "pane") && !settings.AsWindow;
    settings.Measure.Largest = Flag(options, "largest");
    settings.Measure.FillHoles = Flag(options, "fill_holes");
    settings.Measure.Descriptors = Flag(options, "descriptors");
    const py::object pixelSize = Option(options, "pixel_size");
    if (pixelSize.is_none()) return settings;
    const std::string text = pixelSize.cast<std::string>();
    settings.Measure.PixelSizeMm = ParsePixelSize(text);
    if (settings.Measure.PixelSizeMm) return settings;
    if (!text.ends_with(".csv") && !text.ends_with(".CSV")) {
        throw py::value_error(
            "pixel_size takes millimetres per pixel above 0 (at most 15 significant digits, "
            "such as 0.0125) or a FILE.csv table of them");
    }
    try {
        settings.PixelSizes = std::make_shared<const PixelSizeTable>(PixelSizeTable::Read(text));
    } catch (const std::runtime_error& error) {
        throw py::value_error("pixel_size table " + text + " " + error.what());
    }
    return settings;
}

// The array's memory as the measuring code reads it; raises what the user must change.
StridedArray StridedArrayOf(const py::array& array) {
    if (array.ndim() == 3) {
        throw py::value_error(
            "give a 2-D mask; for colour images use measure_file or pick a channel "
            "(mask[..., 0])");
    }
    if (array.ndim() != 2) {
        throw py::value_error("give a 2-D mask (rows x columns); this array has " +
                              std::to_string(array.ndim()) + " dimensions");
    }
    const py::dtype type = array.dtype();
    const char kind = type.kind();
    const auto size = type.itemsize();
    const bool integer = kind == 'b' || kind == 'i' || kind == 'u';
    const bool real = kind == 'f' && (size == 2 || size == 4 || size == 8);
    if (kind == 'O') {
        throw py::type_error(
            "an array of Python objects cannot be measured; give a bool or integer array, "
            "such as numpy.asarray(mask, dtype=bool)");
    }
    if (!(integer && (size == 1 || size == 2 || size == 4 || size == 8)) && !real) {
        throw py::type_error("give a bool, integer or float array; this one holds " +
                             py::str(static_cast<const py::handle&>(type)).cast<std::string>());
    }
    if (real && !type.attr("isnative").cast<bool>()) {
        throw py::type_error(
            "give the float array in this machine's byte order: "
            "mask.astype(mask.dtype.newbyteorder('='))");
    }
    if (array.shape(0) > kMaxArraySide || array.shape(1) > kMaxArraySide) {
        throw py::value_error("the mask is too large: " + ArraySideLimitText());
    }
    StridedArray strided;
    strided.Data = static_cast<const std::byte*>(array.data());
    strided.Height = static_cast<int>(array.shape(0));
    strided.Width = static_cast<int>(array.shape(1));
    strided.RowStep = array.strides(0);
    strided.ColumnStep = array.strides(1);
    strided.Kind = real ? StridedArray::Element::Float : StridedArray::Element::Integer;
    strided.ItemSize = static_cast<int>(size);
    return strided;
}

// How an array's object is chosen: its non-zero or zero elements as they are (a bool array, or
// a colour asked for), or found by the batch tool's rule for a mask file of the same pixels.
enum class ArrayObject { NonZero, Zero, Found };

ArrayObject ArrayObjectOf(const std::string& object, const py::array& mask) {
    if (object == "black") return ArrayObject::Zero;
    if (object == "white" || mask.dtype().kind() == 'b') return ArrayObject::NonZero;
    return ArrayObject::Found;
}

// An array ready to be measured by the caller with the GIL released.
struct ArrayMeasurement {
    StridedArray Array;
    ArrayObject Object;
    bool SignedIntegers = false;
    BatchSettings Settings;
    // A bool array taken as it is, True the object: the caller is warned when True may be the
    // background.
    bool BoolAsItIs = false;
};

ArrayMeasurement Prepare(const py::array& mask, const std::string& object,
                         const py::dict& options) {
    ArrayMeasurement measurement{StridedArrayOf(mask), ArrayObjectOf(object, mask),
                                 mask.dtype().kind() == 'i', SettingsOf(options),
                                 mask.dtype().kind() == 'b' && object == "auto"};
    // An array's reasons name measure's keyword arguments and the module's functions; a file's
    // are korvane-measure's own, as its rows are.
    measurement.Settings.Names = {"threshold=", "measure_labels"};
    const bool found = measurement.Object == ArrayObject::Found && measurement.Array.Width > 0 &&
                       measurement.Array.Height > 0;
    if (!found && measurement.Object == ArrayObject::Found)
        measurement.Object = ArrayObject::NonZero;
    bool nan = false;
    bool finite = true;
    {
        py::gil_scoped_release released;
        nan = HasNaN(measurement.Array);
        if (found && !nan && measurement.Array.Kind == StridedArray::Element::Float)
            finite = FiniteRange(measurement.Array).has_value();
    }
    if (nan) {
        throw py::value_error(
            "the mask holds NaN; give a bool mask, such as numpy.nan_to_num(mask) > 0.5");
    }
    if (!finite) {
        throw py::value_error(
            "the mask holds an infinite value; give a bool mask, such as "
            "numpy.isposinf(mask), or finite numbers");
    }
    return measurement;
}

// The warning for a bool array whose True elements lie where a background does: on all four
// edges, and taken by the rule for a mask file of the same pixels as the background.
constexpr const char* kTrueMayBeBackground =
    "the True elements touch all four edges of the mask and lie where a background does (most "
    "of its outermost ring, or its corners around one piece of False): True may be the "
    "background; measure(~mask) measures the False elements";

// The row, and the warning the caller gives, or an empty text.
std::pair<MaskResult, std::string> MeasurePrepared(const ArrayMeasurement& m) {
    if (m.Object == ArrayObject::Found) {
        const ArrayRows rows(m.Array, m.SignedIntegers);
        std::optional<LabelImageView> labels;
        if (m.Array.Kind == StridedArray::Element::Integer) {
            const LabelSample sample =
                m.Array.ItemSize == 1   ? (m.SignedIntegers ? LabelSample::I8 : LabelSample::U8)
                : m.Array.ItemSize == 2 ? (m.SignedIntegers ? LabelSample::I16 : LabelSample::U16)
                                        : (m.SignedIntegers ? LabelSample::I32 : LabelSample::U32);
            labels = LabelImageView{m.Array.Data,    m.Array.Width,      m.Array.Height,
                                    m.Array.RowStep, m.Array.ColumnStep, sample};
        }
        return {MeasureFoundObject(rows, m.Settings, labels), {}};
    }
    const bool zero = m.Object == ArrayObject::Zero;
    ObjectPlane plane =
        PlaneOfArray(m.Array, zero ? ObjectElements::Zero : ObjectElements::NonZero);
    const bool byRing = m.BoolAsItIs && plane.Width() > 0 && plane.Height() > 0 &&
                        !ChooseByRing(plane, false).MarkedIsObject;
    MaskResult result =
        MeasureMaskPlane(std::move(plane), zero ? "black" : "white", m.Settings,
                         zero ? "no element of the array is zero (object: zero)"
                              : "no element of the array is non-zero (object: non-zero)");
    const bool warn = byRing && result.TouchesAllEdges;
    return {std::move(result), warn ? kTrueMayBeBackground : ""};
}

// The row, and the warning the Python half gives (None for none).
py::tuple MeasureArray(const py::array& mask, const std::string& object, const py::dict& options) {
    const ArrayMeasurement m = Prepare(mask, object, options);
    std::pair<MaskResult, std::string> measured;
    {
        py::gil_scoped_release released;
        measured = MeasurePrepared(m);
    }
    return py::make_tuple(RowOf(measured.first), measured.second.empty()
                                                     ? py::object(py::none())
                                                     : py::object(py::str(measured.second)));
}

// Seconds per call of the measuring the module wraps, for the same array: the object found
// (or the plane made), measured and its row made, as korvane-measure does after decoding a
// file. For the benchmark in bench/, which compares it with a whole call from Python.
double EngineSeconds(const py::array& mask, const std::string& object, const py::dict& options,
                     int repeats) {
    const ArrayMeasurement m = Prepare(mask, object, options);
    const auto start = std::chrono::steady_clock::now();
    std::size_t fields = 0;
    for (int i = 0; i < repeats; ++i) {
        std::pair<MaskResult, std::string> measured;
        {
            py::gil_scoped_release released;
            measured = MeasurePrepared(m);
        }
        fields += RowOf(measured.first).size();
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    return fields == 0 ? 0.0 : spent.count() / repeats;
}

py::dict MeasureFile(const std::string& path, const py::dict& options) {
    const BatchSettings settings = SettingsOf(options);
    MaskResult result;
    {
        py::gil_scoped_release released;
        result = MeasureMaskFile(path, settings, {});
    }
    return RowOf(result);
}

// Every file measured by `jobs` workers while the calling thread waits for them, acting on
// Ctrl-C between files; the rows come back in the order of the paths. All of them are kept, as
// the caller makes one table of them anyway.
// Every file's result, measured on `jobs` threads; Ctrl-C stops it within a file or two.
std::vector<MaskResult> MeasureEachFile(const std::vector<std::string>& paths, int jobs,
                                        const BatchSettings& settings) {
    std::vector<MaskResult> results(paths.size());
    ForEachIndexUntilSignal(paths.size(), jobs, [&](std::size_t i) {
        results[i] = MeasureMaskFile(paths[i], settings, {});
    });
    return results;
}

py::list MeasureFiles(const std::vector<std::string>& paths, int jobs, const py::dict& options) {
    const BatchSettings settings = SettingsOf(options);
    const std::vector<MaskResult> results = MeasureEachFile(paths, jobs, settings);
    py::list rows;
    for (const MaskResult& result : results) rows.append(RowOf(result));
    return rows;
}

// Every file's row as the columns of a DataFrame, measured as MeasureFiles measures them:
// without a row in between.
py::dict MeasureFilesTable(const std::vector<std::string>& paths, int jobs,
                           const py::dict& options) {
    const BatchSettings settings = SettingsOf(options);
    const std::vector<MaskResult> results = MeasureEachFile(paths, jobs, settings);
    const bool millimetres = settings.Measure.PixelSizeMm || settings.PixelSizes;
    const OutputFields fields{settings.Measure.Descriptors || millimetres, millimetres, false};
    return ResultColumns(results, fields, {}, ColumnForm::Frame);
}

// The pixels the batch tool measures for a file, as a bool array (True is the object).
py::array_t<bool> ReadMask(const std::string& path, const py::dict& options) {
    const BatchSettings settings = SettingsOf(options);
    LoadedMask mask;
    std::string error;
    {
        py::gil_scoped_release released;
        try {
            mask = AnyFormatMaskLoader(settings, MaskInput{path, {}, 0}).Load(path);
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
    if (!error.empty()) throw py::value_error(path + ": " + error);
    if (!mask.Image) throw py::value_error(path + ": " + mask.Reason);
    // What --largest and --fill-holes keep is what is measured.
    const ObjectPlane plane =
        settings.Measure.Keeps() ? KeptPlane(mask.Plane, settings.Measure) : std::move(mask.Plane);
    py::array_t<bool> pixels({plane.Height(), plane.Width()});
    auto view = pixels.mutable_unchecked<2>();
    for (int y = 0; y < plane.Height(); ++y) {
        for (int x = 0; x < plane.Width(); ++x) view(y, x) = plane.Test(x, y);
    }
    return pixels;
}

// A label array as the label engine reads it: 8, 16 or 32 bits, signed or unsigned (bool as
// 8 bits); the Python half narrows 64-bit labels first.
LabelImageView LabelViewOf(const py::array& labels) {
    const StridedArray strided = StridedArrayOf(labels);
    const char kind = labels.dtype().kind();
    if (strided.Kind != StridedArray::Element::Integer || strided.ItemSize == 8) {
        throw py::type_error(
            "labels are integers of 8, 16 or 32 bits (or bool); this array holds " +
            py::str(static_cast<const py::handle&>(labels.dtype())).cast<std::string>());
    }
    const bool sign = kind == 'i';
    const LabelSample sample = strided.ItemSize == 1 ? (sign ? LabelSample::I8 : LabelSample::U8)
                               : strided.ItemSize == 2
                                   ? (sign ? LabelSample::I16 : LabelSample::U16)
                                   : (sign ? LabelSample::I32 : LabelSample::U32);
    return {strided.Data,    strided.Width,      strided.Height,
            strided.RowStep, strided.ColumnStep, sample};
}

// Every label of the array measured by `jobs` workers without the interpreter's lock, as
// korvane-measure --labels measures a label file's; an error is a ValueError.
MaskResult MeasureLabels(const py::array& labels, int jobs, const BatchSettings& settings) {
    const LabelImageView image = LabelViewOf(labels);
    MaskResult result;
    std::string error;
    {
        py::gil_scoped_release released;
        try {
            result = MeasureLabelView(image, settings, jobs);
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
    if (!error.empty()) throw py::value_error(error);
    return result;
}

// Every label's row, in ascending label order.
py::list MeasureLabelArray(const py::array& labels, int jobs, const py::dict& options) {
    const BatchSettings settings = SettingsOf(options);
    const MaskResult result = MeasureLabels(labels, jobs, settings);
    py::list rows;
    for (const MaskResult& object : result.Objects) rows.append(RowOf(object));
    return rows;
}

// Every label's row as columns, one numpy array a field, built from the measured objects
// without a row in between.
py::dict MeasureLabelTable(const py::array& labels, int jobs, const py::dict& options) {
    const BatchSettings settings = SettingsOf(options);
    const MaskResult result = MeasureLabels(labels, jobs, settings);
    // An array's rows have no file.
    static constexpr std::string_view kFileFields[] = {"file", "file_bytes", "image_name"};
    const OutputFields fields{
        settings.Measure.Descriptors || settings.Measure.PixelSizeMm.has_value(),
        settings.Measure.PixelSizeMm.has_value(), true};
    return ResultColumns(result.Objects, fields, kFileFields, ColumnForm::Arrays);
}

}  // namespace

PYBIND11_MODULE(_korvane, module) {
    module.doc() = "The compiled half of korvane; use the functions of the korvane package.";
    module.def("measure_array", &MeasureArray, py::arg("mask"), py::arg("object"),
               py::arg("options"));
    module.def("engine_seconds", &EngineSeconds, py::arg("mask"), py::arg("object"),
               py::arg("options"), py::arg("repeats"));
    module.def("measure_file", &MeasureFile, py::arg("path"), py::arg("options"));
    module.def("measure_files", &MeasureFiles, py::arg("paths"), py::arg("jobs"),
               py::arg("options"));
    module.def("measure_files_table", &MeasureFilesTable, py::arg("paths"), py::arg("jobs"),
               py::arg("options"));
    module.def("read_mask", &ReadMask, py::arg("path"), py::arg("options"));
    module.def("measure_labels", &MeasureLabelArray, py::arg("labels"), py::arg("jobs"),
               py::arg("options"));
    module.def("measure_labels_table", &MeasureLabelTable, py::arg("labels"), py::arg("jobs"),
               py::arg("options"));
    AddFieldList(module);
    module.attr("version") = KORVANE_VERSION;
    module.def("worker_limit", [] {
        // As korvane-measure: four workers per core at most.
        return 4 * static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    });
}
