#include "ReportPageAssets.h"

// The table is a grid of blocks rather than a table layout: a browser lays out a 10,000-row
// table as a whole, but skips rows of a grid that are off screen (content-visibility: auto),
// with contain-intrinsic-size standing in for their height until they are first shown. Every
// row's columns come from one --columns value set on the table.
const std::string_view kReportStyle = R"css(
:root { color-scheme: light; --ink: #1d2330; --muted: #5b6474; --line: #d8dce3; --accent: #2456a6;
  --flag: #b3261e; --flag-bg: #fdecea; --note-bg: #fff6dc; }
* { box-sizing: border-box; }
body { margin: 0 auto; max-width: 1500px; padding: 16px 24px 48px; color: var(--ink);
  font: 14px/1.4 system-ui, -apple-system, "Segoe UI", Roboto, "DejaVu Sans", sans-serif; }
h1 { font-size: 22px; margin: 0 0 4px; }
h2 { font-size: 17px; margin: 28px 0 8px; }
.made { color: var(--muted); margin: 0 0 10px; }
.made code { color: var(--ink); background: #f2f4f7; padding: 1px 5px; border-radius: 3px;
  word-break: break-all; }
.counts { display: flex; flex-wrap: wrap; gap: 8px; margin: 8px 0; padding: 0; list-style: none; }
.counts li { border: 1px solid var(--line); border-radius: 6px; padding: 6px 12px; }
.counts b { font-size: 18px; margin-right: 4px; }
.counts .bad b { color: var(--flag); }
details.warnings { background: var(--note-bg); border-radius: 6px; padding: 6px 12px; margin: 8px 0; }
details.warnings summary { cursor: pointer; font-weight: 600; }
details.warnings ul { margin: 6px 0; padding-left: 20px; max-height: 240px; overflow: auto; }
.charts { display: flex; flex-wrap: wrap; gap: 12px; align-items: flex-start; }
.charts figure { flex: none; margin: 0; border: 1px solid var(--line); border-radius: 6px; padding: 6px; }
.charts figcaption { font-weight: 600; margin: 0 0 2px 4px; }
svg { display: block; font-size: 11px; fill: var(--ink); }
svg .axes line, svg .axes path { stroke: var(--muted); fill: none; }
svg .axes line.grid { stroke: #eceef2; }
svg .label { font-size: 12px; font-weight: 600; }
svg .bars rect { fill: #5b87c9; stroke: #fff; stroke-width: 0.5; }
svg .bars rect:hover { fill: var(--accent); }
svg .points circle { fill: #2456a680; stroke: #1b3f7a; stroke-width: 0.5; }
svg .points a:hover circle { fill: var(--flag); r: 5px; }
.controls { display: flex; gap: 16px; align-items: center; margin: 6px 0 10px; color: var(--muted); }
.controls label { color: var(--ink); cursor: pointer; }
.masks { display: block; overflow-x: auto; border-collapse: collapse; }
.masks thead, .masks tbody { display: block; min-width: max-content; }
.masks tr { display: grid; grid-template-columns: var(--columns); align-items: center;
  border-bottom: 1px solid var(--line); }
.masks tbody tr { content-visibility: auto; contain-intrinsic-size: auto 108px; }
.masks thead tr { border-bottom: 2px solid var(--ink); }
.masks th, .masks td { display: block; padding: 4px 8px; min-width: 0; }
/* Heads wrap inside their column rather than run over the next one's. */
.masks th { text-align: left; font-weight: 600; cursor: pointer; user-select: none;
  overflow-wrap: anywhere; }
.masks th.number, .masks td.number { text-align: right; font-variant-numeric: tabular-nums; }
.masks th[aria-sort="ascending"]::after { content: " \25B2"; }
.masks th[aria-sort="descending"]::after { content: " \25BC"; }
.masks td.name { overflow-wrap: anywhere; }
/* The name stays in view while the table scrolls sideways. */
.masks th:nth-child(2), .masks td.name { position: sticky; left: 0; z-index: 1; background: #fff; }
.masks th:last-child, .masks td.flags { padding-left: 18px; }
.masks td.name .path { color: var(--muted); font-size: 12px; }
.masks td.pane { display: flex; align-items: center; justify-content: center; height: 104px; }
.masks td.pane img { image-rendering: pixelated; border: 1px solid var(--line); background: #fff; }
.masks td.message { color: var(--muted); font-style: italic; }
.masks td.message.error { color: var(--flag); font-style: normal; }
.masks tr.flagged td.index { box-shadow: inset 3px 0 0 var(--flag); }
.flag { display: inline-block; margin: 1px 2px; padding: 0 6px; border-radius: 9px; font-size: 12px;
  background: var(--flag-bg); color: var(--flag); white-space: nowrap; }
.flag.kept { background: #e8eefb; color: var(--accent); }
.masks tbody tr:target { background: #fff6dc; }
.only-flagged tbody tr:not(.flagged) { display: none; }
)css";

// One listener on the table head sorts, one on the check box filters: no handler per row. The
// numbers come from the JSON block, not from the cells' texts, so sorting reads no layout.
const std::string_view kReportScript = R"js(
(function () {
  "use strict";
  var data = JSON.parse(document.getElementById("report-data").textContent);
  var table = document.getElementById("masks");
  var body = table.tBodies[0];
  var rows = Array.prototype.slice.call(body.rows);
  var heads = table.tHead.rows[0].cells;
  var sortedBy = -1, ascending = true;

  function compare(column, a, b) {
    var x = data.rows[a][column], y = data.rows[b][column];
    // Rows without the value go last either way; ties keep the input order.
    if (x === null || y === null) return x === y ? a - b : (x === null ? 1 : -1);
    var order = typeof x === "string" ? x.localeCompare(y) : x - y;
    return order === 0 ? a - b : (ascending ? order : -order);
  }

  function sortBy(head) {
    var column = Number(head.dataset.column);
    ascending = sortedBy === column ? !ascending : true;
    sortedBy = column;
    var order = rows.map(function (row, i) { return i; });
    order.sort(function (a, b) { return compare(column, a, b); });
    var fragment = document.createDocumentFragment();
    order.forEach(function (i) { fragment.appendChild(rows[i]); });
    body.appendChild(fragment);
    for (var i = 0; i < heads.length; ++i) heads[i].removeAttribute("aria-sort");
    head.setAttribute("aria-sort", ascending ? "ascending" : "descending");
  }

  function sortableHead(event) {
    var head = event.target.closest("th");
    return head && head.dataset.column !== undefined ? head : null;
  }
  table.tHead.addEventListener("click", function (event) {
    var head = sortableHead(event);
    if (head) sortBy(head);
  });
  table.tHead.addEventListener("keydown", function (event) {
    var head = sortableHead(event);
    if (head && (event.key === "Enter" || event.key === " ")) {
      event.preventDefault();
      sortBy(head);
    }
  });

  document.getElementById("only-flagged").addEventListener("change", function (event) {
    table.classList.toggle("only-flagged", event.target.checked);
  });
  // Thumbnails load as their row comes within a screen's height of the window: one observer
  // for the table, each row watched until its pictures are set.
  var thumbnails = new IntersectionObserver(function (entries) {
    entries.forEach(function (entry) {
      if (!entry.isIntersecting) return;
      var images = entry.target.querySelectorAll("img[data-src]");
      for (var i = 0; i < images.length; ++i) {
        images[i].src = images[i].dataset.src;
        images[i].removeAttribute("data-src");
      }
      thumbnails.unobserve(entry.target);
    });
  }, { rootMargin: "100% 0px" });
  rows.forEach(function (row) {
    if (row.querySelector("img[data-src]")) thumbnails.observe(row);
  });

  document.body.dataset.ready = "true";
})();
)js";
