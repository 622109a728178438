#pragma once

// Makes a write beyond the file-size limit (ulimit -f) fail with EFBIG instead of killing the
// process with SIGXFSZ, so that the writer can cut back what it wrote and report the failure.
// Called first thing in main; children started later inherit the setting.
void IgnoreFileSizeSignal();

// Keeps memory freed by one mask for the next instead of handing it back to the system at every
// free: a picture's encoder frees a few hundred KiB of deflate state, and giving that back and
// faulting it in again for the next picture cost more than encoding it. Blocks of a megabyte
// and more (the planes and panes of a mask measured whole) still go straight back. For a
// program that handles many masks one after the other, called before its threads start.
void KeepFreedMemoryForReuse();
