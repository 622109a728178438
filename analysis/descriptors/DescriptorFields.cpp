/*
 * Flattens two measurement structs into ordered lists of name, value and whole-number flag, so a
 * writer can loop over them without knowing either struct; values are copied as they stand, with
 * no rounding or unit conversion.
 */
#include "DescriptorFields.h"

// List position is output position, so inserting or moving an entry shifts the ones after it.
// Names are string literals and stay valid after the vector is gone.
std::vector<DescriptorField> DescriptorFields(const ShapeDescriptors& d) {
    // Braces reject an implicit integer-to-double conversion, hence the cast; it is exact up to
    // 2⁵³.
    auto count = [](std::int64_t value) { return static_cast<double>(value); };
    return {
        {"axis_major", d.AxisMajor, false},
        {"axis_minor", d.AxisMinor, false},
        {"eccentricity", d.Eccentricity, false},
        {"orientation", d.Orientation, false},
        {"asymmetry_major", d.AsymmetryMajor, false},
        {"asymmetry_minor", d.AsymmetryMinor, false},
        {"feret_max", d.FeretMax, false},
        {"feret_max_angle", d.FeretMaxAngle, false},
        {"feret_min", d.FeretMin, false},
        {"convex_area", d.ConvexArea, false},
        {"solidity", d.Solidity, false},
        {"perimeter_crofton", d.PerimeterCrofton, false},
        {"circularity", d.Circularity, false},
        {"equivalent_diameter", d.EquivalentDiameter, false},
        {"pieces", count(d.Pieces), true},
        {"holes", count(d.Holes), true},
        {"euler_number", count(d.EulerNumber), true},
    };
}

// Lengths and areas arrive already scaled: PixelSizeMm is listed as a value, not applied to the
// others.
std::vector<DescriptorField> MillimetreFields(const DescriptorsInMillimetres& mm) {
    return {
        {"pixel_size_mm", mm.PixelSizeMm, false},
        {"area_mm2", mm.AreaMm2, false},
        {"perimeter_mm", mm.PerimeterMm, false},
        {"perimeter_crofton_mm", mm.PerimeterCroftonMm, false},
        {"feret_max_mm", mm.FeretMaxMm, false},
        {"feret_min_mm", mm.FeretMinMm, false},
        {"axis_major_mm", mm.AxisMajorMm, false},
        {"axis_minor_mm", mm.AxisMinorMm, false},
        {"equivalent_diameter_mm", mm.EquivalentDiameterMm, false},
    };
}
