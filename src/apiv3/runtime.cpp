// The one encoder, decoder and converter of every wire model: it walks the visit lists that the
// generated sources describe their records with.
#include <nlohmann/json.hpp>

#include <cctype>
#include <cstring>

#include "apiv3/runtime_codec.hpp"

#include <functional>

#include <map>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include "platform/json/parse.hpp"
#include "platform/json/reader.hpp"
#include "platform/parallel/parallel.hpp"

namespace skyherd::apiv3 {

// ---- Encoding ----

void writeElement(const Codec& c, const void* p, value::Sink& w) {
  if (c.fill(p) == Fill::Set)
    c.write(p, w);
  else
    w.null();
}

value::Value elementToValue(const Codec& c, const void* p) {
  return c.fill(p) == Fill::Set ? c.toValue(p) : value::Value();
}

namespace {

// The fields of a record in the order of a sink that sorts its keys, made once per record and
// order.
const std::vector<std::uint16_t>& sortedFields(const RecordInfo& r, value::Sink::KeyLess less) {
  // One table per thread: listings write their elements on several threads at once.
  thread_local std::map<std::pair<const RecordInfo*, value::Sink::KeyLess>, std::vector<std::uint16_t>> orders;
  auto [it, added] = orders.try_emplace({&r, less});
  if (added) {
    it->second.resize(r.count);
    for (std::size_t i = 0; i < r.count; ++i) it->second[i] = static_cast<std::uint16_t>(i);
    std::stable_sort(it->second.begin(), it->second.end(),
                     [&r, less](std::uint16_t a, std::uint16_t b) { return less(r.fields[a].key, r.fields[b].key); });
  }
  return it->second;
}

}  // namespace

namespace {

// The fields of a record in the sink's key order; `writeField`, when given, writes the field at
// `field` in place of its value.
void writeFields(const RecordInfo& r, const void* obj, const void* field,
                 const std::function<void(value::Sink&)>* writeField, value::Sink& w) {
  w.beginObject();
  void* rec = const_cast<void*>(obj);
  const auto less = w.keyOrder();
  const std::vector<std::uint16_t>* order = less ? &sortedFields(r, less) : nullptr;
  for (std::size_t n = 0; n < r.count; ++n) {
    const FieldInfo& f = r.fields[order ? (*order)[n] : n];
    const void* p = f.at(rec);
    if (writeField && p == field) {
      w.key(f.key);
      (*writeField)(w);
      continue;
    }
    Fill fill = f.codec->fill(p);
    if (fill == Fill::Unset && f.presence != Presence::Required) continue;
    w.key(f.key);
    if (fill == Fill::Set)
      f.codec->write(p, w);
    else
      w.null();
  }
  w.endObject();
}

}  // namespace

void writeRecord(const RecordInfo& r, const void* obj, value::Sink& w) { writeFields(r, obj, nullptr, nullptr, w); }

void writeRecordWith(const RecordInfo& r, const void* obj, const void* field,
                     const std::function<void(value::Sink&)>& writeField, value::Sink& w) {
  writeFields(r, obj, field, &writeField, w);
}

value::Value recordToValue(const RecordInfo& r, const void* obj) {
  value::Record rec{std::string(r.name), {}};
  rec.fields.reserve(r.count);
  void* o = const_cast<void*>(obj);
  for (std::size_t i = 0; i < r.count; ++i) {
    const FieldInfo& f = r.fields[i];
    const void* p = f.at(o);
    Fill fill = f.codec->fill(p);
    value::Field field{std::string(f.name), std::string(f.key), std::nullopt, false, {}};
    if (fill == Fill::Set)
      field.value = f.codec->toValue(p);
    else
      field.omitted = fill == Fill::Unset && f.presence != Presence::Required;
    rec.fields.push_back(std::move(field));
  }
  return rec;
}

errors::Error encodeWith(const Codec& c, const void* p, const json::WriterOptions& opts, std::string& out) {
  out.clear();
  json::Writer w(out, opts);
  writeElement(c, p, w);
  if (w.failed()) {
    out.clear();
    return errors::New("json: unsupported value: a number that is not finite");
  }
  return {};
}

std::string stringWith(const Codec& c, const void* p) {
  std::string out;
  if (encodeWith(c, p, json::WriterOptions{"\t", true}, out)) return {};
  return out;
}

// ---- Scalar and generic codecs ----

namespace {

template <class T>
const T& as(const void* p) {
  return *static_cast<const T*>(p);
}
template <class T>
T& as(void* p) {
  return *static_cast<T*>(p);
}

// How a scalar field holds its value: T itself (always set), or std::optional<T> (unset when
// empty, emptied by a null).
template <class H>
struct Held {
  using Type = H;
  static Fill fill(const void*) { return Fill::Set; }
  static const H& get(const void* p) { return as<H>(p); }
  static H& set(void* p) { return as<H>(p); }
  static void reset(void*) {}
};
template <class T>
struct Held<std::optional<T>> {
  using Type = T;
  static Fill fill(const void* p) { return as<std::optional<T>>(p) ? Fill::Set : Fill::Unset; }
  static const T& get(const void* p) { return *as<std::optional<T>>(p); }
  static T& set(void* p) { return as<std::optional<T>>(p).emplace(); }
  static void reset(void* p) { as<std::optional<T>>(p).reset(); }
};

void writeScalar(const std::string& s, value::Sink& w) { w.string(s); }
void writeScalar(double d, value::Sink& w) { w.number(d); }
void writeScalar(bool b, value::Sink& w) { w.boolean(b); }

// A string, number or boolean field: it takes JSON values of its own type only.
template <class H>
Codec scalarCodec() {
  using T = typename Held<H>::Type;
  Codec c = codec::containerBase(std::is_same_v<T, std::string> ? "string"
                                 : std::is_same_v<T, double>    ? "number"
                                                                : "boolean");
  c.fill = Held<H>::fill;
  c.write = [](const void* p, value::Sink& w) { writeScalar(Held<H>::get(p), w); };
  c.toValue = [](const void* p) { return value::Value(Held<H>::get(p)); };
  c.null = Held<H>::reset;
  if constexpr (std::is_same_v<T, std::string>)
    c.string = [](void* p, std::string_view s) { return Held<H>::set(p).assign(s), true; };
  if constexpr (std::is_same_v<T, double>) c.number = [](void* p, double d) { return Held<H>::set(p) = d, true; };
  if constexpr (std::is_same_v<T, bool>) c.boolean = [](void* p, bool b) { return Held<H>::set(p) = b, true; };
  return c;
}

}  // namespace

#define SKYHERD_APIV3_SCALAR_CODEC(T)       \
  const Codec& CodecFor<T>::get() {         \
    static const Codec c = scalarCodec<T>(); \
    return c;                               \
  }
SKYHERD_APIV3_SCALAR_CODEC(std::string)
SKYHERD_APIV3_SCALAR_CODEC(double)
SKYHERD_APIV3_SCALAR_CODEC(bool)
SKYHERD_APIV3_SCALAR_CODEC(std::optional<std::string>)
SKYHERD_APIV3_SCALAR_CODEC(std::optional<double>)
SKYHERD_APIV3_SCALAR_CODEC(std::optional<bool>)
#undef SKYHERD_APIV3_SCALAR_CODEC

namespace {
Codec anyCodec() {
  return Codec{
    "any",
    [](const void* p) { return as<value::Value>(p).isNull() ? Fill::Unset : Fill::Set; },
    [](const void* p, value::Sink& w) { value::WriteTo(w, as<value::Value>(p)); },
    [](const void* p) { return as<value::Value>(p); },
    [](void* p) { as<value::Value>(p) = value::Value(); },
    [](void* p, bool b) { return as<value::Value>(p) = b, true; },
    [](void* p, double d) { return as<value::Value>(p) = d, true; },
    [](void* p, std::string_view s) { return as<value::Value>(p) = s, true; },
    Shape::Any,
    Shape::Any,
    [](void* p, bool) { return p; },
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr};
}
}  // namespace

const Codec& CodecFor<value::Value>::get() {
  static const Codec c = anyCodec();
  return c;
}

// ---- Decoding ----

namespace {

// Where the next JSON value goes: a field, list element or map member through its codec, or
// nowhere (an unknown member) when codec is null.
struct Target {
  const Codec* codec = nullptr;
  void* p = nullptr;
};

bool equalFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x != y && std::tolower(x) != std::tolower(y)) return false;
  }
  return true;
}

