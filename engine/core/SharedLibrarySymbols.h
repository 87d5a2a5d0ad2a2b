#pragma once
#include <dlfcn.h>

#include <string>

namespace engine {

/// Looks `name` up in a library opened with dlopen and stores it in `slot`, a function pointer
/// of the symbol's type. A missing symbol leaves `slot` null and is added to `missing`, a
/// comma-separated list for the caller's error text.
template <typename Fn>
bool ResolveSymbol(void* library, const char* name, Fn& slot, std::string& missing) {
    slot = reinterpret_cast<Fn>(dlsym(library, name));
    if (!slot) {
        if (!missing.empty()) missing += ", ";
        missing += name;
    }
    return slot != nullptr;
}

}  // namespace engine
