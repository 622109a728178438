/*
 * Turns the words typed after the program name into either a batch ready to run or a text to show
 * with an exit status. ParseCommandLine declares the options, and the library then fills the batch
 * settings, a format name and a set of flags through references while it parses. Values are
 * checked in the option callbacks, contradictions between options once parsing is over, and both
 * report trouble by throwing the library's own validation error. A single group of handlers turns
 * what is thrown into help, version or a one-line hint with status 2. Only when nothing was
 * refused are the flags folded into the settings and the batch handed out.
 */
#include "Options.h"

#include <CLI/CLI.hpp>

#include "KorvaneVersion.h"
#include "Limits.h"
#include "OrderedWorkers.h"
#include "PixelSize.h"
#include "ReportWriter.h"

namespace {

// The name in the help, the version line and the hints, and the first word of the command line
// kept with the batch.
constexpr const char* kProgram = "korvane-measure";

const char* const kDescription =
    "NAME\n"
    "    korvane-measure - measure the shape of the object in many mask files\n\n"
    "SYNOPSIS\n"
    "    korvane-measure [OPTIONS] PATH...\n\n"
    "DESCRIPTION\n"
    "Measures the object in each mask as the Korvane window does - area, perimeter, RA\n"
    "metric, PA metric and shape factor, to the last digit - and writes a CSV row per input.\n"
    "A PATH is a mask file (BMP, PNG, TIFF, JPEG, or a NumPy .npy array, told by its first\n"
    "bytes, not its name), a folder (the files in it, in name order; -r also enters its\n"
    "subfolders) or a ZIP archive (its members in name order, read without unpacking, named\n"
    "ARCHIVE.zip/member/path).\n"
    "Each mask is measured whole. The object is found: the image is split into its light and\n"
    "dark pixels (at mid-scale, or between its two colours), and the object is the class that\n"
    "covers less of the image's outermost ring of pixels. The masks of one set (a folder, a\n"
    "tree under -r, an archive, the files named) are drawn one way: where at least 5 other\n"
    "masks of the set that choose clearly agree 9 in 10, a mask takes their class.\n"
    "Photo-like images are refused.\n"
    "Results come out in the order of the input, whatever the number of workers.";

// After the options; the limits it names are those in force.
std::string Footer() {
    // The size limit is spliced in between two raw literals: the first ends with an opening
    // parenthesis and the second begins with the closing one, so an edit must keep both. Neither
    // literal may contain a closing parenthesis directly followed by a double quote, because that
    // pair ends the literal.
    return std::string(R"(
STATUS
Every input named and every image found in a folder or archive gets a row with its status:
    measured      the object was measured
    not_found     no such file
    not_an_image  no image of a kind the tool reads (text, empty, an invalid header)
    not_a_mask    a photo-like image with many grey levels (--threshold measures it)
    no_object     a mask without a single object pixel
    unreadable    cannot be opened or read (the system's reason), or damaged image data
    too_large     larger than the decoders take ()")
        .append(DecodedSizeLimitText())
        .append(R"()
    label_image   a label image, one object per value: --labels measures each
Files found in a folder or archive that are no image at all (a README, a LICENSE) get no row;
they are counted in the summary, as are subfolders not entered. With log and csv, each input
not measured is also told on standard error as PATH: CAUSE, and a summary line ends every
batch there. When the two classes share the image's border almost evenly (40-60 %), or the
pieces in its corners could be objects as well as what a frame-filling one leaves, the row
says object_uncertain and a warning names the file and why; where the other masks of its set
chose its class, the row says object_from_set and a warning names it. Names on standard error
have control characters shown as \n, \r or \xHH. In CSV, a cell that begins with =, +, -, @, a
tab or a carriage return gets a leading ' so that spreadsheets show it as text, and bytes that
are not UTF-8 become U+FFFD (JSON also carries the exact name as base64 in "file_bytes"). Pane
pictures are named after the mask without its extension; a name met again in the same batch
gets -2, -3, ... in input order. A progress bar is shown on standard error when it is a
terminal and the results go elsewhere. The definitions of every measure and field are in
docs/MEASURES.md.

EXIT STATUS
    0  every mask was measured and every output written
    1  an input named on the command line, or a mask found in a folder or archive, was not
       measured; nothing at all was measured (a folder of photos only, or of no images); an
       object was uncertain and its set did not decide it; a mask had no size in the
       --pixel-size table; a folder or archive could not be listed; or an output (standard
       output, the log, a picture) could not be written. Photo-like images and files that are
       no image, found beside masks in a folder or archive, are counted, not errors. A mask
       whose class its set decided is no error: its row and a warning say so.
    2  wrong usage

EXAMPLES
    korvane-measure masks/ > results.csv
    korvane-measure -r PH2_Dataset_images/ > results.csv
    korvane-measure ISIC_Task1_Training_GroundTruth.zip > results.csv
    korvane-measure --format json -j 2 masks/ > results.jsonl
    korvane-measure --as-window --log data.txt --panes marked/ lesion01.bmp
    korvane-measure --labels --format json cells_masks.tif > cells.jsonl
)");
}

// Keeps the help in the order options are declared, with the long descriptions readable.
class HelpFormatter : public CLI::Formatter {
  public:
    // Sets the width of the column of option names, to the right of which the descriptions are
    // printed.
    HelpFormatter() { column_width(24); }
    // The synopsis is part of the description, as on the manual page.
    std::string make_usage(const CLI::App*, std::string) const override { return "\nOPTIONS\n"; }
};

// What to type, per option, for a usage error that names it.
struct UsageText {
    // Matched in two ways: Refuse wants the exact name, while UsageMessage looks for it anywhere
    // inside a message of the library. It is therefore spelled as the option is declared, in its
    // long form, or as the positional's name.
    const char* Name;
    std::string Text;
};

// Built at each call because the text for --jobs contains the worker limit of the machine. The
// order of the rows matters: UsageMessage takes the first row whose name occurs in a message, and
// it also reaches the --jobs row by its position, the fifth. A new row therefore belongs after
// that one, or the index there has to change with it.
std::vector<UsageText> UsageTexts() {
    return {
        {"--format", "--format takes csv (the default), json or log"},
        {"--log", "--log takes the name of a file to append the results lines to"},
        {"--panes", "--panes takes the name of a folder for the pictures"},
        {"--report", "--report takes the name of the page to write, such as results.html"},
        {"--jobs", "-j takes a whole number of workers from 1 to " + std::to_string(WorkerLimit()) +
                       " (4 per core)"},
        {"--summary", "--summary takes the name of the table to write, such as images.csv"},
        {"--object", "--object takes auto (the default), black or white"},
        {"--threshold", "--threshold takes a whole number from 0 to 255"},
        {"--pixel-size",
         "--pixel-size takes millimetres per pixel, such as 0.0125, or a CSV table FILE.csv "
         "with a file (or image_name) and an mm column"},
        {"--pages", "--pages takes page numbers from 1, such as 3, 3-7 or 1,4-6"},
        {"PATH", "give the mask files, folders or ZIP archives to measure"},
    };
}

// Ends parsing with the usage text of the option as a validation error, which passes through the
// library's parse call up to ParseCommandLine. Since it never returns, callers may use an optional
// directly after "if (!value) Refuse(...)" without a further check.
[[noreturn]] void Refuse(const char* option) {
    for (const UsageText& usage : UsageTexts()) {
        if (std::string_view(usage.Name) == option) throw CLI::ValidationError(usage.Text);
    }
    // An option without a row in the table still ends the parse, with its bare name as the
    // message.
    throw CLI::ValidationError(option);
}

// A whole number in [low, high] typed as digits only ("0.5", "1e3", "+2" and "" are not).
std::optional<int> WholeNumber(const std::string& text, int low, int high) {
    // At most nine digits are let through, so the largest value that can reach stoi is 999999999,
    // which fits a 32-bit int; without this bound a long number would make stoi throw an exception
    // that is no ParseError. Leading zeros are accepted within the nine: "007" is 7.
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const int value = std::stoi(text);
    // Both ends are included: with the range 0 to 255, "255" gives 255 and "256" gives nothing.
    if (value < low || value > high) return std::nullopt;
    return value;
}

// Takes the value as a number first and as a table's name second, so a text that parses as a size
// is not looked up as a file. The table is read here, while the command line is parsed, so that
// one that cannot be read stops the run as a usage error before any mask is measured.
void SetPixelSize(BatchSettings& settings, const std::string& text) {
    if (const std::optional<PixelSize> size = ParsePixelSize(text)) {
        settings.Measure.PixelSizeMm = size;
        return;
    }
    // Only these two spellings of the ending are taken for a table; anything else, "scale.Csv"
    // included, gets the usage text.
    if (!text.ends_with(".csv") && !text.ends_with(".CSV")) Refuse("--pixel-size");
    try {
        settings.PixelSizes = std::make_shared<const PixelSizeTable>(PixelSizeTable::Read(text));
    } catch (const std::runtime_error& error) {
        // The reader's runtime_error is none of the library's parse errors, so ParseCommandLine
        // would not catch it. Rethrown as a validation error, it becomes a hint with status 2 that
        // names the table and the cause.
        throw CLI::ValidationError("--pixel-size table " + text + " " + error.what());
    }
}

// Choices that cannot go straight into the settings, because they are checked against each other
// first or several of them decide one setting together. ParseCommandLine folds them in after
// RefuseConflicts has accepted them.
struct Flags {
    bool Labels = false;
    bool EachPiece = false;
    bool Pane = false;
    bool Whole = false;
    bool ObjectGiven = false;
    bool ExcludeEdge = false;
};

// Declares every option and ties it to the place its value goes. The library and the callbacks
// keep references to the options, the format and the flags, so all three must outlive the parse.
// Options with plain values or switches are written directly; those with a restricted form go
// through a callback that refuses a bad value with the text from UsageTexts.
void AddOptions(CLI::App& app, BatchOptions& options, std::string& format, Flags& flags) {
    std::string formats;
    // The help lists the formats from the same table that accepts them, so a new format shows up
    // here by itself. The usage text for --format names them by hand and has to be extended
    // separately.
    for (const OutputFormat& f : OutputFormats()) {
        formats += "\n  " + std::string(f.Name) + ": " + std::string(f.Summary);
    }
    app.add_option_function<std::string>(
           "--format",
           [&format](const std::string& name) {
               // Only names found in the table are stored, so the lookup at the end of
               // ParseCommandLine works on a checked name or on the default.
               if (!FindOutputFormat(name)) Refuse("--format");
               format = name;
           },
           "Output format:" + formats)
        ->option_text("FORMAT");
    app.add_option("--log", options.LogFile,
                   "Also append each measured mask's line to FILE, exactly as the window\n"
                   "appends to data.txt, whatever the other options (CR LF line ends; a\n"
                   "line is written whole or not at all). A failing log ends the batch\n"
                   "with status 1.")
        ->option_text("FILE");
    app.add_option("--panes", options.PanesFolder,
                   "Write each measured mask's three marked panes as PNG pictures:\n"
                   "NAME.initial.png, NAME.radial.png, NAME.point.png. With --labels or\n"
                   "--each-piece: each object cropped to its box, NAME.label-N.png (or\n"
                   "NAME.piece-N.png), and NAME.objects.png, the whole image with every\n"
                   "object outlined and numbered at its centroid.")
        ->option_text("DIR");
    app.add_option("--report", options.ReportPage,
                   "Also write an HTML page of the batch: histograms of the measures, RA\n"
                   "against PA, and a sortable table with each mask's marked panes and flags.\n"
                   "Its pictures go to a folder beside it (results.html: results_files/).\n"
                   "The page opens from disk in any browser, with no network.")
        ->option_text("FILE");
    app.add_option("--summary", options.SummaryFile,
                   "Also write a CSV table with a row per image: file, status, objects, the\n"
                   "mean, median and sample standard deviation of area, perimeter, RA and PA\n"
                   "metrics and shape factor (and of area_mm2 and perimeter_mm with\n"
                   "--pixel-size) over its rows, and touching_edge, its objects on the edge.\n"
                   "Written whole at the end of the batch.")
        ->option_text("FILE.csv");
    app.add_option_function<std::string>(
           "-j,--jobs",
           [&options](const std::string& text) {
               // The limit is the one the usage text quotes. For "-j 0" the number is below 1,
               // WholeNumber returns nothing, and the user reads the --jobs text with its range,
               // with status 2.
               const std::optional<int> jobs = WholeNumber(text, 1, WorkerLimit());
               if (!jobs) Refuse("--jobs");
               options.Jobs = *jobs;
           },
           "Measure with N workers (default: one per core; at most 4 per core).")
        ->option_text("N");
    app.add_option_function<std::string>(
           "--pages",
           [&options](const std::string& text) {
               options.Pages = ParsePageChoice(text);
               if (!options.Pages) Refuse("--pages");
           },
           "Measure only these pages of each multi-page TIFF, counted from 1: 3, 3-7 or\n"
           "1,4-6 (default: every page, each an image of its own with its page in the\n"
           "rows). A page past a file's last gives an error row naming its page count.")
        ->option_text("LIST");
    app.add_flag("-r,--recursive", options.Recursive,
                 "Also measure the files in the subfolders of each folder, depth first in\n"
                 "name order; a folder reached again through a symbolic link is entered once.");

    app.add_option_function<std::string>(
           "--object",
           [&options, &flags](const std::string& colour) {
               if (colour == "auto") {
                   options.Settings.Object = ObjectSetting::Auto;
               } else if (colour == "black") {
                   options.Settings.Object = ObjectSetting::Black;
               } else if (colour == "white") {
                   options.Settings.Object = ObjectSetting::White;
               } else {
                   Refuse("--object");
               }
               // Naming the default counts as not choosing: "--object auto" leaves this false and
               // so goes together with --labels and --as-window, while "--object black" is refused
               // beside either.
               flags.ObjectGiven = colour != "auto";
           },
           "Which pixels are the object. auto (default): the class, light or dark, that\n"
           "covers less of the image's outermost ring of pixels; the row's object field\n"
           "says which. black or white: exactly black or exactly white (with\n"
           "--threshold: every channel <= T or >= T); photo-like images are then measured\n"
           "too.")
        ->option_text("COLOUR");
    app.add_option_function<std::string>(
           "--threshold",
           [&options](const std::string& text) {
               const std::optional<int> threshold = WholeNumber(text, 0, 255);
               if (!threshold) Refuse("--threshold");
               // Stored as an optional, so a threshold of 0 still counts as given when
               // RefuseConflicts tests for one.
               options.Settings.Threshold = threshold;
           },
           "Split light from dark at T on the 0-255 scale (16-bit channels scaled by 257)\n"
           "instead of at mid-scale: light pixels have every colour channel >= T. Alpha\n"
           "is ignored. Photo-like images are then measured too.")
        ->option_text("T");
    app.add_flag("--pane", flags.Pane,
                 std::string("Measure each mask only as far as it lies on the window's ")
                     .append(PaneSizeText())
                     .append(" pane,\nwith a warning when it is larger."));
    // Whole measuring is the default, so this flag matters for the conflict checks: it is refused
    // beside --pane or --as-window. The setting itself is worked out from those two flags in
    // ParseCommandLine.
    app.add_flag("--whole", flags.Whole,
                 "Measure each mask whole, on canvases of its own size (the default).");
    app.add_flag("--as-window", options.Settings.AsWindow,
                 "Measure each file exactly as the window would: 1-bit BMPs only, the\n"
                 "exactly black pixels, as far as they lie on the pane, with the window's\n"
                 "texts and errors.");
    app.add_flag("--largest", options.Settings.Measure.Largest,
                 "Keep only the largest 8-connected piece of the object (ties: the first\n"
                 "in scan order) before measuring.");
    app.add_flag("--fill-holes", options.Settings.Measure.FillHoles,
                 "Fill the holes of the object before measuring.");

    app.add_flag("--labels", flags.Labels,
                 "Measure each label of a label image as an object of its own: every\n"
                 "distinct non-zero value of a grey image (8, 16 or 32-bit, signed or\n"
                 "unsigned) or palette index is one object, measured exactly as an image\n"
                 "with only its pixels would be. One row per object, in ascending label\n"
                 "order, with its label and bounding box (bbox_x, bbox_y, bbox_width,\n"
                 "bbox_height). Photo-like images are refused.");
    app.add_flag("--each-piece", flags.EachPiece,
                 "Measure each 8-connected piece of the object as an object of its own,\n"
                 "numbered 1, 2, ... in the scan order of its first pixel (rows from the\n"
                 "top, each from the left); rows as with --labels.");
    app.add_flag("--exclude-edge", flags.ExcludeEdge,
                 "With --labels or --each-piece: give no row to an object that touches the\n"
                 "image's outer rows or columns (the frame cut it); the others keep their\n"
                 "numbers. The summary line counts the objects left out; an image whose\n"
                 "objects all touch the edge gets a no_object row saying so.");
    app.add_flag("--descriptors", options.Settings.Measure.Descriptors,
                 "Add the shape descriptors of docs/MEASURES.md (axes, eccentricity,\n"
                 "orientation, fold asymmetry, Feret diameters, convex area, solidity,\n"
                 "Crofton perimeter, circularity, equivalent diameter, Euler number) to\n"
                 "JSON and CSV, computed on exactly the pixels the five measures used.");
    app.add_option_function<std::string>(
           "--pixel-size",
           [&options](const std::string& text) { SetPixelSize(options.Settings, text); },
           "Millimetres per pixel, a decimal such as 0.0125, or FILE.csv: a table with a\n"
           "file (or image_name) column and an mm column, for sets that mix cameras (a\n"
           "mask is looked up by its name as shown, its file name, then its file name\n"
           "without extension; a mask missing from it is an error). Adds the areas and\n"
           "lengths in millimetres (implies --descriptors).")
        ->option_text("MM|FILE.csv");

    // Declared without dashes, this takes the arguments that belong to no option. When there are
    // none the library raises an error naming PATH, which UsageMessage replaces with the text of
    // that row. The option text is a blank and not empty, because the library treats an empty one
    // as unset and prints its own type note instead.
    app.add_option("PATH", options.Paths, "Mask files, folders of masks and ZIP archives.")
        ->required()
        ->option_text(" ");
}

// The one form of every usage error: program name, what to type, and where to find the help,
// ending in a newline so that it can be printed as it is.
std::string Hint(const std::string& text) {
    return std::string(kProgram) + ": " + text + " (try '" + kProgram + " --help')\n";
}

// The option library's own messages (a missing value, a missing PATH) turned into what to type.
std::string UsageMessage(const CLI::ParseError& error) {
    const std::string text = error.what();
    // Only the first line is kept, since the hint is a single line. Where there is no newline,
    // find returns npos and substr takes the whole text.
    const std::string line = text.substr(0, text.find('\n'));
    // Validation errors raised by this code already say what to type. They must leave before the
    // search below, because a text such as the one about --labels and --log names an option from
    // the table and would be swapped for that option's general usage text.
    if (dynamic_cast<const CLI::ValidationError*>(&error)) return line;
    for (const UsageText& usage : UsageTexts()) {
        if (line.find(usage.Name) != std::string::npos) return usage.Text;
    }
    // The short form -j does not occur in the table's names, so the loop cannot find it. Index 4
    // is the --jobs row, counted from 0.
    if (line.find("-j") != std::string::npos) return UsageTexts()[4].Text;
    if (dynamic_cast<const CLI::ExtrasError*>(&error)) {
        // The library lists unexpected arguments after a colon and a space, and the + 2 skips
        // both. For an unknown --foo the line becomes "--foo: not an option of korvane-measure".
        return line.substr(line.find(':') + 2) + ": not an option of korvane-measure";
    }
    return line;
}

// An option not given has no value and passes; one given with an empty value is refused here,
// before the empty name could be used as a path.
void RefuseEmptyValue(const std::optional<std::string>& value, const char* option) {
    if (value && value->empty()) Refuse(option);
}

// Options that contradict each other.
void RefuseConflicts(const BatchOptions& options, const Flags& flags) {
    if (flags.Pane && flags.Whole) {
        throw CLI::ValidationError("--pane and --whole contradict each other; give one");
    }
    const BatchSettings& s = options.Settings;
    if (flags.Labels && flags.EachPiece) {
        throw CLI::ValidationError("--labels and --each-piece contradict each other; give one");
    }
    // The object modes need the whole image and a row that has room for an object's label, which
    // the window's way of measuring, the pane and the log lines do not offer. The log as output
    // format is refused separately in ParseCommandLine, as the format name is not passed in here.
    if ((flags.Labels || flags.EachPiece) && (s.AsWindow || flags.Pane || options.LogFile)) {
        throw CLI::ValidationError(
            std::string(flags.Labels ? "--labels" : "--each-piece") +
            " writes a CSV or JSON row per object of each whole image: leave out --as-window, "
            "--pane and --log");
    }
    if (flags.ExcludeEdge && !flags.Labels && !flags.EachPiece) {
        throw CLI::ValidationError(
            "--exclude-edge leaves out objects of an image measured object by object: give "
            "--labels or --each-piece with it");
    }
    // This applies to --labels alone: with --each-piece the object is still found by colour or
    // threshold, so both options stay allowed there.
    if (flags.Labels && (flags.ObjectGiven || s.Threshold)) {
        throw CLI::ValidationError(
            "--labels takes every non-zero value as an object: leave out --object and "
            "--threshold");
    }
    if (s.AsWindow && (flags.ObjectGiven || s.Threshold || flags.Whole || s.Measure.Largest ||
                       s.Measure.FillHoles || s.Object != ObjectSetting::Auto)) {
        throw CLI::ValidationError(
            "--as-window measures exactly as the window does: leave out --object, "
            "--threshold, --whole, --largest and --fill-holes");
    }
}

}  // namespace

// Gives back one of two outcomes: a Batch when the line was accepted, or a Text without a Batch
// for help, version and usage errors. Usage errors also set the exit status to 2; help and version
// leave it as it was initialised.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    BatchOptions options;
    std::string format = "csv";
    Flags flags;
    // Created after the options, format and flags that its callbacks refer to, so it is destroyed
    // before them.
    CLI::App app(kDescription, kProgram);
    app.formatter(std::make_shared<HelpFormatter>());
    app.set_version_flag("--version", std::string(kProgram) + " " + kKorvaneVersion);
    app.footer(Footer());
    AddOptions(app, options, format, flags);
    ParsedCommandLine parsed;
    try {
        // This overload of parse expects the arguments last one first and consumes the vector it
        // is given. A reversed copy keeps the caller's arguments whole and in typed order, as the
        // command line text below needs them.
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
        app.parse(reversed);
        RefuseEmptyValue(options.LogFile, "--log");
        RefuseEmptyValue(options.PanesFolder, "--panes");
        RefuseEmptyValue(options.ReportPage, "--report");
        RefuseEmptyValue(options.SummaryFile, "--summary");
        RefuseConflicts(options, flags);
    } catch (const CLI::CallForHelp&) {
        parsed.Text = app.help();
        return parsed;
    } catch (const CLI::CallForVersion& version) {
        parsed.Text = std::string(version.what()) + "\n";
        return parsed;
    } catch (const CLI::ParseError& error) {
        parsed.Text = Hint(UsageMessage(error));
        parsed.ExitStatus = 2;
        return parsed;
    }
    // With neither flag the masks are measured whole; --pane or --as-window turns this off.
    // "--whole" gives the same result as no flag, because its contradictions were refused above.
    options.Settings.Whole = !flags.Pane && !options.Settings.AsWindow;
    // At most one of the two flags is set by now, so the order of the tests decides nothing.
    options.Settings.Objects = flags.Labels      ? ObjectsOfImage::EachLabel
                               : flags.EachPiece ? ObjectsOfImage::EachPiece
                                                 : ObjectsOfImage::One;
    options.Settings.ExcludeEdge = flags.ExcludeEdge;
    options.Format = FindOutputFormat(format);
    // Stands outside the try block, so it fills in the hint and status itself instead of throwing.
    if (options.Settings.Objects != ObjectsOfImage::One && format == "log") {
        parsed.Text = Hint(
            "the log format has no place for an object's label: use --format csv "
            "or json with --labels and --each-piece");
        parsed.ExitStatus = 2;
        return parsed;
    }
    std::vector<std::string> typed{kProgram};
    typed.insert(typed.end(), arguments.begin(), arguments.end());
    options.CommandLine = CommandLineText(typed);
    // Set last, so that a Batch is present only when every check has passed. The app still refers
    // to the moved options, and must not parse again after this.
    parsed.Batch = std::move(options);
    return parsed;
}