// Whether two keys are the same bytes. Keys are short: compared a word at a time, inline.
bool sameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const char* x = a.data();
  const char* y = b.data();
  std::size_t n = a.size();
  for (; n >= 8; n -= 8, x += 8, y += 8) {
    std::uint64_t u, v;
    std::memcpy(&u, x, 8);
    std::memcpy(&v, y, 8);
    if (u != v) return false;
  }
  for (; n > 0; --n)
    if (*x++ != *y++) return false;
  return true;
}

// Field of a member name: exact key first, then a key that differs only in letter case.
// The search for the exact key starts at `hint` and wraps around: members usually come in
// field order, some left out.
const FieldInfo* findField(const RecordInfo& r, std::string_view key, std::size_t hint) {
  hint = std::min(hint, r.count);
  for (std::size_t i = hint; i < r.count; ++i)
    if (sameKey(r.fields[i].key, key)) return &r.fields[i];
  for (std::size_t i = 0; i < hint; ++i)
    if (sameKey(r.fields[i].key, key)) return &r.fields[i];
  for (std::size_t i = 0; i < r.count; ++i)
    if (equalFold(r.fields[i].key, key)) return &r.fields[i];
  return nullptr;
}

// Iterator over the JSON text that keeps its position where the reader can see it. Only the
// comparisons the parser makes (current against end) are supported.
struct Cursor {
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  const char** pos;  // the shared position
  const char* end;

