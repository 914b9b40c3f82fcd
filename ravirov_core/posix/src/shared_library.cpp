/*
 * Loads a shared library at construction; after a failed load the handle is null and symbol()
 * answers null.
 */
#include "kalvor_posix/shared_library.h"

#include <dlfcn.h>

namespace posix {

SharedLibrary::SharedLibrary(const std::string& soname)
    : handle_(::dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL)) {}

void* SharedLibrary::symbol(const char* name) const {
    return handle_ != nullptr ? ::dlsym(handle_, name) : nullptr;
}

}  // namespace posix
