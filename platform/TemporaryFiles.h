#pragma once

#include <cstddef>
#include <string>

// The temporary files this process is writing at the moment, kept so that a process told to
// stop (SIGINT, SIGTERM) can remove them. A file is made, renamed and removed under one lock,
// so that none is made after the last sweep and none is left behind.

// Opens a new file at the path (O_EXCL: never an existing one) for writing, noted as temporary;
// the descriptor, or -1 with errno set. After RemoveEveryTemporaryFile, always -1 with EINTR.
int CreateTemporaryFile(const std::string& path, int mode);
// Renames a noted temporary file over the target; 0, or -1 with errno set. It is no longer
// temporary either way: a failed rename leaves it to RemoveTemporaryFile.
int RenameTemporaryFile(const std::string& path, const std::string& target);
// Removes a noted temporary file.
void RemoveTemporaryFile(const std::string& path);

// Removes every noted temporary file and keeps any more from being made, for a process that
// is about to end; how many were removed.
std::size_t RemoveEveryTemporaryFile();
