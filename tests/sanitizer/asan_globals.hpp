#pragma once
// What asan_globals.cpp offers its tests.

namespace skyherd::sanitizer {

// The definition of `name` that comes after the program's own (the runtime's, which the
// registration filter hands on to); a missing one stops the program with a message that names
// it, as nothing could take the globals on.
void* NextDefinition(const char* name);

}  // namespace skyherd::sanitizer
