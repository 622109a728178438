/*
 * Splits a multi-page TIFF into one input per page and parses the text that chooses pages. PagesOf
 * passes on unchanged what is not named as a TIFF, is already refused or yields no page count,
 * then checks the count against the limit before it makes any page. What goes wrong with the
 * choice or the count comes back as a refused input in the list, next to the pages that can be
 * measured.
 */
#include "StackPages.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "Decoders.h"
#include "Limits.h"
#include "SampleRows.h"

namespace {

std::optional<std::size_t> PageNumber(std::string_view text) {
    std::size_t number = 0;
    // from_chars takes neither blanks nor a plus sign and reports overflow as an error; the test
    // of the end refuses trailing characters, as in "3x".
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || number == 0)
        return std::nullopt;
    return number;
}

bool HasTiffName(const std::string& name) {
    std::string lower = name;
    // tolower needs a value in the range of unsigned char, and a plain char of a non-ASCII name
    // may be negative.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto endsWith = [&](std::string_view ending) {
        return lower.size() >= ending.size() &&
               lower.compare(lower.size() - ending.size(), ending.size(), ending) == 0;
    };
    return endsWith(".tif") || endsWith(".tiff");
}

std::string PagesText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " page" : " pages");
}

// The file's count of pages; 0 when it is no TIFF libtiff can open (its measuring says why).
std::size_t PageCountOf(const MaskInput& input) {
    const MaskBytes bytes = ReadMaskBytes(input);
    if (!bytes.Source || SniffImageKind(*bytes.Source) != ImageKind::Tiff) return 0;
    try {
        return TiffPageCount(*bytes.Source);
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

std::optional<PageChoice> ParsePageChoice(const std::string& text) {
    PageChoice choice;
    std::string_view rest = text;
    while (true) {
        const std::size_t comma = rest.find(',');
        const std::string_view part = rest.substr(0, comma);
        const std::size_t dash = part.find('-');
        const std::optional<std::size_t> first = PageNumber(part.substr(0, dash));
        const std::optional<std::size_t> last =
            dash == std::string_view::npos ? first : PageNumber(part.substr(dash + 1));
        // "3-" fails on its empty second half, "1-2-3" on the dash left in "2-3", and "1," on the
        // empty part after the comma.
        if (!first || !last || *last < *first) return std::nullopt;
        choice.emplace_back(*first, *last);
        if (comma == std::string_view::npos) return choice;
        rest = rest.substr(comma + 1);
    }
}

std::vector<MaskInput> PagesOf(const MaskInput& input, const std::optional<PageChoice>& choice) {
    // The name is tested first, so other files are not opened here.
    if (!HasTiffName(input.Name) || input.Refused != MaskStatus::Measured) return {input};
    const std::size_t count = PageCountOf(input);
    if (count > kMaxStackPages) {
        MaskInput refused = input;
        refused.Refused = MaskStatus::TooLarge;
        refused.RefusedReason =
            "TIFF: more than " + PagesText(kMaxStackPages) + " (the most read of one file)";
        return {refused};
    }
    if (count == 0 || (count == 1 && !choice)) return {input};
    std::vector<MaskInput> pages;
    std::vector<std::size_t> missing;  // the first chosen page past the last of each range
    const auto add = [&](std::size_t page) {
        MaskInput one = input;
        // The only page of a file keeps the number 0, also when page 1 was chosen by name.
        one.Page = count == 1 ? 0 : page;
        pages.push_back(std::move(one));
    };
    if (choice) {
        for (const auto& [first, last] : *choice) {
            for (std::size_t page = first; page <= last; ++page) {
                // Past the file's last page only the first missing one is named.
                if (page > count) {
                    // Leaving the range here also bounds the work: 1-999999999 on a file of 5
                    // pages stops at page 6.
                    missing.push_back(page);
                    break;
                }
                add(page);
            }
        }
    } else {
        for (std::size_t page = 1; page <= count; ++page) add(page);
    }
    // One refusal stands for all the ranges that ran past the end: with 5 pages, "4-9,8" gives
    // pages 4 and 5, then a single input refused for page 6.
    if (!missing.empty()) {
        MaskInput refused = input;
        refused.Page = missing.front();
        refused.Refused = MaskStatus::NotFound;
        refused.RefusedReason =
            "no page " + std::to_string(missing.front()) + ": the file has " + PagesText(count);
        pages.push_back(std::move(refused));
    }
    return pages;
}
