// Writes a report of varied synthetic masks, for looking at the page and taking its picture:
//   korvane_report_sample results.html [COUNT]
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "ReportSample.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s REPORT.html [COUNT]\n", argv[0]);
        return 2;
    }
    // Forty masks fill a screenshot's table and give the histograms a shape.
    const int count = argc > 2 ? std::atoi(argv[2]) : 40;
    try {
        const std::vector<ReportRow> rows = SampleRows(argv[1], VariedSampleMasks(count));
        WriteHtmlReport(argv[1], SampleHeader(rows, "korvane-measure --report results.html study/"),
                        rows);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
