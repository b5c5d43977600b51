// Linked into every program of the sanitizer build, and only there.
//
// GCC gives each check of -fsanitize=undefined a record of its own (where the check is and the
// types it names), and under -fsanitize=address it guards every one of those records as a global
// with a red zone: hundreds of thousands of records in these programs, which the AddressSanitizer
// runtime would register one by one at every start, writing the shadow of each. Nothing but the
// UndefinedBehaviorSanitizer runtime ever reads a record, and no program code can name one, so
// the guard finds nothing; it only made every start of a test program slow.
//
// This file stands in front of the runtime's registration: it hands on the program's own globals
// (variables and string literals, guarded as before) and leaves the check records out.
#include <dlfcn.h>

#include <cstddef>
#include <cstdint>

namespace {

// One global as the compiler describes it to the runtime (the layout of this runtime version).
struct Global {
  std::uintptr_t begin;
  std::uintptr_t size;
  std::uintptr_t sizeWithRedzone;
  const char* name;
  const char* moduleName;
  std::uintptr_t hasDynamicInit;
  void* location;
  std::uintptr_t odrIndicator;
};

using Registration = void (*)(Global*, std::uintptr_t);

// The program's own variables carry their place in the source; the compiler's own globals (string
// literals and the check records) carry none. Of those, the check records are the ones in the
// writable data: string literals are read-only. Telling them apart by address spares reading a
// million names at every start; the few the compiler puts elsewhere are told by name, the
// compiler calling them "*.Lubsan_data<n>" and "*.Lubsan_type<n>".
extern "C" char __data_start[], _edata[];

bool IsCheckRecord(const Global& global) {
  if (global.location != nullptr || global.name == nullptr) return false;
  const auto begin = global.begin;
  if (begin >= reinterpret_cast<std::uintptr_t>(__data_start) &&
      begin < reinterpret_cast<std::uintptr_t>(_edata)) {
    return true;
  }
  // Compared by hand: the runtime intercepts (and so checks) every call of strncmp.
  static constexpr char kPrefix[] = "*.Lubsan_";
  for (std::size_t i = 0; i + 1 < sizeof kPrefix; ++i) {
    if (global.name[i] != kPrefix[i]) return false;
  }
  return true;
}

// Moves the globals to keep to the front of the module's table and returns how many there are.
// The table is the module's own, passed again at unregistration, which is why the count is kept.
std::uintptr_t KeepOwnGlobals(Global* globals, std::uintptr_t count) {
  std::uintptr_t kept = 0;
  for (std::uintptr_t i = 0; i < count; ++i) {
    if (IsCheckRecord(globals[i])) continue;
    if (kept != i) globals[kept] = globals[i];
    ++kept;
  }
  return kept;
}

// The counts kept per module table, for unregistration; a few hundred modules at most. A module
// past the capacity is handed on whole, as without this file.
struct Module {
  const Global* table;
  std::uintptr_t count;
  std::uintptr_t kept;
};
constexpr std::size_t kModuleCapacity = 8192;
Module modules[kModuleCapacity];
std::size_t moduleCount = 0;

Registration Next(const char* name) {
  return reinterpret_cast<Registration>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void __asan_register_globals(Global* globals,
                                                                   std::uintptr_t count) {
  static const Registration next = Next("__asan_register_globals");
  if (moduleCount == kModuleCapacity) return next(globals, count);
  const std::uintptr_t kept = KeepOwnGlobals(globals, count);
  modules[moduleCount++] = Module{globals, count, kept};
  next(globals, kept);
}

__attribute__((visibility("default"))) void __asan_unregister_globals(Global* globals,
                                                                     std::uintptr_t count) {
  static const Registration next = Next("__asan_unregister_globals");
  for (std::size_t i = 0; i < moduleCount; ++i) {
    if (modules[i].table == globals && modules[i].count == count) return next(globals, modules[i].kept);
  }
  next(globals, count);
}

}  // extern "C"
