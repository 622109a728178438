/*
 * Turns the arguments into either a batch to run or a text to print, and the outcome into the exit
 * status.
 */
#include <cstdio>
#include <iostream>
#include <new>

#include "Console.h"
#include "MeasureCommand.h"
#include "Options.h"
#include "ProcessSetup.h"

int main(int argc, char** argv) {
    IgnoreFileSizeSignal();
    KeepFreedMemoryForReuse();
    const ParsedCommandLine parsed =
        ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.Batch) {
        if (parsed.ExitStatus != 0) {
            std::fputs(parsed.Text.c_str(), stderr);
            return parsed.ExitStatus;
        }
        StandardOutput output(std::cout, stdout);
        output.Write(parsed.Text);
        // Status 0 waits for Finish, so a text that could not be written out ends with 1 and the
        // reason on stderr.
        if (output.Finish()) return 0;
        std::fprintf(stderr, "korvane-measure: standard output: %s\n", output.Failure().c_str());
        return 1;
    }
    try {
        return MeasureCommand(*parsed.Batch, {std::cout, std::cerr, stdout, true}).Run();
    } catch (const std::bad_alloc&) {
        // A fixed literal, so that no string has to be built when memory has just run out.
        std::fputs("korvane-measure: not enough memory to go on\n", stderr);
        return 1;
    }
}
