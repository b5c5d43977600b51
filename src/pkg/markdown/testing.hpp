#pragma once
// Test helper: md4c run on a copy of the text that ends where an unreadable page begins, so that
// a read past the end of the document (which the sanitizers cannot see in the system's library)
// stops the test at once instead of going unnoticed.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

#include "pkg/markdown/parser.hpp"

namespace skyherd::markdown::testing {

// A ParseFunction: md4c's md_parse over the text placed at the end of a readable mapping.
inline int ParseAtPageEnd(const MD_CHAR* text, MD_SIZE size, const MD_PARSER* parser, void* userdata) {
  ParseFunction parse = nullptr;
  if (Md4cParser(parse)) return -1;
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t readable = (size + page - 1) / page * page;
  void* map = ::mmap(nullptr, readable + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (map == MAP_FAILED) return -1;
  char* base = static_cast<char*>(map);
  int result = -1;
  if (::mprotect(base + readable, page, PROT_NONE) == 0) {
    char* copy = base + readable - size;
    if (size) std::memcpy(copy, text, size);
    result = parse(copy, size, parser, userdata);
  }
  ::munmap(map, readable + page);
  return result;
}

}  // namespace skyherd::markdown::testing
