/*
 * Makes a unique folder and points XDG_CONFIG_HOME at it; destruction deletes the folder but
 * leaves the variable set.
 */
#include "OwnConfigurationFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

OwnConfigurationFolder::OwnConfigurationFolder() {
    const char* temporary = std::getenv("TMPDIR");
    path_ =
        std::string(temporary && *temporary ? temporary : "/tmp") + "/korvane-test-config-XXXXXX";
    // mkdtemp replaces the X's inside path_ itself, giving the real name.
    if (!::mkdtemp(path_.data())) throw std::runtime_error("no temporary folder for Qt's settings");
    ::setenv("XDG_CONFIG_HOME", path_.c_str(), 1);
}

OwnConfigurationFolder::~OwnConfigurationFolder() {
    // A failed removal must not throw from a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}
