#include "LazyLibrary.h"

#include <dlfcn.h>

#include <stdexcept>

void* LazyLibrary::Function(const char* name) {
    std::call_once(opened_, [this] {
        // RTLD_LOCAL keeps the library's symbols out of other libraries' way, as linking would.
        handle_ = ::dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            const char* reason = ::dlerror();
            openError_ = std::string("cannot load ") + soname_ + ": " + (reason ? reason : "");
        }
    });
    if (!handle_) throw std::runtime_error(openError_);
    void* address = ::dlsym(handle_, name);
    if (!address) throw std::runtime_error(std::string(soname_) + " has no function " + name);
    return address;
}