  char operator*() const { return **pos; }
  Cursor& operator++() {
    ++*pos;
    return *this;
  }
  bool operator==(const Cursor& last) const { return *pos == last.end; }
  bool operator!=(const Cursor& last) const { return *pos != last.end; }
};

// The kind of a well-formed value that is neither an object nor null, by its first character.
value::Value::Kind kindOf(char first) {
  switch (first) {
    case '[':
      return value::Value::Kind::List;
    case '"':
      return value::Value::Kind::String;
    case 't':
    case 'f':
      return value::Value::Kind::Bool;
    default:
      return value::Value::Kind::Number;
  }
}

std::string_view jsonKind(value::Value::Kind k) {
  switch (k) {
    case value::Value::Kind::Bool:
      return "bool";
    case value::Value::Kind::String:
      return "string";
    case value::Value::Kind::List:
      return "array";
    case value::Value::Kind::Map:
      return "object";
    default:
      return "number";
  }
}

// Reads an element of a split array alone and refuses what the whole text's reading would: bad
// syntax, and nesting past the limit counted from the containers around the element.
struct ElementChecker {
  std::size_t depth;  // open containers of the whole text around the element
  bool open() { return ++depth <= static_cast<std::size_t>(json::kMaxDepth); }
  bool startObject(const char*) { return open(); }
  bool startArray(const char*) { return open(); }
  bool endObject() { return --depth, true; }
  bool endArray() { return --depth, true; }
  bool key(std::string_view) { return true; }
  bool string(std::string_view) { return true; }
  bool number(double) { return true; }
  bool boolean(bool) { return true; }
  bool null() { return true; }
};

bool checkElement(std::string_view item, std::size_t depth) {
  ElementChecker check{depth};
  return json::read(item, check) == json::ReadResult::Ok;
}

// Splits the array whose text starts at p (just after its '[') as splitArray does: the first
// `inOrder` bytes or so in order, and the rest of a longer one in stretches read on up to
// `threads` threads and put together in order as they come. Stretches are taken in the order of
// the text and none once the array's end is found, so that little more than the array is read.
bool splitLong(const char*& p, const char* end, std::vector<std::string_view>& items, std::size_t inOrder,
               unsigned threads) {
  using namespace json::reader_detail;
  const char* const start = p;
  Split r = splitFirst(p, end, items);
  while (r == Split::More && (threads <= 1 || static_cast<std::size_t>(p - start) < inOrder))
    r = splitElement(p, end, items);
  if (r != Split::More) return r == Split::Ended;
  constexpr std::size_t kStretch = 128 * 1024;
  const char* const from = p;
  const std::size_t n = (static_cast<std::size_t>(end - from) + kStretch - 1) / kStretch;
  std::vector<std::optional<Stretch>> read(n);
  std::mutex m;
  std::size_t joined = 0;  // stretches put together
  ArrayJoin join{from};
  parallel::All(n, threads, [&](std::size_t k) {
    const char* first = from + k * kStretch;
    Stretch s = readStretch(first, std::min(end, first + kStretch), escapedAt(start, first));
    std::lock_guard lock(m);
    read[k] = std::move(s);
    for (; r == Split::More && joined < n && read[joined]; ++joined) {
      r = join.take(*read[joined], items, p);
      read[joined].reset();
    }
    return r == Split::More;  // else no more stretches are started
  });
  return r == Split::Ended;
}

