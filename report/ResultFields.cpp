/*
 * Turns one MaskResult into named, typed values through a constant table whose rows each pair a
 * field's description with a function that reads it. A writer walks the table from ResultFields(),
 * picks rows by format and group, and calls each row's Of on the result. Small templates generate
 * most of those functions from a pointer to member, and lambdas cover the fields that need a
 * choice or a conversion. Include decides for a whole batch which groups are written, and RowHas
 * asks the same question of a single result by deriving the switches from what that result
 * carries.
 */
#include "ResultFields.h"

#include "TextSafety.h"

namespace {

// The overloads bring each member type to one alternative of FieldValue, chosen by the member's
// declared type at compile time. A new member should match one exactly: a 64-bit unsigned type is
// ambiguous and does not compile, while a const char* would convert to bool rather than to
// std::string.
FieldValue Value(std::int32_t value) {
    return std::int64_t{value};
}
FieldValue Value(std::int64_t value) {
    return value;
}
// Widening to 64 bits keeps the full unsigned range positive: 4294967295 stays 4294967295, where a
// signed 32-bit value could not hold it.
FieldValue Value(std::uint32_t value) {
    return std::int64_t{value};
}
FieldValue Value(double value) {
    return value;
}
// Keeps a flag a bool in the variant. Without this overload a bool would be promoted to int, take
// the 32-bit overload and come out as the number 1 or 0.
FieldValue Value(bool value) {
    return value;
}
FieldValue Value(const std::string& value) {
    return value;
}

// A member of the result, of its measures, of its descriptors (when it has them) or of its
// millimetres (when it has them).
template <auto Member>
FieldValue Of(const MaskResult& r) {
    // The member is a template argument, not a captured value, so each use is a plain function
    // whose address fits ResultField::Of.
    return Value(r.*Member);
}
template <auto Member>
FieldValue OfMeasures(const MaskResult& r) {
    // Measures is a plain member with no absent state, and r.Outcome is not looked at here. A
    // caller has to check for itself that the row was measured, or it gets whatever numbers
    // Measures holds.
    return Value(r.Measures.*Member);
}
template <auto Member>
FieldValue OfDescriptors(const MaskResult& r) {
    // The optional is dereferenced only when it has a value; otherwise the default FieldValue,
    // std::monostate, marks the field as absent. The millimetre and identity readers follow the
    // same pattern.
    return r.Descriptors ? Value((*r.Descriptors).*Member) : FieldValue();
}
template <auto Member>
FieldValue OfMillimetres(const MaskResult& r) {
    return r.Millimetres ? Value((*r.Millimetres).*Member) : FieldValue();
}
template <auto Member>
FieldValue OfIdentity(const MaskResult& r) {
    return r.Identity ? Value((*r.Identity).*Member) : FieldValue();
}
// Text that a row leaves out when empty.
FieldValue Unless(const std::string& text) {
    return text.empty() ? FieldValue() : FieldValue(text);
}

// The cell of a field the report does not show.
constexpr ResultField Field(std::string_view name, FieldGroup group, FieldKind kind,
                            unsigned formats, std::string_view unit,
                            FieldValue (*of)(const MaskResult&)) {
    // Values are matched to ResultField's members by position, here and in the two helpers below,
    // so a member added or moved in the struct has to be followed in all three. Names and units
    // are kept as string views, not copies, so they must be literals or other text that lives as
    // long as the table.
    return {name, group, kind, formats, unit, 0, "", 0, of};
}

// One of the five measures: written to CSV with `csvDecimals`, shown in the report under
// `heading` with `reportDecimals`.
constexpr ResultField Measure(std::string_view name, FieldKind kind, std::string_view unit,
                              int csvDecimals, std::string_view heading, int reportDecimals,
                              FieldValue (*of)(const MaskResult&)) {
    return {name,    FieldGroup::Measured, kind, kCsvAndJson, unit, csvDecimals,
            heading, reportDecimals,       of};
}

// A descriptor or millimetre field: every format, the report under its own name.
constexpr ResultField Descriptor(std::string_view name, FieldGroup group, FieldKind kind,
                                 std::string_view unit, FieldValue (*of)(const MaskResult&)) {
    // The name doubles as the heading, which is what gives the field a report column. Both decimal
    // counts stay 0 because they apply to Rounded fields, and no Rounded field is built here.
    return {name, group, kind, kCsvAndJson, unit, 0, name, 0, of};
}

constexpr FieldGroup kEvery = FieldGroup::EveryRow;
constexpr FieldGroup kObject = FieldGroup::Object;
constexpr FieldGroup kMeasured = FieldGroup::Measured;
constexpr FieldGroup kDescribed = FieldGroup::Descriptors;
constexpr FieldGroup kInMm = FieldGroup::Millimetres;

using K = FieldKind;
using S = ShapeMeasures;
using D = ShapeDescriptors;
using M = DescriptorsInMillimetres;

// Row order is output order, so moving a row moves its CSV column or JSON key. "image_name" and
// "reason" each appear twice, once for CSV and once for JSON, so a name is unique only within one
// format: a lookup has to test In(format) as well as the name.
const ResultField kFields[] = {
    // JSON strings must be valid UTF-8: the exact bytes of a changed path travel in base64.
    Field("file", kEvery, K::Text, kCsvAndJson, "",
          [](const MaskResult& r) -> FieldValue { return ValidUtf8(r.Path); }),
    Field("file_bytes", kEvery, K::Text, kJson, "",
          [](const MaskResult& r) -> FieldValue {
              // The field is present exactly when ValidUtf8 had to change the path, so its
              // presence tells a reader that "file" is not the exact path. For a plain "mask.png"
              // the two strings are equal and the value is absent.
              return ValidUtf8(r.Path) == r.Path ? FieldValue() : FieldValue(Base64(r.Path));
          }),
    // CSV has the image name beside the file, JSON after the status: a row for each.
    Field("image_name", kMeasured, K::Text, kCsv, "", Of<&MaskResult::ImageName>),
    // Empty for a file of one page. CSV has the column only where the batch holds a stack, so
    // that batches without one write what they always have.
    Field("page", FieldGroup::Pages, K::Count, kCsvAndJson, "",
          [](const MaskResult& r) -> FieldValue {
              // Page 0 means no page number, so a page has to be 1 or higher to be written.
              return r.Page == 0 ? FieldValue() : FieldValue(static_cast<std::int64_t>(r.Page));
          }),
    Field("status", kEvery, K::Text, kCsvAndJson, "",
          [](const MaskResult& r) -> FieldValue { return std::string(MaskStatusName(r.Status)); }),
    Field("message", kEvery, K::Text, kJson, "",
          [](const MaskResult& r) -> FieldValue {
              // The window's text, where it is the reason: not for a file that is no mask.
              return r.Outcome == MaskResult::Kind::NoObject ? Unless(r.Text) : FieldValue();
          }),
    Field("error", kEvery, K::Text, kJson, "",
          [](const MaskResult& r) -> FieldValue {
              // Unlike "message", this does not go through Unless: a failed row has the field even
              // when its text is empty.
              return r.Outcome == MaskResult::Kind::Failed ? FieldValue(r.Text) : FieldValue();
          }),
    Field("image_name", kMeasured, K::Text, kJson, "", Of<&MaskResult::ImageName>),
    Field("label", kObject, K::Count, kCsvAndJson, "", OfIdentity<&ObjectIdentity::Label>),
    Field("bbox", kObject, K::Numbers, kJson, "pixels",
          [](const MaskResult& r) -> FieldValue {
              // An empty initialiser gives std::monostate, so a row without an identity has no
              // box, rather than a box of zeros.
              if (!r.Identity) return {};
              const ObjectIdentity& id = *r.Identity;
              // The order is x, y, width, height. CSV gets the same numbers as four columns below:
              // a JSON box of [10, 20, 5, 8] is bbox_x 10, bbox_y 20, bbox_width 5 and bbox_height
              // 8.
              return std::vector<std::int64_t>{id.BoxX, id.BoxY, id.BoxWidth, id.BoxHeight};
          }),
    Field("bbox_x", kObject, K::Count, kCsv, "pixels", OfIdentity<&ObjectIdentity::BoxX>),
    Field("bbox_y", kObject, K::Count, kCsv, "pixels", OfIdentity<&ObjectIdentity::BoxY>),
    Field("bbox_width", kObject, K::Count, kCsv, "pixels", OfIdentity<&ObjectIdentity::BoxWidth>),
    Field("bbox_height", kObject, K::Count, kCsv, "pixels", OfIdentity<&ObjectIdentity::BoxHeight>),

    Measure("area", K::Count, "pixels", 0, "Area", 0, OfMeasures<&S::ObjectCount>),
    Measure("perimeter", K::Count, "pixels", 0, "Perimeter", 0, OfMeasures<&S::Perimeter>),
    Measure("ra_metric", K::Rounded, "%", 3, kRadialMetricHeading, 1, OfMeasures<&S::RadialMetric>),
    Measure("pa_metric", K::Rounded, "%", 3, kPointMetricHeading, 1, OfMeasures<&S::PointMetric>),
    Measure("shape_factor", K::Rounded, "", 4, "Shape factor", 2, OfMeasures<&S::ShapeFactor>),
    Field("centroid", kMeasured, K::Numbers, kJson, "pixels",
          [](const MaskResult& r) -> FieldValue {
              // A list of x then y, the same order the box starts with.
              return std::vector<std::int64_t>{r.Measures.CentreX, r.Measures.CentreY};
          }),
    Field("boundary_count", kMeasured, K::Count, kJson, "pixels", OfMeasures<&S::BoundaryCount>),
    Field("inner_radius", kMeasured, K::Real, kJson, "pixels", OfMeasures<&S::InnerRadius>),
    Field("radial_count", kMeasured, K::Count, kJson, "pixels", OfMeasures<&S::RadialCount>),
    Field("point_count", kMeasured, K::Count, kJson, "pixels", OfMeasures<&S::PointCount>),
    Field("width", kMeasured, K::Count, kJson, "pixels", Of<&MaskResult::Width>),
    Field("height", kMeasured, K::Count, kJson, "pixels", Of<&MaskResult::Height>),
    Field("object", kMeasured, K::Text, kCsvAndJson, "", Of<&MaskResult::Object>),
    Field("object_uncertain", kMeasured, K::Flag, kCsvAndJson, "",
          Of<&MaskResult::ObjectUncertain>),
    Field("object_from_set", kMeasured, K::Flag, kCsvAndJson, "", Of<&MaskResult::ObjectFromSet>),
    Field("cut_to_pane", kMeasured, K::Flag, kCsvAndJson, "", Of<&MaskResult::CutToPane>),
    Field("pieces", kMeasured, K::Count, kCsvAndJson, "", Of<&MaskResult::Pieces>),
    Field("holes", kMeasured, K::Count, kCsvAndJson, "", Of<&MaskResult::Holes>),
    Field("touches_edge", kMeasured, K::Flag, kCsvAndJson, "", Of<&MaskResult::TouchesEdge>),
    Field("kept", kMeasured, K::Text, kJson, "",
          [](const MaskResult& r) { return Unless(r.Kept); }),
    Field("reason", kEvery, K::Text, kJson, "",
          [](const MaskResult& r) { return Unless(r.Reason); }),

    // The descriptors' own pieces and holes are not written: the intake fields above already
    // have them, counted before --largest and --fill-holes.
    Descriptor("axis_major", kDescribed, K::Real, "pixels", OfDescriptors<&D::AxisMajor>),
    Descriptor("axis_minor", kDescribed, K::Real, "pixels", OfDescriptors<&D::AxisMinor>),
    Descriptor("eccentricity", kDescribed, K::Real, "", OfDescriptors<&D::Eccentricity>),
    Descriptor("orientation", kDescribed, K::Real, "degrees", OfDescriptors<&D::Orientation>),
    Descriptor("asymmetry_major", kDescribed, K::Real, "%", OfDescriptors<&D::AsymmetryMajor>),
    Descriptor("asymmetry_minor", kDescribed, K::Real, "%", OfDescriptors<&D::AsymmetryMinor>),
    Descriptor("feret_max", kDescribed, K::Real, "pixels", OfDescriptors<&D::FeretMax>),
    Descriptor("feret_max_angle", kDescribed, K::Real, "degrees", OfDescriptors<&D::FeretMaxAngle>),
    Descriptor("feret_min", kDescribed, K::Real, "pixels", OfDescriptors<&D::FeretMin>),
    Descriptor("convex_area", kDescribed, K::Real, "pixels", OfDescriptors<&D::ConvexArea>),
    Descriptor("solidity", kDescribed, K::Real, "", OfDescriptors<&D::Solidity>),
    Descriptor("perimeter_crofton", kDescribed, K::Real, "pixels",
               OfDescriptors<&D::PerimeterCrofton>),
    Descriptor("circularity", kDescribed, K::Real, "", OfDescriptors<&D::Circularity>),
    Descriptor("equivalent_diameter", kDescribed, K::Real, "pixels",
               OfDescriptors<&D::EquivalentDiameter>),
    Descriptor("euler_number", kDescribed, K::Count, "", OfDescriptors<&D::EulerNumber>),

    Descriptor("pixel_size_mm", kInMm, K::Real, "mm", OfMillimetres<&M::PixelSizeMm>),
    Descriptor("area_mm2", kInMm, K::Real, "mm²", OfMillimetres<&M::AreaMm2>),
    Descriptor("perimeter_mm", kInMm, K::Real, "mm", OfMillimetres<&M::PerimeterMm>),
    Descriptor("perimeter_crofton_mm", kInMm, K::Real, "mm", OfMillimetres<&M::PerimeterCroftonMm>),
    Descriptor("feret_max_mm", kInMm, K::Real, "mm", OfMillimetres<&M::FeretMaxMm>),
    Descriptor("feret_min_mm", kInMm, K::Real, "mm", OfMillimetres<&M::FeretMinMm>),
    Descriptor("axis_major_mm", kInMm, K::Real, "mm", OfMillimetres<&M::AxisMajorMm>),
    Descriptor("axis_minor_mm", kInMm, K::Real, "mm", OfMillimetres<&M::AxisMinorMm>),
    Descriptor("equivalent_diameter_mm", kInMm, K::Real, "mm",
               OfMillimetres<&M::EquivalentDiameterMm>),

    // CSV's last cell: why a row has no measures, or what else is known about its measures.
    Field("reason", kEvery, K::Text, kCsv, "",
          [](const MaskResult& r) -> FieldValue {
              // A reason wins whenever there is one. With none, an unmeasured row falls back to
              // its text, so a failed row with Text "cannot open" shows that, while a measured row
              // yields an empty string and its Text is not shown.
              const bool measured = r.Outcome == MaskResult::Kind::Measured;
              return r.Reason.empty() && !measured ? r.Text : r.Reason;
          }),
};

}  // namespace

