#include "CommandRunner.h"

#include <sys/wait.h>

#include <cstdlib>

CommandOutcome RunMeasure(const TemporaryFolder& folder, const std::string& arguments,
                          const std::string& launcher) {
    const std::string out = folder.File("stdout");
    const std::string err = folder.File("stderr");
    const std::string command = "cd '" + folder.Path().string() + "' && " + launcher +
                                KORVANE_MEASURE " " + arguments + " > " + out + " 2> " + err;
    const int status = std::system(command.c_str());
    return {WEXITSTATUS(status), ReadWholeFile(out), ReadWholeFile(err)};
}
