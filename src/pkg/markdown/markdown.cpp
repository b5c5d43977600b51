#include "pkg/markdown/markdown.hpp"
#include "pkg/markdown/parser.hpp"

#include <md4c.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "platform/dl/dl.hpp"
#include "platform/fmt/printable.hpp"
#include "platform/term/console.hpp"

namespace skyherd::markdown {
namespace {

// SGR parameters of the styles.
constexpr std::string_view kHeading = "1;38;5;212";
constexpr std::string_view kEmphasis = "3";
constexpr std::string_view kStrong = "1";
constexpr std::string_view kStrike = "9";
constexpr std::string_view kUnderline = "4";
constexpr std::string_view kCode = "38;5;203";
constexpr std::string_view kLink = "4;38;5;117";
constexpr std::string_view kLinkTarget = "38;5;244";
constexpr std::string_view kCodeBlock = "38;5;250";
constexpr std::string_view kQuote = "38;5;244";

constexpr std::string_view kMargin = "  ";
constexpr std::string_view kBullet = "• ";
constexpr std::string_view kQuoteBar = "│ ";
constexpr std::string_view kRule = "--------";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Columns taken by UTF-8 text: one per code point.
size_t columns(std::string_view s) {
  return static_cast<size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void appendUTF8(std::string& out, std::uint32_t cp) {
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    out += kReplacement;
  } else if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// "&amp;", "&#233;", "&#xE9;" and the common named entities as text; others stay as written.
std::string decodeEntity(std::string_view e) {
  std::string out;
  if (e.size() > 3 && e[1] == '#') {
    bool hex = e[2] == 'x' || e[2] == 'X';
    std::string digits(e.substr(hex ? 3 : 2, e.size() - (hex ? 4 : 3)));
    unsigned long cp = std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10);
    appendUTF8(out, cp > 0x10FFFF ? 0 : static_cast<std::uint32_t>(cp));
    return out;
  }
  static constexpr std::pair<std::string_view, std::string_view> named[] = {
      {"&amp;", "&"},
      {"&lt;", "<"},
      {"&gt;", ">"},
      {"&quot;", "\""},
      {"&apos;", "'"},
      {"&nbsp;", "\xC2\xA0"},
      {"&copy;", "\xC2\xA9"},
      {"&reg;", "\xC2\xAE"},
      {"&trade;", "\xE2\x84\xA2"},
      {"&hellip;", "\xE2\x80\xA6"},
      {"&mdash;", "\xE2\x80\x94"},
      {"&ndash;", "\xE2\x80\x93"},
      {"&laquo;", "\xC2\xAB"},
      {"&raquo;", "\xC2\xBB"},
      {"&rarr;", "\xE2\x86\x92"},
      {"&larr;", "\xE2\x86\x90"},
  };
  for (const auto& [name, text] : named)
    if (e == name) return std::string(text);
  return std::string(e);
}

std::string attribute(const MD_ATTRIBUTE& a) { return a.text && a.size ? std::string(a.text, a.size) : std::string(); }

// A run of text in one style.
struct Segment {
  std::string text;
  std::string style;
};
using Word = std::vector<Segment>;

size_t columns(const Word& w) {
  size_t n = 0;
  for (const auto& s : w) n += columns(s.text);
  return n;
}

// The words of inline text, one list per line that a hard break starts.
std::vector<std::vector<Word>> splitWords(const std::vector<Segment>& segments) {
  std::vector<std::vector<Word>> lines(1);
  Word word;
  auto endWord = [&] {
    if (!word.empty()) lines.back().push_back(std::move(word));
    word.clear();
  };
  for (const auto& seg : segments) {
    for (char c : seg.text) {
      if (c == ' ' || c == '\t') {
        endWord();
      } else if (c == '\n') {
        endWord();
        lines.emplace_back();
      } else {
        if (word.empty() || word.back().style != seg.style) word.push_back({"", seg.style});
        word.back().text += c;
      }
    }
  }
  endWord();
  return lines;
}

// A block that holds other blocks and adds to the start of their lines.
struct Container {
  enum class Kind { Quote, List, Item };
  Kind kind;
  bool tight = false;        // list: items without blank lines between them
  bool ordered = false;      // list
  unsigned next = 1;         // ordered list: the number of the next item
  char delimiter = '.';      // ordered list
  std::string marker{};      // item: "• " or "3. "
  bool markerShown = false;  // item: the marker has been written
};

struct Link {
  std::string target;
  std::string text;  // the visible text, to leave out a target that repeats it
};

// A span entered and not left yet.
struct OpenSpan {
  MD_SPANTYPE type;
  std::string_view style;  // SGR parameters; empty: none
  bool isLink = false;     // a link or an image: its target follows its text
  Link link{};
};

// A block entered and not left yet.
struct OpenBlock {
  MD_BLOCKTYPE type;
  size_t spans = 0;  // the spans open when it was entered: those entered inside it end with it
};

// The parser's calls are not trusted to pair up: a leave of a block or span that is not open is
// ignored, one that skips others open inside it ends those first, and whatever is still open when
// the parser is done is ended by take().
class Renderer {
 public:
  explicit Renderer(const Options& opts) : opts_(opts) {}

