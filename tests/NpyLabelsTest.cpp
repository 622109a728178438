// NumPy .npy arrays as label images and masks: every element type, byte order, memory order and
// header version NumPy writes gives the rows the same labels give as a 16-bit PNG, and arrays
// that are no integer labels are refused with their reason.
#include <gtest/gtest.h>

#include <cstring>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "CellLabelFixture.h"
#include "CommandRunner.h"
#include "DecodeFixtures.h"
#include "JsonRows.h"

namespace {

using Json = nlohmann::json;

// The size of the label image in every test here. The headers written out below repeat it as (8,
// 12), rows first, so a change here must be made there too.
constexpr std::uint64_t kWidth = 12;
constexpr std::uint64_t kHeight = 8;

// The data always hold 12 × 8 elements, whatever shape a given header claims, which lets a test
// set the two against each other.
Bytes NpyFile(const std::vector<std::int64_t>& values, const NpyLayout& layout,
              const std::string& header = "") {
    return NpyFile(values, kWidth, kHeight, layout, header);
}

// Widened to 64 signed bits, so one vector type can carry the largest 32-bit label as well as a
// negative value.
std::vector<std::int64_t> Cells(std::uint32_t s, std::uint32_t z) {
    const std::vector<std::uint32_t> samples = CellLabelSamples(s, z);
    return {samples.begin(), samples.end()};
}

// The reference for the arrays. Its samples have 16 bits, so a label above 65535 cannot survive in
// it, and a test that uses one must compare rows without the label.
Bytes Png16(const std::vector<std::int64_t>& values) {
    PngImage png{kWidth, kHeight, 0, 16, false, {}, {}};
    png.Samples = Samples16(std::vector<unsigned>(values.begin(), values.end()));
    return PngFile(png);
}

class NpyLabels : public ::testing::Test {
  protected:
    TemporaryFolder folder_;
};

TEST_F(NpyLabels, EveryLayoutGivesTheRowsOfTheSamePng) {
    // s and z within every element type's range: int8 holds up to 127.
    const std::vector<std::int64_t> values = Cells(9, 100);
    folder_.Write("cells.png", Png16(values));
    const CommandOutcome png =
        RunMeasure(folder_, "--labels --descriptors --format json cells.png");
    ASSERT_EQ(png.Status, 0) << png.Err;
    const std::vector<Json> expected = JsonLines(png.Out);
    // Checked before the loop: with no expected rows the comparisons below would pass without
    // comparing anything.
    ASSERT_EQ(expected.size(), 7u);
    // One-byte types are written with | because they have no byte order; < is little-endian, >
    // big-endian and = the machine's own. The flag stores the array column by column (Fortran
    // order), and the number is the header version.
    const NpyLayout layouts[] = {
        {"|u1"},           {"|i1"},          {"<u2"}, {">u2"},       {"<i2", true}, {">i2", true},
        {"<u4", false, 2}, {">i4", true, 3}, {"<i8"}, {">u8", true}, {"=u2"},
    };
    for (const NpyLayout& layout : layouts) {
        // The index comes from the element's address, so the loop variable must stay a reference
        // into the array; a copy would give a meaningless difference.
        const std::string name = "cells" + std::to_string(&layout - layouts) + ".npy";
        folder_.Write(name, NpyFile(values, layout));
        const CommandOutcome npy =
            RunMeasure(folder_, "--labels --descriptors --format json " + name);
        SCOPED_TRACE(layout.Descr + (layout.Fortran ? " Fortran" : " C") + " version " +
                     std::to_string(layout.Version));
        ASSERT_EQ(npy.Status, 0) << npy.Err;
        const std::vector<Json> rows = JsonLines(npy.Out);
        ASSERT_EQ(rows.size(), expected.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The two files differ in name by design, so the names are taken out and everything
            // else must be equal.
            EXPECT_EQ(WithoutFileNames(rows[i]), WithoutFileNames(expected[i])) << "row " << i;
        }
    }
}

TEST_F(NpyLabels, WideLabelsAndAMaskArray) {
    // The largest 32-bit label, stored in 64 bits; and a 0/255 array measured as a mask.
    const std::vector<std::int64_t> values = Cells(70001, 4294967295);
    // The PNG cannot hold 4294967295, so that cell gets 65535, the largest 16-bit value. The cells
    // keep their pixels; only the numbers naming them differ.
    folder_.Write("wide.png", Png16(Cells(70001, 65535)));
    folder_.Write("wide.npy", NpyFile(values, {"<u8"}));
    const CommandOutcome npy = RunMeasure(folder_, "--labels --format json wide.npy");
    const CommandOutcome png = RunMeasure(folder_, "--labels --format json wide.png");
    ASSERT_EQ(npy.Status, 0) << npy.Err;
    const std::vector<Json> rows = JsonLines(npy.Out);
    const std::vector<Json> expected = JsonLines(png.Out);
    ASSERT_EQ(rows.size(), 7u);
    ASSERT_EQ(expected.size(), 7u);
    // A label passed through a signed 32-bit integer would come out as -1 here.
    EXPECT_EQ(rows[6]["label"], 4294967295u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Json row = WithoutFileNames(rows[i]);
        Json want = WithoutFileNames(expected[i]);
        // 70001 and 4294967295 do not fit in 16 bits, so the two files cannot agree on the labels;
        // the measures of each cell still must.
        row.erase("label");
        want.erase("label");
        EXPECT_EQ(row, want) << "row " << i;
    }

    std::vector<std::int64_t> mask;
    // One cell, the one labelled 7, becomes a mask of 255 on 0. Without --labels the array is then
    // measured as an ordinary image and gives a single row.
    for (const std::int64_t value : values) mask.push_back(value == 7 ? 255 : 0);
    folder_.Write("mask.npy", NpyFile(mask, {"|u1", true}));
    folder_.Write("mask.png", Png16(mask));
    // Naming the object keeps the choice between light and dark out of this comparison.
    const CommandOutcome maskNpy = RunMeasure(folder_, "--format json --object white mask.npy");
    const CommandOutcome maskPng = RunMeasure(folder_, "--format json --object white mask.png");
    ASSERT_EQ(maskNpy.Status, 0) << maskNpy.Err;
    ASSERT_EQ(JsonLines(maskNpy.Out).size(), 1u);
    EXPECT_EQ(WithoutFileNames(JsonLines(maskNpy.Out)[0]),
              WithoutFileNames(JsonLines(maskPng.Out).at(0)));
}

TEST_F(NpyLabels, ArraysThatAreNoIntegerLabelsAreRefused) {
    const std::vector<std::int64_t> values = Cells(9, 100);
    struct Refusal {
        const char* Name;
        Bytes File;
        const char* Status;
        std::string Reason;
    };
    // Swaps in another header over data that are valid for <u2, so a refusal is due to the header
    // alone.
    const auto with = [&](const std::string& header, int version = 1) {
        return NpyFile(values, {"<u2", false, version}, header);
    };
    std::vector<std::int64_t> huge = values;
    // One value of -2^40 among valid labels is enough to refuse the whole array, and the message
    // names it: -1099511627776.
    huge[5] = -(std::int64_t{1} << 40);
    Bytes cut = NpyFile(values, {"<u2"});
    // 12 × 8 elements of 2 bytes make 192; three fewer leave the 189 that the message reports,
    // ending in the middle of an element.
    cut.resize(cut.size() - 3);
    Bytes longHeader = NpyFile(values, {"<u2", false, 2});
    // From version 2 on, bytes 8 to 11 hold the header's length, lowest byte first: 0x2711 is
    // 10001, one more than the limit. The file itself is far shorter, so the claim is refused for
    // its size.
    longHeader[8] = 0x11;  // 10001 bytes claimed
    longHeader[9] = 0x27;
    longHeader[10] = 0;
    longHeader[11] = 0;
    Bytes version4 = NpyFile(values, {"<u2"});
    // The major version follows the six bytes of the format's signature.
    version4[6] = 4;
    // Each case has one thing wrong. The stack of 2 × 4 × 12 and the line of 96 hold as many
    // elements as the data, so only their number of dimensions is at fault. The vast array has
    // just 192 bytes behind it, yet is reported as too large and not as cut short, so its size is
    // judged first.
    const Refusal refusals[] = {
        {"objects.npy", with("{'descr': '|O', 'fortran_order': False, 'shape': (8, 12), }"),
         "unreadable",
         "NPY: the array holds Python objects, which are read only by unpickling: only integer "
         "arrays are read."},
        {"float.npy", with("{'descr': '<f4', 'fortran_order': False, 'shape': (8, 12), }"),
         "unreadable",
         "NPY: the array's type '<f4' is not an integer type: only integer arrays (int8 to "
         "int64, uint8 to uint64) are read."},
        {"bool.npy", with("{'descr': '|b1', 'fortran_order': False, 'shape': (8, 12), }"),
         "unreadable",
         "NPY: the array's type '|b1' is not an integer type: only integer arrays (int8 to "
         "int64, uint8 to uint64) are read."},
        {"fields.npy",
         with("{'descr': [('a', '<u2')], 'fortran_order': False, 'shape': (8, 12), }"),
         "unreadable",
         "NPY: the array has named fields (a structured array): only integer arrays are read."},
        {"stack.npy", with("{'descr': '<u2', 'fortran_order': False, 'shape': (2, 4, 12), }"),
         "unreadable", "NPY: a 2-D array of labels was expected; the array's shape is (2, 4, 12)"},
        {"line.npy", with("{'descr': '<u2', 'fortran_order': False, 'shape': (96,), }"),
         "unreadable", "NPY: a 2-D array of labels was expected; the array's shape is (96,)"},
        {"empty.npy", with("{'descr': '<u2', 'fortran_order': False, 'shape': (0, 12), }"),
         "unreadable", "NPY: the array is empty: its shape is (0, 12)"},
        {"extra.npy", with("{'descr': '<u2', 'fortran_order': False, 'shape': (8, 12), 'x': 1}"),
         "unreadable", "NPY: the header has an unknown or repeated key 'x'"},
        {"pickle.npy", with("cos\nsystem\n(S'echo'\ntR."), "unreadable",
         "NPY: the header is no dict of the array's type, order and shape."},
        {"vast.npy", with("{'descr': '<u2', 'fortran_order': False, 'shape': (99999999999, 12), }"),
         "too_large",
         "NPY: image of 12 x 99999999999 pixels is larger than the decoder takes (32768 a side, "
         "2^28 "
         "pixels)"},
        {"cut.npy", cut, "unreadable",
         "NPY: the data end after 189 of the 192 bytes of a (8, 12) array."},
        {"long.npy", longHeader, "unreadable",
         "NPY: the header claims 10001 bytes, more than the 10000 a header may have."},
        {"version4.npy", version4, "unreadable",
         "NPY: version 4.0 of the format is not read (1.0, 2.0 and 3.0 are)"},
        {"huge.npy", NpyFile(huge, {"<i8"}), "unreadable",
         "NPY: the value -1099511627776 lies outside 0 to 4294967295, the labels a 64-bit array is "
         "read with."},
    };
    for (const Refusal& refusal : refusals) {
        folder_.Write(refusal.Name, refusal.File);
        const CommandOutcome run =
            RunMeasure(folder_, std::string("--labels --format json ") + refusal.Name);
        SCOPED_TRACE(refusal.Name);
        // A refused array still gives one row with its status, and the batch exits with 1.
        EXPECT_EQ(run.Status, 1);
        const std::vector<Json> rows = JsonLines(run.Out);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0]["status"], refusal.Status);
        // The explanation stands under "error" or under "reason", depending on the status. With
        // neither key the value is empty and the comparison fails.
        EXPECT_EQ(rows[0].value("error", rows[0].value("reason", "")), refusal.Reason);
    }
}

}  // namespace
