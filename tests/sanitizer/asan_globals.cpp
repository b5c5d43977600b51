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
// (variables and string literals, guarded as before) and leaves the check records out. It works
// with the shared runtime of the interface version below only, and refuses anything else: a
// runtime of another version fails the link, and one it cannot find after the program (one
// linked into the program itself) stops the program at its start with a message.
#include <dlfcn.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "asan_globals.hpp"

// The check of the runtime's interface version that every instrumented module calls at its start
// (it does nothing). The runtime defines the one of its own version only, so calling it ties
// this file to a runtime of version 8, whose descriptor of a global is the one below: with a
// runtime of another version it is undefined and the link fails, naming it.
extern "C" void __asan_version_mismatch_check_v8();

namespace {

// One global as the compiler describes it to the runtime (interface version 8).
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

void say(const char* text) {
  if (write(STDERR_FILENO, text, std::strlen(text)) < 0) return;
}

Registration Next(const char* name) {
  __asan_version_mismatch_check_v8();  // the version of the layout read here (see above)
  return reinterpret_cast<Registration>(skyherd::sanitizer::NextDefinition(name));
}

}  // namespace

namespace skyherd::sanitizer {

void* NextDefinition(const char* name) {
  if (void* next = dlsym(RTLD_NEXT, name)) return next;
  say("asan_globals: ");
  say(name);
  say(" not found after the program's own: this registration filter needs the shared "
      "AddressSanitizer runtime\n");
  std::abort();
}

}  // namespace skyherd::sanitizer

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