  int enterBlock(MD_BLOCKTYPE type, void* detail);
  int leaveBlock(MD_BLOCKTYPE type);
  int enterSpan(MD_SPANTYPE type, void* detail);
  int leaveSpan(MD_SPANTYPE type);
  int text(MD_TEXTTYPE type, std::string_view s);

  std::string take();

 private:
  struct Prefix {
    std::string text;
    size_t width = 0;
  };

  std::string styled(std::string_view text, std::string_view style) const;
  void append(std::string_view text, std::string_view extraStyle = {});
  void endBlock(const OpenBlock& block);
  void endSpan(OpenSpan span);
  void endSpansFrom(size_t depth);
  Prefix prefix(bool first);
  void startBlock();
  void finishBlock();
  void flushInline();
  void flushVerbatim(bool code);
  void writeLine(Prefix p, const std::vector<Word>& words, size_t from, size_t to);
  bool inItem() const;
  bool inTightList() const;

  Options opts_;
  std::string out_;
  std::vector<Container> containers_;  // one per open quote, list and list item
  std::vector<OpenBlock> blocks_;
  std::vector<OpenSpan> spans_;
  size_t headings_ = 0;          // open headings: their text takes the heading style
  std::vector<Segment> inline_;  // text of the open leaf block
  bool verbatim_ = false;        // inside a code or HTML block
  std::string verbatimText_;
  bool separate_ = false;  // the next block is set apart by a blank line
};

// Every text of the document reaches the output through here, made printable: the styles' own
// sequences are the only controls written.
std::string Renderer::styled(std::string_view text, std::string_view style) const {
  std::string shown = fmt::Printable(text);
  if (!opts_.colour || style.empty()) return shown;
  return "\x1b[" + std::string(style) + "m" + shown + "\x1b[0m";
}

void Renderer::append(std::string_view text, std::string_view extraStyle) {
  if (verbatim_) {
    verbatimText_ += text;
    return;
  }
  std::string style;
  auto add = [&style](std::string_view s) {
    if (s.empty()) return;
    if (!style.empty()) style += ';';
    style += s;
  };
  if (headings_ > 0) add(kHeading);
  for (auto& span : spans_) {
    if (span.isLink) span.link.text += text;
    add(span.style);
  }
  add(extraStyle);
  if (inline_.empty() || inline_.back().style != style) inline_.push_back({"", style});
  inline_.back().text += text;
}

// The start of a line: the margin, quote bars, and for list items their marker on the first
// line and blanks of the same width on the others.
Renderer::Prefix Renderer::prefix(bool first) {
  Prefix p{std::string(kMargin), kMargin.size()};
  for (auto& c : containers_) {
    if (c.kind == Container::Kind::Quote) {
      p.text += styled(kQuoteBar, kQuote);
      p.width += columns(kQuoteBar);
    } else if (c.kind == Container::Kind::Item) {
      size_t w = columns(c.marker);
      p.text += first && !c.markerShown ? c.marker : std::string(w, ' ');
      p.width += w;
      if (first) c.markerShown = true;
    }
  }
  return p;
}

bool Renderer::inItem() const {
  return std::any_of(containers_.begin(), containers_.end(),
                     [](const Container& c) { return c.kind == Container::Kind::Item; });
}

bool Renderer::inTightList() const {
  for (auto it = containers_.rbegin(); it != containers_.rend(); ++it)
    if (it->kind == Container::Kind::List) return it->tight;
  return false;
}

void Renderer::startBlock() {
  if (separate_ && !out_.empty()) out_ += '\n';
}

void Renderer::finishBlock() { separate_ = !inTightList(); }

void Renderer::writeLine(Prefix p, const std::vector<Word>& words, size_t from, size_t to) {
  std::string line = std::move(p.text);
  for (size_t i = from; i < to; ++i) {
    if (i > from) line += ' ';
    for (const auto& seg : words[i]) line += styled(seg.text, seg.style);
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  out_ += line;
  out_ += '\n';
}

// Writes the inline text of the leaf block that ends, word-wrapped to the line width.
void Renderer::flushInline() {
  auto lines = splitWords(inline_);
  inline_.clear();
  bool hasWords = std::any_of(lines.begin(), lines.end(), [](const auto& l) { return !l.empty(); });
  bool markerDue = std::any_of(containers_.begin(), containers_.end(),
                               [](const Container& c) { return c.kind == Container::Kind::Item && !c.markerShown; });
  if (!hasWords && !markerDue) return;
  startBlock();
  bool first = true;
  for (const auto& words : lines) {
    size_t start = 0;
    do {
      Prefix p = prefix(first);
      first = false;
      size_t room = opts_.width > static_cast<int>(p.width) ? opts_.width - p.width : 1;
      size_t used = 0, end = start;
      while (end < words.size()) {
        size_t w = columns(words[end]) + (end > start ? 1 : 0);
        if (end > start && used + w > room) break;
        used += w;
        ++end;
      }
      writeLine(std::move(p), words, start, end);
      start = end;
    } while (start < words.size());
  }
  finishBlock();
}

// Writes a code block (indented, in its style) or an HTML block line by line, as it is.
void Renderer::flushVerbatim(bool code) {
  std::string text = std::move(verbatimText_);
  verbatimText_.clear();
  verbatim_ = false;
  if (!text.empty() && text.back() == '\n') text.pop_back();
  startBlock();
  bool first = true;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = std::min(text.find('\n', pos), text.size());
    std::string_view line(text.data() + pos, end - pos);
    out_ += prefix(first).text + (code ? "  " + styled(line, kCodeBlock) : styled(line, {})) + '\n';
    first = false;
    pos = end + 1;
  }
  finishBlock();
}

int Renderer::enterBlock(MD_BLOCKTYPE type, void* detail) {
  switch (type) {
    case MD_BLOCK_QUOTE:
      flushInline();
      containers_.push_back({Container::Kind::Quote});
      break;
    case MD_BLOCK_UL:
    case MD_BLOCK_OL: {
      flushInline();
      Container list{Container::Kind::List};
      if (type == MD_BLOCK_UL) {
        if (detail) list.tight = static_cast<MD_BLOCK_UL_DETAIL*>(detail)->is_tight;
      } else if (detail) {
        auto* d = static_cast<MD_BLOCK_OL_DETAIL*>(detail);
        list.tight = d->is_tight;
        list.ordered = true;
        list.next = d->start;
        list.delimiter = d->mark_delimiter == ')' ? ')' : '.';  // written as it is: no other character
      } else {
        list.ordered = true;
      }
      if (!inItem()) separate_ = true;
      containers_.push_back(list);
      break;
    }
    case MD_BLOCK_LI: {
      // An item outside a list is shown with a bullet.
      Container* list =
          !containers_.empty() && containers_.back().kind == Container::Kind::List ? &containers_.back() : nullptr;
      Container item{Container::Kind::Item};
      item.marker = list && list->ordered ? std::to_string(list->next++) + list->delimiter + " " : std::string(kBullet);
      auto* d = static_cast<MD_BLOCK_LI_DETAIL*>(detail);
      if (d && d->is_task) item.marker += d->task_mark == ' ' ? "[ ] " : "[x] ";
      containers_.push_back(item);
      break;
    }
    case MD_BLOCK_H: {
      unsigned level = detail ? static_cast<MD_BLOCK_H_DETAIL*>(detail)->level : 1;
      ++headings_;
      append(std::string(std::clamp(level, 1u, 6u), '#') + " ");
      break;
    }
    case MD_BLOCK_CODE:
    case MD_BLOCK_HTML:
      flushInline();
      verbatim_ = true;
      break;
    case MD_BLOCK_HR:
      flushInline();
      startBlock();
      out_ += prefix(true).text + styled(kRule, kQuote) + '\n';
      finishBlock();
      break;
    default:
      break;
  }
  blocks_.push_back({type, spans_.size()});
  return 0;
}

// Ends the innermost open block of the type, and first the blocks open inside it.
int Renderer::leaveBlock(MD_BLOCKTYPE type) {
  auto open = std::find_if(blocks_.rbegin(), blocks_.rend(), [type](const OpenBlock& b) { return b.type == type; });
  if (open == blocks_.rend()) return 0;
  size_t depth = static_cast<size_t>(blocks_.rend() - open) - 1;
  while (blocks_.size() > depth) {
    OpenBlock block = blocks_.back();
    blocks_.pop_back();
    endBlock(block);
  }
  return 0;
}

void Renderer::endBlock(const OpenBlock& block) {
  endSpansFrom(block.spans);
  auto popContainer = [this] {
    if (!containers_.empty()) containers_.pop_back();
  };
  switch (block.type) {
    case MD_BLOCK_QUOTE:
      flushInline();
      popContainer();
      separate_ = true;
      break;
    case MD_BLOCK_UL:
    case MD_BLOCK_OL:
      popContainer();
      if (!inItem()) separate_ = true;
      break;
    case MD_BLOCK_LI:
      flushInline();
      popContainer();
      break;
    case MD_BLOCK_H:
      if (headings_ > 0) --headings_;
      flushInline();
      separate_ = true;
      break;
    case MD_BLOCK_CODE:
      flushVerbatim(true);
      break;
    case MD_BLOCK_HTML:
      flushVerbatim(false);
      break;
    case MD_BLOCK_P:
      flushInline();
      break;
    default:
      break;
  }
}

int Renderer::enterSpan(MD_SPANTYPE type, void* detail) {
  OpenSpan span{type, {}};
  switch (type) {
    case MD_SPAN_EM:
      span.style = kEmphasis;
      break;
    case MD_SPAN_STRONG:
      span.style = kStrong;
      break;
    case MD_SPAN_DEL:
      span.style = kStrike;
      break;
    case MD_SPAN_U:
      span.style = kUnderline;
      break;
    case MD_SPAN_CODE:
      span.style = kCode;
      break;
    case MD_SPAN_A:
      span.style = kLink;
      span.isLink = true;
      if (detail) span.link.target = attribute(static_cast<MD_SPAN_A_DETAIL*>(detail)->href);
      break;
    case MD_SPAN_IMG:
      span.style = kLink;
      span.isLink = true;
      if (detail) span.link.target = attribute(static_cast<MD_SPAN_IMG_DETAIL*>(detail)->src);
      break;
    default:
      break;
  }
  spans_.push_back(std::move(span));
  return 0;
}

// Ends the innermost open span of the type, and first the spans open inside it.
int Renderer::leaveSpan(MD_SPANTYPE type) {
  auto open = std::find_if(spans_.rbegin(), spans_.rend(), [type](const OpenSpan& s) { return s.type == type; });
  if (open == spans_.rend()) return 0;
  endSpansFrom(static_cast<size_t>(spans_.rend() - open) - 1);
  return 0;
}

void Renderer::endSpansFrom(size_t depth) {
  while (spans_.size() > depth) {
    OpenSpan span = std::move(spans_.back());
    spans_.pop_back();
    endSpan(std::move(span));
  }
}

// A link or image ends with its target, unless its text already shows it.
void Renderer::endSpan(OpenSpan span) {
  if (!span.isLink) return;
  std::string_view target = span.link.target;
  if (target.starts_with("mailto:")) target.remove_prefix(7);
  if (!target.empty() && target != span.link.text) append(" (" + span.link.target + ")", kLinkTarget);
}

// The text rendered, once everything still open has ended.
std::string Renderer::take() {
  while (!blocks_.empty()) {
    OpenBlock block = blocks_.back();
    blocks_.pop_back();
    endBlock(block);
  }
  endSpansFrom(0);
  flushInline();
  return std::move(out_);
}

int Renderer::text(MD_TEXTTYPE type, std::string_view s) {
  switch (type) {
    case MD_TEXT_NULLCHAR:
      append(kReplacement);
      break;
    case MD_TEXT_BR:
      append("\n");
      break;
    case MD_TEXT_SOFTBR:
      append(" ");
      break;
    case MD_TEXT_ENTITY:
      append(decodeEntity(s));
      break;
    default:
      append(s);
      break;
  }
  return 0;
}

// md4c is opened on the first rendering instead of at start-up, once per process.
struct Md4cApi {
  decltype(&::md_parse) parse;
};

// A callback of the parser, which is C: an exception (memory running out) must not cross it, and
// stops the parsing instead.
template <class F>
int guarded(F&& f) noexcept {
  try {
    return f();
  } catch (...) {
    return -1;
  }
}

bool resolveParser(void* lib, Md4cApi& api) { return dl::Resolve(lib, "md_parse", api.parse); }

errors::Error openMd4c(Md4cApi& api) { return dl::Open("libmd4c.so.0", "libmd4c", resolveParser, api); }

}  // namespace

bool ColourAllowed() {
  if (term::NoColor()) return false;
  const char* name = std::getenv("TERM");
  return name && *name && std::string_view(name) != "dumb";
}

errors::Error Render(std::string_view text, std::string& out) {
  return RenderWith(text, Options{ColourAllowed(), 200}, out);
}

errors::Error Md4cParser(ParseFunction& parse) {
  const Md4cApi* md4c = nullptr;
  if (auto err = dl::LoadOnce<Md4cApi, openMd4c>(md4c)) return err;
  parse = md4c->parse;
  return {};
}

errors::Error RenderWith(std::string_view text, const Options& opts, std::string& out) {
  ParseFunction parse = nullptr;
  if (auto err = Md4cParser(parse)) return err;
  return RenderWithParser(text, opts, parse, out);
}

errors::Error RenderWithParser(std::string_view text, const Options& opts, ParseFunction parse, std::string& out) {
  // md4c 0.4.8 reads past the end of a document that ends inside some inline constructs (an
  // unclosed link target such as "![a](http*:/*"), and what it finds there can become the size of
  // a text it hands over. The parser is given the text ending in a line feed, which means nothing
  // more in Markdown and ends such a scan within the document.
  std::string ended;
  if (!text.ends_with('\n')) {
    ended.reserve(text.size() + 1);
    ended.append(text).push_back('\n');
    text = ended;
  }
  if (text.size() > std::numeric_limits<MD_SIZE>::max()) return errors::New("markdown text too large to render");
  Renderer r(opts);
  MD_PARSER parser{};
  parser.flags =
      MD_FLAG_STRIKETHROUGH | MD_FLAG_TASKLISTS | MD_FLAG_PERMISSIVEURLAUTOLINKS | MD_FLAG_PERMISSIVEWWWAUTOLINKS;
  parser.enter_block = [](MD_BLOCKTYPE t, void* d, void* u) {
    return guarded([&] { return static_cast<Renderer*>(u)->enterBlock(t, d); });
  };
  parser.leave_block = [](MD_BLOCKTYPE t, void*, void* u) {
    return guarded([&] { return static_cast<Renderer*>(u)->leaveBlock(t); });
  };
  parser.enter_span = [](MD_SPANTYPE t, void* d, void* u) {
    return guarded([&] { return static_cast<Renderer*>(u)->enterSpan(t, d); });
  };
  parser.leave_span = [](MD_SPANTYPE t, void*, void* u) {
    return guarded([&] { return static_cast<Renderer*>(u)->leaveSpan(t); });
  };
  parser.text = [](MD_TEXTTYPE t, const MD_CHAR* s, MD_SIZE n, void* u) {
    return guarded(
        [&] { return static_cast<Renderer*>(u)->text(t, s && n ? std::string_view(s, n) : std::string_view()); });
  };
  if (parse(text.data(), static_cast<MD_SIZE>(text.size()), &parser, &r) != 0)
    return errors::New("cannot render markdown text");
  out = r.take();
  return {};
}

}  // namespace skyherd::markdown
