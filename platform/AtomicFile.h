#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// When a written file reaches the disk before it replaces its target.
enum class FileSync {
    // fsync before the rename: even a power cut never leaves the target empty or cut. It costs a
    // wait for the disk per file (some 5-10 ms on a virtual disk).
    BeforeRename,
    // No wait per file: a failed write or close still leaves the old target, and a
    // FileSystemSync made before the first file waits for all of them once, after the last.
    // For the many pictures of a batch, which a re-run writes again.
    Later,
};

// A file written beside its target under a temporary name and renamed over the target only when
// every byte is written, synchronised as `sync` says and closed: a reader sees the old file or
// the whole new one, never a cut one. Any failure removes the temporary file and raises
// Exception with `Cannot write "PATH": REASON`, PATH the target and REASON the system's
// description.
class AtomicFile {
  public:
    explicit AtomicFile(std::string targetPath, FileSync sync = FileSync::BeforeRename);
    // Without Commit, the temporary file is removed and the target stays as it was.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void Write(const void* bytes, std::size_t count);
    void Write(std::string_view text) { Write(text.data(), text.size()); }
    // Flushes, synchronises, closes and renames over the target.
    void Commit();

    // Raises the exception every failure of this file raises, for writers that learn of a
    // failure in their own terms (an encoder's error code, say).
    [[noreturn]] void Fail(int error);

    const std::string& TargetPath() const { return targetPath_; }

  private:
    void Discard();

    std::string targetPath_;
    FileSync sync_;
    std::string temporaryPath_;
    int descriptor_ = -1;
};

// The whole text as the file at the path, written the same way.
void WriteFileAtomically(const std::string& path, std::string_view bytes,
                         FileSync sync = FileSync::BeforeRename);

// Waits, once, for the files written with FileSync::Later. Made before the first of them: the
// system reports a failed write-back only to a watcher that was there when it happened.
class FileSystemSync {
  public:
    // folder: where the files go. Raises Exception `Cannot write "FOLDER": REASON` when it
    // cannot be opened.
    explicit FileSystemSync(const std::string& folder);
    ~FileSystemSync();
    FileSystemSync(const FileSystemSync&) = delete;
    FileSystemSync& operator=(const FileSystemSync&) = delete;

    // Waits until every file written to the folder's file system is on the disk; raises
    // Exception `Cannot write "FOLDER": REASON` when one of them failed to get there.
    void Finish();

  private:
    std::string folder_;
    int descriptor_;
};

// The text every failed write of a file raises.
std::string CannotWriteText(const std::string& path, int error);
