#pragma once
// Shared libraries opened on first use: resolving their functions into a table and the error
// that names what could not be loaded.
#include <dlfcn.h>

#include <string>
#include <string_view>

#include "platform/errors/error.hpp"

namespace skyherd::dl {

// Resolves the function `name` of the opened library into `fn`; false when it is missing.
template <class F>
bool Resolve(void* lib, const char* name, F& fn) {
  fn = reinterpret_cast<F>(dlsym(lib, name));
  return fn != nullptr;
}

// "cannot load <what>: <reason>", the reason being the last dlopen or dlsym failure.
inline errors::Error LoadError(std::string_view what) {
  const char* why = dlerror();
  return errors::New("cannot load " + std::string(what) + ": " + (why ? why : "unknown reason"));
}

}  // namespace skyherd::dl