// Reads the elements of a split array apart, read(i) for element i, in runs of runBytes of text
// (see runsOf) on several threads once their text reaches parallelFrom bytes. False as soon as
// a read fails.
template <class Read>
bool readApart(const std::vector<std::string_view>& items, std::size_t runBytes, std::size_t parallelFrom,
               Read&& read) {
  std::size_t total = 0;
  const std::vector<std::size_t> starts = runsOf(items, runBytes, total);
  const unsigned threads = total >= parallelFrom ? parallel::Workers() : 1;
  return parallel::All(starts.size(), threads, [&](std::size_t k) {
    const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : items.size();
    for (std::size_t i = starts[k]; i < end; ++i)
      if (!read(i)) return false;
    return true;
  });
}

// SAX handler that decodes straight into a model. A stack of frames mirrors the open objects
// and arrays; generic values are built bottom-up (on a stack of their own) and handed to their
// field when they close.
class ModelReader final : public nlohmann::json_sax<nlohmann::json> {
 public:
  static constexpr auto kMaxDepth = static_cast<std::size_t>(json::kMaxDepth);
  static constexpr std::size_t kRunBytes = 64 * 1024;  // the elements of a deferred list are checked in such runs

  // `depth`: the open containers of the whole text around this one (for an element read apart).
  ModelReader(const Codec& c, void* p, std::string_view text, Deferred* deferred, bool split = false,
              ParallelLists* lists = nullptr, std::size_t depth = 0)
      : pos_(text.data()),
        end_(text.data() + text.size()),
        depth_(depth),
        deferred_(deferred),
        split_(split),
        lists_(lists) {
    stack_.reserve(16);
    stack_.push_back(Frame{Shape::None, &c, p});
  }

  // The reference parser: slower, but it explains a refusal.
  bool parse() { return nlohmann::json::sax_parse(Cursor{&pos_, end_}, Cursor{&pos_, end_}, this); }

  // Events of the fast reader (json::read).
  bool number(double d) {
    return scalar(value::Value(d), [d](Target t) { return t.codec->number(t.p, d); });
  }
  bool string(std::string_view s) {
    if (skip_) return true;
    if (top().shape == Shape::Any) return addAny(value::Value(s));
    Target t = acquire();
    if (t.codec && !t.codec->string(t.p, s)) refuse(t, value::Value::Kind::String);
    return true;
  }
  bool key(std::string_view k) {
    if (skip_) return true;
    Frame& f = top();
    switch (f.shape) {
      case Shape::Record: {
        const FieldInfo* field = findField(*f.record, k, f.next);
        f.field = field;
        if (field) {
          f.next = static_cast<std::size_t>(field - f.record->fields) + 1;
          f.pending = Target{field->codec, field->at(f.obj)};
        } else {
          f.pending = Target{};
        }
        break;
      }
      case Shape::Any:
        generics_[generic_ - 1].key.assign(k);
        break;
      default:
        mapKey_.assign(k);
    }
    return true;
  }
  bool startObject(const char* after) { return pos_ = after, open(false); }
  bool startArray(const char* after) { return pos_ = after, open(true); }
  bool endObject() { return close(); }
  bool endArray() { return close(); }
  // The elements of a deferred list are marked, not decoded.
  void valueStart(const char* at) {
    if (skip_ == 1 && deferring_) itemStart_ = at;
  }
  void valueEnd(const char* at) {
    if (skip_ == 1 && deferring_) deferred_->items.emplace_back(itemStart_, static_cast<std::size_t>(at - itemStart_));
  }

  // After startArray: the end of an array split here, which the reader skips to.
  const char* skipTo() { return std::exchange(skipTo_, nullptr); }
  // Whether the deferred list, if any, is the one array split (not dropped by a later null).
  bool splitsTaken() const { return splits_ == 0 || (splits_ == 1 && deferred_->seen); }

