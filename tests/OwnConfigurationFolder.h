#pragma once

#include <string>

// Qt keeps the file dialog's last folder and history in the user's configuration folder
// ($XDG_CONFIG_HOME, else ~/.config). A test program that shows the dialog holds one of these
// before its application object: the configuration goes to a fresh folder of this process,
// removed with the object, never into $HOME.
class OwnConfigurationFolder {
  public:
    OwnConfigurationFolder();
    ~OwnConfigurationFolder();
    OwnConfigurationFolder(const OwnConfigurationFolder&) = delete;
    OwnConfigurationFolder& operator=(const OwnConfigurationFolder&) = delete;

  private:
    std::string path_;
};
