/*
 * Builds two HTML fragments for the report page: an object's name, and the foldable section of
 * overview pictures. Both return an empty string when there is nothing to show. Paths are
 * percent-encoded where they become link or image addresses, while names are HTML-escaped, both as
 * text and inside attributes.
 */
#include "ObjectReportHtml.h"

#include "HtmlText.h"

std::string ObjectNameHtml(const std::string& object, const std::string& overview) {
    if (object.empty()) return "";
    if (overview.empty()) return "<div class=\"object\">" + HtmlEscaped(object) + "</div>";
    return "<div class=\"object\"><a href=\"" + PercentEncodedPath(overview) +
           "\" target=\"_blank\" title=\"the whole image, every object numbered\">" +
           HtmlEscaped(object) + "</a></div>";
}

std::string OverviewsHtml(const std::vector<ReportOverview>& overviews) {
    if (overviews.empty()) return "";
    // A few overviews show at once; more fold away, each up to 2048 pixels a side.
    constexpr std::size_t kOverviewsShownOpen = 4;
    std::string html = std::string("<section><h2>Images</h2><details class=\"overviews\"") +
                       (overviews.size() <= kOverviewsShownOpen ? " open" : "") + "><summary>" +
                       std::to_string(overviews.size()) +
                       (overviews.size() == 1 ? " image" : " images") +
                       ", every object numbered at its centre</summary><div class=\"charts\">";
    for (const ReportOverview& overview : overviews) {
        // Thumbnail and link use the same file: the browser scales it to fit 480 pixels a side,
        // and lazy loading puts off fetching it until it nears the view.
        const std::string link = PercentEncodedPath(overview.Picture);
        html += "<figure><a href=\"" + link + "\" target=\"_blank\"><img src=\"" + link +
                "\" alt=\"" + HtmlEscaped(overview.ImageName) +
                ", every object numbered\" style=\"max-width:480px;max-height:480px\" "
                "loading=\"lazy\"></a>"
                "<figcaption>" +
                HtmlEscaped(overview.ImageName) + "</figcaption></figure>";
    }
    return html + "</div></details></section>";
}
