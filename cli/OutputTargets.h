#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Options.h"

// Every file a batch would write (the log, the report page and its pictures, the summary table, the
// pane pictures or, for images measured object by object, the pictures of their objects), checked
// against the masks and against each other before anything is written: a page that names no regular
// file (a device, a FIFO, a folder, or a link to one), an output that names a mask, two outputs
// that are one file, an output inside the report's pictures folder or a pictures folder that leads
// elsewhere. Returns the first conflict as a line for standard
// error ("--panes would write over one of the masks: masks/a.initial.png"); empty when there is
// none. `pages` gives each file's page where it is one of a multi-page TIFF (UniquePictureNames).
std::string OutputTargetConflict(const BatchOptions& options, const std::vector<std::string>& files,
                                 const std::vector<std::size_t>& pages = {});
