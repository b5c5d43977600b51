#pragma once
// The machinery behind the model functions: one Codec per C++ field type, one RecordInfo (the
// visit list) per record. The generated sources describe their records with these; the runtime
// (runtime.cpp) walks the visit lists to encode, decode and convert every model.
//
// Codecs and visit lists are made the first time they are asked for (`CodecFor<T>::get()`,
// `RecordOf`), by code rather than as constant tables: tables of pointers in a position-
// independent program are relocated, so written, at every start, by every run, whatever
// models it uses. Their makers are not constexpr, so that they stay code.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apiv3/runtime.hpp"
#include "platform/value/sink.hpp"

namespace skyherd::apiv3 {

enum class Presence : std::uint8_t {
  Required,  // always written; unset records, lists, maps and any values as null
  Optional,  // written only when set
  NonEmpty,  // a map written only when it has members
};

// State of a field for encoding.
enum class Fill : std::uint8_t { Unset, Null, Set };

// What a JSON object or array decodes into.
enum class Shape : std::uint8_t { None, Record, List, Map, Any };

struct Codec;

struct FieldInfo {
  std::string_view key;   // JSON key
  std::string_view name;  // field name, e.g. "ClusterId"
  Presence presence;
  const Codec* codec;
  void* (*at)(void* record);  // the field inside a record
};

struct RecordInfo {
  std::string_view name;
  const FieldInfo* fields;
  std::size_t count;
};

// Type-erased operations on one C++ field type; `p` points at a field of that type.
struct Codec {
  std::string_view kind;  // "string", "number", "boolean", "list", "map", "object" or "any"
  // Encoding. write and toValue are called for Fill::Set only.
  Fill (*fill)(const void* p);
  void (*write)(const void* p, value::Sink& w);
  value::Value (*toValue)(const void* p);
  // Decoding. The scalar functions return false for a value of the wrong type.
  void (*null)(void* p);
  bool (*boolean)(void* p, bool b);
  bool (*number)(void* p, double d);
  bool (*string)(void* p, std::string_view s);
  Shape objectShape;
  Shape arrayShape;
  // Prepares p to take an object or array and returns where its content goes: the record, the
  // vector, the map or the value::Value.
  void* (*open)(void* p, bool array);
  const RecordInfo* (*record)();  // Shape::Record
  const Codec* elem;              // Shape::List and Shape::Map
  void* (*append)(void* list);
  void (*dropLast)(void* list);
  void (*reserve)(void* list, std::size_t n);
  void* (*slot)(void* map, const std::string& key);
  void (*erase)(void* map, const std::string& key);
};

// Codec of each C++ field type: scalars and generic values in runtime.cpp, containers and
// records below.
template <class T>
struct CodecFor;

#define SKYHERD_APIV3_SCALAR_CODEC(T) \
  template <>                         \
  struct CodecFor<T> {                \
    static const Codec& get();        \
  }
SKYHERD_APIV3_SCALAR_CODEC(std::string);
SKYHERD_APIV3_SCALAR_CODEC(double);
SKYHERD_APIV3_SCALAR_CODEC(bool);
SKYHERD_APIV3_SCALAR_CODEC(std::optional<std::string>);
SKYHERD_APIV3_SCALAR_CODEC(std::optional<double>);
SKYHERD_APIV3_SCALAR_CODEC(std::optional<bool>);
SKYHERD_APIV3_SCALAR_CODEC(value::Value);
#undef SKYHERD_APIV3_SCALAR_CODEC

// Runtime entry points shared by the codecs and the generated functions.
void writeRecord(const RecordInfo& r, const void* obj, value::Sink& w);
// As writeRecord, with `writeField` writing the value of the field at `field`.
void writeRecordWith(const RecordInfo& r, const void* obj, const void* field,
                     const std::function<void(value::Sink&)>& writeField, value::Sink& w);
value::Value recordToValue(const RecordInfo& r, const void* obj);
void writeElement(const Codec& c, const void* p, value::Sink& w);
value::Value elementToValue(const Codec& c, const void* p);
errors::Error encodeWith(const Codec& c, const void* p, const json::WriterOptions& opts, std::string& out);
std::string stringWith(const Codec& c, const void* p);
// A list field of the top-level record whose elements are validated but not decoded: their
// texts are recorded instead, for decoding one at a time.
struct Deferred {
  const void* field = nullptr;          // address of the list field inside the top record
  std::vector<std::string_view> items;  // the text of each element, in order
  bool seen = false;                    // the field held an array
  // Split the array by its structure and check the elements apart (on several threads once
  // they reach parallelFrom bytes). Text this does not take as it stands (anything refused, a
  // second array for the field, a null after one) is declined: decodeWith returns false with
  // `declined` set, and the caller decodes afresh into an empty record without splitting.
  bool split = false;
  std::size_t parallelFrom = 512 * 1024;
  bool declined = false;
};

// When a list of records is read on several threads: its array is split by its structure and
// each element decoded apart, straight into its place in the list, in runs of about runBytes of
// text. Only arrays of at least minObjects objects and minBytes of text are worth it: below
// that, the extra pass over the array and starting the threads cost about what they save.
// Should any element not be taken as it stands (bad syntax, nesting too deep), the list is
// emptied again and read in order from its start, so that the model, the first mismatch noted
// and every refusal are exactly those of the reading in order.
struct ParallelLists {
  std::size_t minObjects = 1024;
  std::size_t minBytes = 512 * 1024;
  std::size_t runBytes = 64 * 1024;
  std::size_t taken = 0;  // lists read on several threads so far
};

// Decodes into *p; false when the text is not well-formed JSON (then *p may be half filled).
// With `deferred`, an array given for its field (a member of the top-level record) leaves the
// field alone: each element is validated and its text (first to last character, a view into
// `json`) recorded in items, the last such member winning; a null there unsets the field and
// forgets the items. Items and seen start afresh, and stay empty when false is returned.
// With `lists`, long lists of records are read on several threads (see ParallelLists).
bool decodeWith(std::string_view json, const Codec& c, void* p, errors::Error& err, Deferred* deferred = nullptr,
                ParallelLists* lists = nullptr);

// Cuts the elements of a split list into runs of at least runBytes of text (the last one may be
// shorter): the index of the first element of each run. `total` gets the size of them all.
std::vector<std::size_t> runsOf(const std::vector<std::string_view>& items, std::size_t runBytes, std::size_t& total);

// Decodes into a copy first, so that text that is not JSON leaves the model untouched. Long
// lists of records are read on several threads.
template <class T>
errors::Error decodeModel(std::string_view json, T& m) {
  ParallelLists lists;
  T work = m;
  errors::Error err;
  if (decodeWith(json, CodecFor<T>::get(), &work, err, nullptr, &lists)) m = std::move(work);
  return err;
}

namespace codec {

inline void leave(void*) {}
inline bool refuseBool(void*, bool) { return false; }
inline bool refuseNumber(void*, double) { return false; }
inline bool refuseString(void*, std::string_view) { return false; }
inline Fill alwaysSet(const void*) { return Fill::Set; }

// Common parts of every container and record codec; the caller fills in the rest.
inline Codec containerBase(std::string_view kind) {
  return Codec{kind,        nullptr, nullptr, nullptr, leave,   refuseBool, refuseNumber, refuseString, Shape::None,
               Shape::None, nullptr, nullptr, nullptr, nullptr, nullptr,    nullptr,      nullptr,      nullptr};
}

template <class M>
const RecordInfo* recordOf() {
  return &RecordOf(static_cast<const M*>(nullptr));
}

// A record held by value (list elements, map members, the top level).
template <class M>
Codec recordCodec() {
  Codec c = containerBase("object");
  c.fill = alwaysSet;
  c.write = [](const void* p, value::Sink& w) { writeRecord(*recordOf<M>(), p, w); };
  c.toValue = [](const void* p) { return recordToValue(*recordOf<M>(), p); };
  c.objectShape = Shape::Record;
  c.open = [](void* p, bool) { return p; };
  c.record = recordOf<M>;
  return c;
}

// A record field: unset is a null pointer. Decoding into a set pointer fills a copy of what it
// points to, so a model copied before decoding keeps its own records.
template <class M>
Codec pointerCodec() {
  using P = std::shared_ptr<M>;
  Codec c = containerBase("object");
  c.fill = [](const void* p) { return *static_cast<const P*>(p) ? Fill::Set : Fill::Unset; };
  c.write = [](const void* p, value::Sink& w) { writeRecord(*recordOf<M>(), static_cast<const P*>(p)->get(), w); };
  c.toValue = [](const void* p) { return recordToValue(*recordOf<M>(), static_cast<const P*>(p)->get()); };
  c.null = [](void* p) { static_cast<P*>(p)->reset(); };
  c.objectShape = Shape::Record;
  c.open = [](void* p, bool) -> void* {
    auto& ptr = *static_cast<P*>(p);
    ptr = ptr ? std::make_shared<M>(*ptr) : std::make_shared<M>();
    return ptr.get();
  };
  c.record = recordOf<M>;
  return c;
}

template <class E>
void writeList(const std::vector<E>& v, value::Sink& w) {
  const Codec& c = CodecFor<E>::get();
  w.beginArray();
  for (const auto& e : v) writeElement(c, &e, w);
  w.endArray();
}

template <class E>
value::Value listToValue(const std::vector<E>& v) {
  const Codec& c = CodecFor<E>::get();
  value::List l;
  l.reserve(v.size());
  for (const auto& e : v) l.push_back(elementToValue(c, &e));
  return l;
}

// The members of a map in the sink's key order (byte order unless it sorts them).
template <class E>
std::vector<const typename std::map<std::string, E>::value_type*> orderedMembers(const std::map<std::string, E>& m,
                                                                                 value::Sink::KeyLess less) {
  std::vector<const typename std::map<std::string, E>::value_type*> members;
  members.reserve(m.size());
  for (const auto& member : m) members.push_back(&member);
  if (less)
    std::stable_sort(members.begin(), members.end(),
                     [less](const auto* a, const auto* b) { return less(a->first, b->first); });
  return members;
}

template <class E>
void writeMap(const std::map<std::string, E>& m, value::Sink& w) {
  const Codec& c = CodecFor<E>::get();
  w.beginObject();
  if (auto less = w.keyOrder()) {
    for (const auto* member : orderedMembers(m, less)) {
      w.key(member->first);
      writeElement(c, &member->second, w);
    }
  } else {
    for (const auto& [k, e] : m) {
      w.key(k);
      writeElement(c, &e, w);
    }
  }
  w.endObject();
}

template <class E>
value::Value mapToValue(const std::map<std::string, E>& m) {
  const Codec& c = CodecFor<E>::get();
  value::Members ms;
  ms.reserve(m.size());
  for (const auto& [k, e] : m) ms.emplace_back(k, elementToValue(c, &e));
  return ms;
}

// Reaches the container inside one of its holders: the plain container (a list element, or a
// map that is left out when empty), std::optional of it, or Nullable of it.
template <class C>
struct Holder {
  static Fill fill(const C& c) { return c.empty() ? Fill::Unset : Fill::Set; }
  static const C& get(const C& c) { return c; }
  static void unset(C& c) { c.clear(); }
  static C& open(C& c) { return c; }
};
template <class E>
struct Holder<std::vector<E>> {
  static Fill fill(const std::vector<E>&) { return Fill::Set; }
  static const std::vector<E>& get(const std::vector<E>& c) { return c; }
  static void unset(std::vector<E>& c) { c.clear(); }
  static std::vector<E>& open(std::vector<E>& c) { return c; }
};
template <class C>
struct Holder<std::optional<C>> {
  static Fill fill(const std::optional<C>& c) { return c ? Fill::Set : Fill::Null; }
  static const C& get(const std::optional<C>& c) { return *c; }
  static void unset(std::optional<C>& c) { c.reset(); }
  static C& open(std::optional<C>& c) { return c ? *c : c.emplace(); }
};
template <class C>
struct Holder<Nullable<C>> {
  static Fill fill(const Nullable<C>& c) { return c ? Fill::Set : (c.isSet() ? Fill::Null : Fill::Unset); }
  static const C& get(const Nullable<C>& c) { return *c; }
  static void unset(Nullable<C>& c) { c.reset(); }
  static C& open(Nullable<C>& c) { return c ? *c : c.emplace(); }
};

// A list field; decoding an array replaces the list.
template <class H, class E>
Codec listCodec() {
  using V = std::vector<E>;
  Codec c = containerBase("list");
  c.fill = [](const void* p) { return Holder<H>::fill(*static_cast<const H*>(p)); };
  c.write = [](const void* p, value::Sink& w) { writeList(Holder<H>::get(*static_cast<const H*>(p)), w); };
  c.toValue = [](const void* p) { return listToValue(Holder<H>::get(*static_cast<const H*>(p))); };
  c.null = [](void* p) { Holder<H>::unset(*static_cast<H*>(p)); };
  c.arrayShape = Shape::List;
  c.open = [](void* p, bool) -> void* {
    V& v = Holder<H>::open(*static_cast<H*>(p));
    v.clear();
    return &v;
  };
  c.elem = &CodecFor<E>::get();
  c.append = [](void* v) -> void* { return &static_cast<V*>(v)->emplace_back(); };
  c.dropLast = [](void* v) { static_cast<V*>(v)->pop_back(); };
  c.reserve = [](void* v, std::size_t n) { static_cast<V*>(v)->reserve(n); };
  return c;
}

// A map field; decoding an object adds its members to those already there.
template <class H, class E>
Codec mapCodec() {
  using M = std::map<std::string, E>;
  Codec c = containerBase("map");
  c.fill = [](const void* p) { return Holder<H>::fill(*static_cast<const H*>(p)); };
  c.write = [](const void* p, value::Sink& w) { writeMap(Holder<H>::get(*static_cast<const H*>(p)), w); };
  c.toValue = [](const void* p) { return mapToValue(Holder<H>::get(*static_cast<const H*>(p))); };
  c.null = [](void* p) { Holder<H>::unset(*static_cast<H*>(p)); };
  c.objectShape = Shape::Map;
  c.open = [](void* p, bool) -> void* { return &Holder<H>::open(*static_cast<H*>(p)); };
  c.elem = &CodecFor<E>::get();
  c.slot = [](void* m, const std::string& k) -> void* { return &(*static_cast<M*>(m))[k]; };
  c.erase = [](void* m, const std::string& k) { static_cast<M*>(m)->erase(k); };
  return c;
}

}  // namespace codec

template <class M>
struct CodecFor {
  static const Codec& get() {
    static const Codec c = codec::recordCodec<M>();
    return c;
  }
};
template <class M>
struct CodecFor<std::shared_ptr<M>> {
  static const Codec& get() {
    static const Codec c = codec::pointerCodec<M>();
    return c;
  }
};
template <class E>
struct CodecFor<std::vector<E>> {
  static const Codec& get() {
    static const Codec c = codec::listCodec<std::vector<E>, E>();
    return c;
  }
};
template <class E>
struct CodecFor<std::optional<std::vector<E>>> {
  static const Codec& get() {
    static const Codec c = codec::listCodec<std::optional<std::vector<E>>, E>();
    return c;
  }
};
template <class E>
struct CodecFor<Nullable<std::vector<E>>> {
  static const Codec& get() {
    static const Codec c = codec::listCodec<Nullable<std::vector<E>>, E>();
    return c;
  }
};
template <class E>
struct CodecFor<std::map<std::string, E>> {
  static const Codec& get() {
    static const Codec c = codec::mapCodec<std::map<std::string, E>, E>();
    return c;
  }
};
template <class E>
struct CodecFor<std::optional<std::map<std::string, E>>> {
  static const Codec& get() {
    static const Codec c = codec::mapCodec<std::optional<std::map<std::string, E>>, E>();
    return c;
  }
};
template <class E>
struct CodecFor<Nullable<std::map<std::string, E>>> {
  static const Codec& get() {
    static const Codec c = codec::mapCodec<Nullable<std::map<std::string, E>>, E>();
    return c;
  }
};

namespace detail {
template <class M>
struct MemberOf;
template <class R, class F>
struct MemberOf<F R::*> {
  using Record = R;
  using Type = F;
};
}  // namespace detail

// One entry of a visit list: the field `Member` of its record, under its JSON key and declared
// name.
template <auto Member>
FieldInfo FieldOf(std::string_view key, std::string_view name, Presence presence) {
  using M = detail::MemberOf<decltype(Member)>;
  return FieldInfo{key, name, presence, &CodecFor<typename M::Type>::get(),
                   [](void* r) -> void* { return &(static_cast<typename M::Record*>(r)->*Member); }};
}

// A visit list over `fields` (which outlives it).
inline RecordInfo RecordOver(std::string_view name, const FieldInfo* fields, std::size_t count) {
  return RecordInfo{name, fields, count};
}
template <std::size_t N>
RecordInfo RecordOver(std::string_view name, const FieldInfo (&fields)[N]) {
  return RecordOver(name, fields, N);
}

}  // namespace skyherd::apiv3
