#pragma once

// Makes a write beyond the file-size limit (ulimit -f) fail with EFBIG instead of killing the
// process with SIGXFSZ, so that the writer can cut back what it wrote and report the failure.
// Called first thing in main; children started later inherit the setting.
void IgnoreFileSizeSignal();