  const errors::Error& mismatch() const { return mismatch_; }
  const std::string& syntaxError() const { return syntaxError_; }
  bool tooDeep() const { return tooDeep_; }

  // Events of the reference parser.
  bool null() override {
    return scalar(value::Value(), [](Target t) { return t.codec->null(t.p), true; });
  }
  bool boolean(bool b) override {
    return scalar(value::Value(b), [b](Target t) { return t.codec->boolean(t.p, b); });
  }
  bool number_integer(number_integer_t i) override { return number(static_cast<double>(i)); }
  bool number_unsigned(number_unsigned_t u) override { return number(static_cast<double>(u)); }
  bool number_float(number_float_t d, const string_t&) override { return number(d); }
  bool string(string_t& s) override { return string(std::string_view(s)); }
  bool binary(binary_t&) override { return true; }

  bool start_object(std::size_t) override { return open(false); }
  bool start_array(std::size_t) override { return open(true); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  bool key(string_t& k) override { return key(std::string_view(k)); }

  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& e) override {
    syntaxError_ = json::LibraryMessage(e);
    return false;
  }

 private:
  // An open object or array of the model; a generic one (Shape::Any) has its value under
  // construction on generics_.
  struct Frame {
    Frame(Shape s, const Codec* c, void* o) : shape(s), codec(c), obj(o) {}
    Shape shape;         // None: the top level
    const Codec* codec;  // the codec of what this frame fills
    void* obj;           // the record, vector or map being filled; the Value target
    const RecordInfo* record = nullptr;
    std::size_t next = 0;              // record: field expected next
    const FieldInfo* field = nullptr;  // record: field of the last member name
    Target pending;                    // record: target of the value after the member name
  };
  struct Generic {
    bool array = false;
    value::List list;
    value::Members members;
    std::string key;  // object: the last member name
  };

  Frame& top() { return stack_.back(); }

  // Whether t is the deferred list field of the top-level record.
  bool deferredField(Target t) const { return deferred_ && stack_.size() == 2 && t.p == deferred_->field; }

  template <class Apply>
  bool scalar(value::Value generic, Apply apply) {
    if (skip_) return true;
    if (top().shape == Shape::Any) return addAny(std::move(generic));
    Target t = acquire();
    if (t.codec && generic.isNull() && deferredField(t)) {
      deferred_->items.clear();
      deferred_->seen = false;
    }
    if (t.codec && !apply(t)) refuse(t, generic.kind());
    return true;
  }

  // The target of the next value in the innermost open object or array. Appends the list
  // element or map member that takes it.
  Target acquire() {
    Frame& f = top();
    switch (f.shape) {
      case Shape::Record: {
        Target t = f.pending;
        f.pending = Target{};
        return t;
      }
      case Shape::List:
        return Target{f.codec->elem, f.codec->append(f.obj)};
      case Shape::Map:
        return Target{f.codec->elem, f.codec->slot(f.obj, mapKey_)};
      default:
        return Target{f.codec, f.obj};
    }
  }

  // Takes back the list element or map member of a value of the wrong type and notes the error.
  void refuse(Target t, value::Value::Kind got) {
    Frame& f = top();
    if (f.shape == Shape::List) f.codec->dropLast(f.obj);
    if (f.shape == Shape::Map) f.codec->erase(f.obj, mapKey_);
    noteMismatch(*t.codec, got);
  }

