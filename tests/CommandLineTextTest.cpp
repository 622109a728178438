// The command line a report's header shows must be one a shell takes back as typed.
#include <gtest/gtest.h>

#include "ReportWriter.h"

namespace {

TEST(CommandLineText, QuotesWhatAShellWouldSplitOrExpand) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"korvane-measure", "--whole", "masks/"}, "korvane-measure --whole masks/"},
        {{"korvane-measure", "--pixel-size=0.05", "a,b.png"},
         "korvane-measure --pixel-size=0.05 a,b.png"},
        {{"korvane-measure", "my masks/lesion 1.png"}, "korvane-measure 'my masks/lesion 1.png'"},
        {{"korvane-measure", "it's.png"}, "korvane-measure 'it'\\''s.png'"},
        {{"korvane-measure", "$HOME", "*.png", ""}, "korvane-measure '$HOME' '*.png' ''"},
    };
    for (const auto& [arguments, line] : cases) EXPECT_EQ(CommandLineText(arguments), line);
}

}  // namespace
