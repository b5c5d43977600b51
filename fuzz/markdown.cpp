// The release-notes renderer: any bytes, with colour on and off and at a few widths, give text and
// never an error, whatever calls the parser makes. The bytes are rendered twice: as Markdown by
// md4c (the system's library, as the program opens it, run on a copy that ends where an unreadable
// page begins, so that a read past the end faults although md4c carries no sanitizer), and as a
// list of parser calls made by a parser of this target, which pairs nothing up and may leave out
// details. The text is UTF-8 and
// steers no terminal: without colour it holds no control but line feeds and tabs, with colour only
// the styles' own sequences ("\x1b[" parameters "m").
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pkg/markdown/markdown.hpp"
#include "pkg/markdown/parser.hpp"
#include "pkg/markdown/testing.hpp"
#include "platform/utf8/utf8.hpp"

namespace {

bool isParameter(char c) { return (c >= '0' && c <= '9') || c == ';'; }

void check(const std::string& out, bool colour) {
  if (!skyherd::utf8::isValidUtf8(out)) std::abort();
  for (std::size_t i = 0; i < out.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(out[i]);
    if (c == '\n' || c == '\t' || (c >= 0x20 && c != 0x7f)) continue;
    if (c != 0x1b || !colour || i + 1 >= out.size() || out[i + 1] != '[') std::abort();
    i += 2;
    while (i < out.size() && isParameter(out[i])) ++i;
    if (i >= out.size() || out[i] != 'm') std::abort();
  }
}

// The calls that the bytes list. Each call is a byte, its low three bits the kind: 0 and 1 enter
// and leave a block, 2 and 3 a span, the others text; its high bits the type. A block or span
// entered takes its detail from the next byte (0xff: none) and, for a link or image, its target
// from the bytes after it; text takes as many of the next bytes as the one after the call says.
int listedCalls(const MD_CHAR* text, MD_SIZE size, const MD_PARSER* p, void* u) {
  MD_SIZE i = 0;
  auto next = [&]() -> unsigned char { return i < size ? static_cast<unsigned char>(text[i++]) : 0; };
  auto piece = [&](MD_SIZE n) {
    n = std::min<MD_SIZE>(n, size - i);
    std::string_view s(text + i, n);
    i += n;
    return s;
  };
  while (i < size) {
    const unsigned char call = next();
    const unsigned kind = call & 7, type = call >> 3;
    if (kind == 0 || kind == 1) {
      const auto block = static_cast<MD_BLOCKTYPE>(type % (MD_BLOCK_TD + 1));
      if (kind == 1) {
        p->leave_block(block, nullptr, u);
        continue;
      }
      const unsigned char d = next();
      MD_BLOCK_UL_DETAIL ul{d & 1, '-'};
      MD_BLOCK_OL_DETAIL ol{d, d & 1, static_cast<MD_CHAR>(d)};
      MD_BLOCK_LI_DETAIL li{d & 1, static_cast<MD_CHAR>(d), 0};
      MD_BLOCK_H_DETAIL h{d};
      void* detail = block == MD_BLOCK_UL   ? static_cast<void*>(&ul)
                     : block == MD_BLOCK_OL ? static_cast<void*>(&ol)
                     : block == MD_BLOCK_LI ? static_cast<void*>(&li)
                     : block == MD_BLOCK_H  ? static_cast<void*>(&h)
                                            : nullptr;
      p->enter_block(block, d == 0xff ? nullptr : detail, u);
    } else if (kind == 2 || kind == 3) {
      const auto span = static_cast<MD_SPANTYPE>(type % (MD_SPAN_U + 1));
      if (kind == 3) {
        p->leave_span(span, nullptr, u);
        continue;
      }
      const unsigned char d = next();
      std::string_view target = piece(d & 15);
      MD_ATTRIBUTE attr{target.data(), static_cast<MD_SIZE>(target.size()), nullptr, nullptr};
      MD_SPAN_A_DETAIL a{attr, {}};
      MD_SPAN_IMG_DETAIL img{attr, {}};
      void* detail = span == MD_SPAN_A     ? static_cast<void*>(&a)
                     : span == MD_SPAN_IMG ? static_cast<void*>(&img)
                                           : nullptr;
      p->enter_span(span, d == 0xff ? nullptr : detail, u);
    } else {
      std::string_view s = piece(next() & 31);
      p->text(static_cast<MD_TEXTTYPE>(type % (MD_TEXT_LATEXMATH + 1)), s.data(), static_cast<MD_SIZE>(s.size()), u);
    }
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (bool colour : {false, true}) {
    for (int width : {0, 12, 80, 200}) {
      const skyherd::markdown::Options opts{colour, width};
      std::string out;
      if (skyherd::markdown::RenderWithParser(text, opts, skyherd::markdown::testing::ParseAtPageEnd, out))
        std::abort();
      check(out, colour);
      if (skyherd::markdown::RenderWithParser(text, opts, listedCalls, out)) std::abort();
      check(out, colour);
    }
  }
  return 0;
}
