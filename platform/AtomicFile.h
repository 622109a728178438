#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A file written beside its target under a temporary name and renamed over the target only when
// every byte is written, flushed to the disk and closed: a reader sees the old file or the whole
// new one, never a cut one. Any failure removes the temporary file and raises Exception with
// `Cannot write "PATH": REASON`, PATH the target and REASON the system's description.
class AtomicFile {
  public:
    explicit AtomicFile(std::string targetPath);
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
    std::string temporaryPath_;
    int descriptor_ = -1;
};

// The whole text as the file at the path, written the same way.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

// The text every failed write of a file raises.
std::string CannotWriteText(const std::string& path, int error);