  // Notes a value of the wrong type for codec c in the innermost open container, unless one was
  // noted before: the first in the text is the one reported.
  void noteMismatch(const Codec& c, value::Value::Kind got) {
    if (mismatch_) return;
    std::string where;
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it)
      if (it->shape == Shape::Record && it->field) {
        where = " into field " + std::string(it->record->name) + "." + std::string(it->field->key);
        break;
      }
    if (where.empty()) where = " into value";
    mismatch_ =
        errors::New("json: cannot unmarshal " + std::string(jsonKind(got)) + where + " of type " + std::string(c.kind));
  }

  bool open(bool array) {
    if (depth_ + stack_.size() + static_cast<std::size_t>(skip_) > kMaxDepth) {
      tooDeep_ = true;
      return false;
    }
    if (skip_) return ++skip_, true;
    if (top().shape == Shape::Any) return openAny(nullptr, array);
    Target t = acquire();
    if (!t.codec) return ++skip_, true;
    if (array && deferredField(t)) {
      deferred_->items.clear();
      deferred_->seen = true;
      if (split_) {
        // The elements are only checked; anything refused declines the split.
        ++splits_;
        const char* q = pos_;
        const std::size_t depth = depth_ + stack_.size();
        if (!splitLong(q, end_, deferred_->items, deferred_->parallelFrom, parallel::Workers()) ||
            !readApart(deferred_->items, kRunBytes, deferred_->parallelFrom,
                       [&](std::size_t i) { return checkElement(deferred_->items[i], depth); }))
          return false;
        skipTo_ = q;
        return ++skip_, true;
      }
      deferring_ = true;
      return ++skip_, true;
    }
    Shape shape = array ? t.codec->arrayShape : t.codec->objectShape;
    if (shape == Shape::None) {
      refuse(t, array ? value::Value::Kind::List : value::Value::Kind::Map);
      return ++skip_, true;
    }
    void* obj = t.codec->open(t.p, array);
    if (shape == Shape::Any) return openAny(obj, array);
    stack_.push_back(Frame{shape, t.codec, obj});
    Frame& f = top();
    if (shape == Shape::List && f.codec->elem->objectShape == Shape::Record && !(lists_ && decodeApart(t)))
      f.codec->reserve(f.obj, json::reader_detail::countObjects(pos_, end_));
    if (shape == Shape::Record) f.record = t.codec->record();
    return true;
  }

  // Decodes the list of records whose array was just opened (its frame on top, `list` the
  // target it came from) on several threads, when it is long enough, and has the reading go on
  // after the array. False, with the list still empty, to read it in order instead.
  bool decodeApart(Target list) {
    constexpr std::size_t none = -1;
    if (static_cast<std::size_t>(end_ - pos_) < lists_->minBytes) return false;
    std::vector<std::string_view> items;
    const char* after = pos_;
    if (!splitLong(after, end_, items, lists_->minBytes, parallel::Workers()) ||
        static_cast<std::size_t>(after - pos_) < lists_->minBytes)
      return false;
    // Objects and nulls take the next place in the list; other elements are refused.
    std::vector<std::size_t> place(items.size(), none);
    std::size_t places = 0, objects = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const char first = items[i].front();
      objects += first == '{';
      if (first == '{' || first == 'n') place[i] = places++;
    }
    if (objects < lists_->minObjects) return false;
    const Frame& f = top();
    const Codec& elem = *f.codec->elem;
    std::vector<void*> slots(places);
    f.codec->reserve(f.obj, places);  // the places stay where they are
    for (void*& slot : slots) slot = f.codec->append(f.obj);
    // The first element with a mismatch: an element refused, or an object with a member refused.
    std::mutex m;
    std::size_t firstAt = none;
    errors::Error first;
    auto mismatchAt = [&](std::size_t i, errors::Error err) {
      std::lock_guard lock(m);
      if (i < firstAt) firstAt = i, first = std::move(err);
    };
    const std::size_t depth = depth_ + stack_.size() - 1;  // around an element, as in the whole text
    const bool taken = readApart(items, lists_->runBytes, lists_->minBytes, [&](std::size_t i) {
      if (place[i] == none) {
        if (!checkElement(items[i], depth)) return false;
        mismatchAt(i, {});
        return true;
      }
      ModelReader one(elem, slots[place[i]], items[i], nullptr, false, nullptr, depth);
      if (json::read(items[i], one) != json::ReadResult::Ok) return false;
      if (one.mismatch()) mismatchAt(i, one.mismatch());
      return true;
    });
    if (!taken) {
      list.codec->open(list.p, true);  // opening the list again empties it
      return false;
    }
    if (firstAt != none) {
      if (!first)
        noteMismatch(elem, kindOf(items[firstAt].front()));
      else if (!mismatch_)
        mismatch_ = std::move(first);
    }
    ++lists_->taken;
    skipTo_ = after;
    return true;
  }

  // Opens a generic object or array; target is the value that takes it, or null for one nested
  // in another generic value.
  bool openAny(void* target, bool array) {
    stack_.push_back(Frame{Shape::Any, nullptr, target});
    if (++generic_ > generics_.size()) generics_.emplace_back();
    generics_[generic_ - 1].array = array;
    return true;
  }

  bool close() {
    if (skip_) {
      if (--skip_ == 0) deferring_ = false;
      return true;
    }
    if (top().shape != Shape::Any) {
      stack_.pop_back();
      return true;
    }
    Generic& g = generics_[--generic_];
    value::Value v;
    if (g.array) {
      v = value::Value(std::move(g.list));
      g.list = value::List();
    } else {
      value::dropDuplicateNames(g.members);
      v = value::Value(std::move(g.members));
      g.members = value::Members();
    }
    auto* target = static_cast<value::Value*>(top().obj);
    stack_.pop_back();
    if (target) {
      *target = std::move(v);
      return true;
    }
    return addAny(std::move(v));
  }

  // Adds a value to the generic array or object being built.
  bool addAny(value::Value v) {
    Generic& g = generics_[generic_ - 1];
    if (g.array)
      g.list.push_back(std::move(v));
    else
      g.members.emplace_back(std::move(g.key), std::move(v));
    return true;
  }

  const char* pos_;  // where the parser is in the text
  const char* end_;
  std::size_t depth_;  // open containers of the whole text around this one
  std::vector<Frame> stack_;
  std::vector<Generic> generics_;  // generic values being built; the open ones first
  std::size_t generic_ = 0;        // number of open generic values
  std::string mapKey_;             // the last member name of a map
  int skip_ = 0;                   // depth inside a value that is skipped
  Deferred* deferred_;
  bool deferring_ = false;  // the value skipped is the deferred list
  bool split_ = false;      // deferred lists are split, not read
  ParallelLists* lists_;    // long lists of records are read on several threads
  int splits_ = 0;
  const char* skipTo_ = nullptr;
  const char* itemStart_ = nullptr;
  errors::Error mismatch_;
  std::string syntaxError_;
  bool tooDeep_ = false;
};

}  // namespace

