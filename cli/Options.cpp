#include "Options.h"

#include <CLI/CLI.hpp>

#include "BatchReport.h"
#include "KorvaneVersion.h"
#include "PixelSize.h"

namespace {

constexpr const char* kProgram = "korvane-measure";

const char* const kDescription =
    "NAME\n"
    "    korvane-measure - measure the shape of the object in many mask files\n\n"
    "SYNOPSIS\n"
    "    korvane-measure [OPTIONS] PATH...\n\n"
    "DESCRIPTION\n"
    "Runs the Korvane window's measurement on each mask, without a window: the mask is drawn\n"
    "into three 400 x 449 panes and measured there, giving the same area, perimeter, RA\n"
    "metric, PA metric and shape factor, to the last digit. A PATH that is a folder stands\n"
    "for the mask files in it (BMP, PNG and TIFF, told by their first bytes, not their\n"
    "names), in name order; other files there are skipped and counted. Results come out in\n"
    "the order of the input, whatever the number of workers.";

const char* const kFooter = R"(
With log and csv, a mask without measures or with an error is reported on standard error
as PATH: CAUSE; a summary line ends every batch there. Names on standard error have control
characters shown as \n, \r or \xHH. In CSV, a cell that begins with =, +, -, @, a tab or a
carriage return gets a leading ' so that spreadsheets show it as text, and bytes that are not
UTF-8 become U+FFFD (JSON also carries the exact name as base64 in "file_bytes"). Pane
pictures are named after the mask without its extension; a name met again in the same batch
gets -2, -3, ... in input order. A progress bar is shown on standard error when it is a
terminal and the results go elsewhere. The definitions of every measure and field are in docs/MEASURES.md.

EXIT STATUS
    0  every mask was measured and every output written
    1  some mask had nothing to measure or an error, a folder could not be listed, or an
       output (standard output, the log, a picture) could not be written
    2  wrong usage

EXAMPLES
    korvane-measure masks/ > results.txt
    korvane-measure --format csv -j 2 masks/ > results.csv
    korvane-measure --object white --threshold 128 --whole study/ > results.csv
    korvane-measure --log data.txt --panes marked/ lesion01.bmp
)";

// Keeps the help in the order options are declared, with the long descriptions readable.
class HelpFormatter : public CLI::Formatter {
  public:
    HelpFormatter() { column_width(24); }
    // The synopsis is part of the description, as on the manual page.
    std::string make_usage(const CLI::App*, std::string) const override { return "\nOPTIONS\n"; }
};

