#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "HtmlReport.h"
#include "MaskRun.h"
#include "ObjectPictures.h"
#include "OutputFormats.h"

// The batch's HTML report (--report): the workers write each mask's pictures beside the page as
// they go; the rows are gathered here and the page is written once the batch is over.
class ReportWriter {
  public:
    ReportWriter(std::string pagePath, std::string commandLine, const OutputFields& fields);

    // Creates the pictures folder; raises Exception when it cannot.
    void Start() const;
    // Where the workers write the pictures of the mask at `index` (from 0, in input order).
    PictureTargets TargetsFor(std::size_t index) const;
    void Add(std::size_t index, const MaskResult& result);
    // The same for an image measured object by object (see ReportWriterObjects.cpp): a row per
    // object, numbered on from the rows before, and the image's overview.
    ObjectPictureTargets ObjectTargetsFor(std::size_t index) const;
    void AddObjects(std::size_t index, const MaskResult& image, const std::string& objectWord);
    std::size_t RowCount() const { return rows_.size(); }
    void Warn(const std::string& warning) { header_.Warnings.push_back(warning); }
    // A folder or archive that could not be listed: no row, but its line ("masks.zip: ZIP: Not a
    // zip archive") among the warnings; the batch's counts hold it as an error.
    void AddUnlisted(const std::string& line) { Warn(line); }
    // The batch's counts, which the page shows as the summary line gives them: a photo found
    // beside masks has its row, and is not counted as a mask without measures.
    void SetCounts(const ReportCounts& counts) { header_.Counts = counts; }
    // Writes the page; raises Exception `Cannot write "PATH": REASON`.
    void Finish();

  private:
    std::string pagePath_;
    std::string filesFolder_;
    ReportHeader header_;
    std::vector<ReportRow> rows_;
};

// The command line as a shell would take it back: arguments with blanks or special characters
// in single quotes.
std::string CommandLineText(const std::vector<std::string>& arguments);