// The span views an array with static storage, so callers may keep it, and pointers to its rows,
// for the rest of the run.
std::span<const ResultField> ResultFields() {
    return kFields;
}

bool OutputFields::Include(FieldGroup group) const {
    switch (group) {
        // These two groups do not depend on the switches: the measured columns are there even in a
        // batch where no mask could be measured.
        case FieldGroup::EveryRow:
        case FieldGroup::Measured:
            return true;
        case FieldGroup::Object:
            return Objects;
        case FieldGroup::Descriptors:
            return Descriptors;
        case FieldGroup::Millimetres:
            return Millimetres;
        case FieldGroup::Pages:
            return Pages;
    }
    // Reached only for a value with no case above. A group added to the enum is left out of the
    // output until it gets its own case, and the switch has no default so that compilers can warn
    // about it.
    return false;
}

bool RowHas(const MaskResult& result, FieldGroup group) {
    // The four values fill OutputFields by position: Descriptors, Millimetres, Objects, Pages. All
    // are bool, so a swapped pair would still compile and answer for the wrong group. The object
    // group follows PerObject, not Identity, so a row may have the group while its label and box
    // read as absent.
    return OutputFields{result.Descriptors.has_value(), result.Millimetres.has_value(),
                        result.PerObject, result.PageColumn}
        .Include(group);
}
