#pragma once

#include <map>
#include <string>

#include "MaskFixtures.h"

// korvane-measure run as a user runs it, in the folder, through the shell.
struct CommandOutcome {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// The arguments go to the shell as they are (no quoting is added); standard output and standard
// error are read back whole. A launcher ("setpriv --reuid=65534 ... ") goes before the program.
CommandOutcome RunMeasure(const TemporaryFolder& folder, const std::string& arguments,
                          const std::string& launcher = "");

// Every file under the folder with its bytes (a link as "-> TARGET", a folder as "folder"), the
// command's own standard output and error aside: what a run left on disk, to compare whole.
std::map<std::string, std::string> FolderContents(const TemporaryFolder& folder);
