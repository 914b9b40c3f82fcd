#pragma once

#include <string>

// A shared library opened when a program first needs it. Linking it into a
// program that starts for every request (the bridge) would make every start
// load it and everything it depends on, which costs more than most requests do
// themselves. Once opened it stays for the life of the process, so nothing it
// registered outlives its code.
namespace posix {

class SharedLibrary {
  public:
    // Opens the library by its soname through the system's library search.
    explicit SharedLibrary(const std::string& soname);

    // Points `target` at the named function; false when the library or the
    // function is missing.
    template <typename FunctionPointer>
    bool bind(FunctionPointer& target, const char* name) const {
        target = reinterpret_cast<FunctionPointer>(symbol(name));
        return target != nullptr;
    }

  private:
    void* symbol(const char* name) const;

    void* handle_ = nullptr;
};

}  // namespace posix
