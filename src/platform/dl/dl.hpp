#pragma once
// Shared libraries opened on first use: their functions resolved into a table, handed out only
// once the table is complete, and the error that names what could not be loaded.
#include <dlfcn.h>

#include <mutex>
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

// Opens the shared library `file` and fills a table of its functions with `resolveAll` (a
// Resolve for each member). Only a complete table reaches `api`: when the library cannot be
// opened or lacks a function, it is closed again, `api` is left as it was and the error is
// "cannot load <what>: <reason>". A library opened here stays open for the life of the process.
template <class Api>
errors::Error Open(const char* file, std::string_view what, bool (*resolveAll)(void*, Api&), Api& api) {
  void* lib = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!lib) return LoadError(what);
  Api table{};
  if (!resolveAll(lib, table)) {
    auto err = LoadError(what);
    dlclose(lib);
    return err;
  }
  api = table;
  return {};
}

// The table that `load` fills, loaded once per process and safe from any thread: the first call
// runs `load`, and every call gives its result. On success `api` points at the table; on failure
// it is null, whatever `load` had filled in before failing, and the error is returned.
template <class Api, errors::Error (*load)(Api&)>
errors::Error LoadOnce(const Api*& api) {
  static std::once_flag once;
  static Api table{};
  static errors::Error result;
  std::call_once(once, [] {
    Api loaded{};
    result = load(loaded);
    if (!result) table = loaded;
  });
  api = result ? nullptr : &table;
  return result;
}

}  // namespace skyherd::dl
