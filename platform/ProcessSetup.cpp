#include "ProcessSetup.h"

#include <csignal>

void IgnoreFileSizeSignal() {
    // The default action of SIGXFSZ ends the process between two writes of one line, leaving
    // a half line that nothing can remove; ignored, the write returns EFBIG instead.
    std::signal(SIGXFSZ, SIG_IGN);
}
