/*
 * Makes a log name from a path: folder off, length cut, then control bytes masked.
 */
#include "ImageName.h"

#include "FileSystem.h"
#include "Limits.h"

namespace {

bool IsUtf8Continuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace

std::string ImageNameOf(const std::string& path) {
    std::string name = ExtractFileName(path);
    if (name.size() > kLogSlotBytes) {
        // name[cut] is the first byte dropped: a two-byte character at bytes 29 and 30 moves the
        // cut from 30 to 29 and goes whole.
        std::size_t cut = kLogSlotBytes;
        while (cut > 0 && IsUtf8Continuation(name[cut])) --cut;
        name.resize(cut);
    }
    for (char& c : name) {
        if (static_cast<unsigned char>(c) < 32) c = '?';
    }
    return name;
}
