// The image and archive libraries are opened when a file first needs one: a batch of 1-bit BMPs
// never loads them, a PNG does, and a library that cannot be found is an error, not a crash.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <stdexcept>

#include "DecodeFixtures.h"
#include "LazyLibrary.h"
#include "MaskFixtures.h"

namespace {

// The message of what calling `action` raises; empty when it raises nothing.
template <typename Action>
std::string RaisedText(Action action) {
    try {
        action();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}

TEST(LazyLibrary, MissingLibrariesAndFunctionsRaiseTheirNames) {
    LazyLibrary absent("libkorvane-absent.so.1");
    for (int call = 0; call < 2; ++call) {
        const std::string text = RaisedText([&] { absent.Function("anything"); });
        EXPECT_EQ(text.rfind("cannot load libkorvane-absent.so.1: ", 0), 0u) << text;
    }
    LazyLibrary maths("libm.so.6");
    EXPECT_EQ(RaisedText([&] { maths.Function("korvane_absent"); }),
              "libm.so.6 has no function korvane_absent");
    EXPECT_NE(maths.Function("cos"), nullptr);
}

// The libraries the dynamic loader opened for korvane-measure, and its standard output.
struct LoadedLibraries {
    std::string Loaded;
    std::string Out;
};
LoadedLibraries RunWithLoaderTrace(const TemporaryFolder& folder, const std::string& mask) {
    const std::string trace = folder.File("trace");
    const std::string out = folder.File("out");
    const std::string command = "LD_DEBUG=files LD_DEBUG_OUTPUT=" + trace +
                                " " KORVANE_MEASURE " --format log '" + mask + "' > " + out +
                                " 2> /dev/null";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    std::string loaded;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        if (entry.path().filename().string().rfind("trace", 0) == 0) {
            loaded += ReadWholeFile(entry.path().string());
            std::filesystem::remove(entry.path());
        }
    }
    return {loaded, ReadWholeFile(out)};
}

TEST(DecoderLibraries, OnlyTheFilesThatNeedThemLoadThem) {
    TemporaryFolder folder;
    Mask square{20, 20, {}};
    for (int y = 5; y < 12; ++y) {
        for (int x = 5; x < 12; ++x) square.Black.emplace_back(x, y);
    }
    const LoadedLibraries bmp =
        RunWithLoaderTrace(folder, folder.Write("a.bmp", OneBitBmp(square)));
    EXPECT_EQ(bmp.Out, "a.bmp       49      27   8.200   0.000   1.1800\n");
    ASSERT_NE(bmp.Loaded.find("libc.so.6"), std::string::npos) << "no loader trace";
    for (const char* library :
         {"libspng", "libtiff", "libjpeg", "libzip", "libz.so", "libcrypto"}) {
        EXPECT_EQ(bmp.Loaded.find(library), std::string::npos) << library;
    }

    PngImage png{20, 20, 0, 8, false, {}, Bytes(400, 255)};
    for (const auto& [x, y] : square.Black) png.Samples[static_cast<std::size_t>(20 * y + x)] = 0;
    const LoadedLibraries decoded = RunWithLoaderTrace(folder, folder.Write("a.png", PngFile(png)));
    EXPECT_EQ(decoded.Out, "a.png       49      27   8.200   0.000   1.1800\n");
    EXPECT_NE(decoded.Loaded.find("libspng.so"), std::string::npos);
    EXPECT_EQ(decoded.Loaded.find("libtiff"), std::string::npos);

    // A NumPy array needs no library at all.
    std::vector<std::int64_t> values(png.Samples.begin(), png.Samples.end());
    const LoadedLibraries npy =
        RunWithLoaderTrace(folder, folder.Write("a.npy", NpyFile(values, 20, 20, {"|u1"})));
    EXPECT_EQ(npy.Out, "a.npy       49      27   8.200   0.000   1.1800\n");
    for (const char* library :
         {"libspng", "libtiff", "libjpeg", "libzip", "libz.so", "libcrypto"}) {
        EXPECT_EQ(npy.Loaded.find(library), std::string::npos) << library;
    }
}

}  // namespace
