/*
 * Runs the measuring program through the shell inside a temporary folder, with its output sent to
 * two files there, and lists what the folder then holds, leaving those two files out so that just
 * the run's own results are compared.
 */
#include "CommandRunner.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

CommandOutcome RunMeasure(const TemporaryFolder& folder, const std::string& arguments,
                          const std::string& launcher) {
    const std::string out = folder.File("stdout");
    const std::string err = folder.File("stderr");
    const std::string command = "cd '" + folder.Path().string() + "' && " + launcher +
                                KORVANE_MEASURE " " + arguments + " > " + out + " 2> " + err;
    const int status = std::system(command.c_str());
    return {WEXITSTATUS(status), ReadWholeFile(out), ReadWholeFile(err)};
}

std::map<std::string, std::string> FolderContents(const TemporaryFolder& folder) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder.Path())) {
        const std::string name = fs::relative(entry.path(), folder.Path()).string();
        if (name == "stdout" || name == "stderr") continue;
        // The link test comes first: is_directory follows a link, so a link to a folder would
        // otherwise be recorded as a folder.
        files[name] = entry.is_symlink()     ? "-> " + fs::read_symlink(entry.path()).string()
                      : entry.is_directory() ? "folder"
                                             : ReadWholeFile(entry.path().string());
    }
    return files;
}
