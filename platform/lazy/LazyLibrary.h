#pragma once

#include <mutex>
#include <string>

// A shared library opened the first time one of its functions is called rather than when the
// program starts. The decoders' libraries and theirs (compression, encryption, image codecs)
// cost a program that never meets a PNG, TIFF, JPEG or ZIP file more to load than a batch of
// a thousand small BMP masks costs to measure; loaded on first use, only the files that need
// them pay. The functions the program calls are defined in this folder, each forwarding to the
// library's own, so the code that uses a library is written as if it were linked as usual.
class LazyLibrary {
  public:
    // The library's file name as the dynamic loader finds it (its SONAME).
    explicit constexpr LazyLibrary(const char* soname) : soname_(soname) {}
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // The address of the named function; raises std::runtime_error naming the library when it
    // cannot be loaded or lacks the function (an installation without the library's package).
    void* Function(const char* name);

  private:
    const char* soname_;
    std::once_flag opened_;
    void* handle_ = nullptr;
    std::string openError_;
};

// The library's function of the same name as `function` and of its type, looked up once per
// place it is called from: KORVANE_LAZY(library, TIFFClose)(file).
#define KORVANE_LAZY(library, function)                                           \
    ([]() {                                                                       \
        static const auto address =                                               \
            reinterpret_cast<decltype(&function)>((library).Function(#function)); \
        return address;                                                           \
    }())