std::vector<std::size_t> runsOf(const std::vector<std::string_view>& items, std::size_t runBytes, std::size_t& total) {
  std::vector<std::size_t> starts;
  std::size_t bytes = 0;
  total = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (starts.empty() || bytes >= runBytes) {
      starts.push_back(i);
      bytes = 0;
    }
    bytes += items[i].size();
    total += items[i].size();
  }
  return starts;
}

bool decodeWith(std::string_view json, const Codec& c, void* p, errors::Error& err, Deferred* deferred,
                ParallelLists* lists) {
  // The deferred list as if the text held none.
  auto forget = [deferred] {
    if (deferred) {
      deferred->items.clear();
      deferred->seen = false;
    }
  };
  forget();
  if (deferred) deferred->declined = false;
  if (deferred && deferred->split) {
    ModelReader split(c, p, json, deferred, true, lists);
    if (json::read(json, split) == json::ReadResult::Ok && split.splitsTaken()) {
      err = split.mismatch();
      return true;
    }
    forget();
    deferred->declined = true;
    return false;
  }
  ModelReader fast(c, p, json, deferred, false, lists);
  switch (json::read(json, fast)) {
    case json::ReadResult::Ok:
      err = fast.mismatch();
      return true;
    case json::ReadResult::Stopped:
      err = fast.tooDeep() ? errors::Make<json::DepthError>() : errors::New(fast.syntaxError());
      break;
    case json::ReadResult::Syntax: {
      // The reference parser explains it; it decodes the whole text should it take it.
      forget();
      ModelReader reader(c, p, json, nullptr);
      if (reader.parse()) {
        err = reader.mismatch();
        return true;
      }
      err = reader.tooDeep() ? errors::Make<json::DepthError>() : errors::New(reader.syntaxError());
      break;
    }
  }
  forget();
  return false;
}

errors::Error Encode(const value::Value& v, const json::WriterOptions& opts, std::string& out) {
  return encodeWith(CodecFor<value::Value>::get(), &v, opts, out);
}

errors::Error Decode(std::string_view json, value::Value& v) { return decodeModel(json, v); }

value::Value ToValue(const value::Value& v) { return v; }

}  // namespace skyherd::apiv3