void AddOptions(CLI::App& app, BatchOptions& options, std::string& format) {
    std::string formats;
    for (const OutputFormat& f : OutputFormats()) {
        formats += "\n  " + std::string(f.Name) + ": " + std::string(f.Summary);
    }
    app.add_option("--format", format, "Output format:" + formats)
        ->check(CLI::IsMember([] {
            std::vector<std::string> names;
            for (const OutputFormat& f : OutputFormats()) names.emplace_back(f.Name);
            return names;
        }()))
        ->option_text("FORMAT");
    app.add_option("--log", options.LogFile,
                   "Also append each measured mask's line to FILE, exactly as the window\n"
                   "appends to data.txt (CR LF line ends; a line is written whole or not at\n"
                   "all). A failing log ends the batch with status 1.")
        ->option_text("FILE");
    app.add_option("--panes", options.PanesFolder,
                   "Write each measured mask's three marked panes as PNG pictures:\n"
                   "NAME.initial.png, NAME.radial.png, NAME.point.png.")
        ->option_text("DIR");
    app.add_option("--report", options.ReportPage,
                   "Also write an HTML page of the batch: histograms of the measures, RA\n"
                   "against PA, and a sortable table with each mask's marked panes and flags.\n"
                   "Its pictures go to a folder beside it (results.html: results_files/).\n"
                   "The page opens from disk in any browser, with no network.")
        ->option_text("FILE");
    app.add_option("-j,--jobs", options.Jobs,
                   "Measure with N workers (default: one per core; at most 4 per core).")
        ->check(CLI::PositiveNumber)
        ->option_text("N");

    app.add_option_function<std::string>(
           "--object",
           [&options](const std::string& colour) {
               options.Settings.ObjectWhite = colour == "white";
           },
           "Which pixels are the object: black (default: exactly black, as the window)\n"
           "or white (exactly white).")
        ->check(CLI::IsMember({"black", "white"}))
        ->option_text("COLOUR");
    app.add_option("--threshold", options.Settings.Threshold,
                   "Object pixels are those whose every colour channel is <= T (black) or\n"
                   ">= T (white), T on the 0-255 scale (16-bit channels scaled by 257).\n"
                   "Alpha is ignored.")
        ->check(CLI::Range(0, 255))
        ->option_text("T");
    app.add_flag("--whole", options.Settings.Whole,
                 "Measure each mask on canvases of its own size. By default a mask is\n"
                 "measured as far as it lies on the 400 x 449 pane, with a warning when\n"
                 "it is larger.");
    app.add_flag("--largest", options.Settings.Largest,
                 "Keep only the largest 8-connected piece of the object (ties: the first\n"
                 "in scan order) before measuring.");
    app.add_flag("--fill-holes", options.Settings.FillHoles,
                 "Fill the holes of the object before measuring.");

    app.add_flag("--descriptors", options.Settings.Descriptors,
                 "Add the shape descriptors of docs/MEASURES.md (axes, eccentricity,\n"
                 "orientation, fold asymmetry, Feret diameters, convex area, solidity,\n"
                 "Crofton perimeter, circularity, equivalent diameter, Euler number) to\n"
                 "JSON and CSV, computed on exactly the pixels the five measures used.");
    app.add_option_function<std::string>(
           "--pixel-size",
           [&options](const std::string& text) {
               options.Settings.PixelSizeMm = ParsePixelSize(text);
               if (!options.Settings.PixelSizeMm) {
                   throw CLI::ValidationError("--pixel-size",
                                              "needs a decimal number of millimetres above 0");
               }
           },
           "Millimetres per pixel, a decimal such as 0.0125: adds the areas and\n"
           "lengths in millimetres (implies --descriptors).")
        ->option_text("MM");

    app.add_option("PATH", options.Paths, "Mask files and folders of masks.")
        ->required()
        ->option_text(" ");
}

std::string Hint(const std::string& text) {
    return std::string(kProgram) + ": " + text + " (try '" + kProgram + " --help')\n";
}

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

void RefuseEmptyValue(const std::optional<std::string>& value, const char* option) {
    if (value && value->empty()) throw CLI::ValidationError(option, "needs a non-empty value");
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    BatchOptions options;
    std::string format = "log";
    CLI::App app(kDescription, kProgram);
    app.formatter(std::make_shared<HelpFormatter>());
    app.set_version_flag("--version", std::string(kProgram) + " " + kKorvaneVersion);
    app.footer(kFooter);
    AddOptions(app, options, format);
    ParsedCommandLine parsed;
    try {
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
        app.parse(reversed);
        RefuseEmptyValue(options.LogFile, "--log");
        RefuseEmptyValue(options.PanesFolder, "--panes");
        RefuseEmptyValue(options.ReportPage, "--report");
    } catch (const CLI::CallForHelp&) {
        parsed.Text = app.help();
        return parsed;
    } catch (const CLI::CallForVersion& version) {
        parsed.Text = std::string(version.what()) + "\n";
        return parsed;
    } catch (const CLI::ParseError& error) {
        parsed.Text = Hint(FirstLine(error.what()));
        parsed.ExitStatus = 2;
        return parsed;
    }
    options.Format = FindOutputFormat(format);
    std::vector<std::string> typed{kProgram};
    typed.insert(typed.end(), arguments.begin(), arguments.end());
    options.CommandLine = CommandLineText(typed);
    parsed.Batch = std::move(options);
    return parsed;
}
