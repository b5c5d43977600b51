#include "platform/value/value.hpp"

#include "platform/value/sink.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace skyherd::value {

const Value* Value::find(std::string_view name) const {
  if (!isMap()) return nullptr;
  for (const auto& [k, v] : asMap())
    if (k == name) return &v;
  return nullptr;
}

void dropDuplicateNames(Members& ms) {
  if (ms.size() < 2) return;
  std::unordered_map<std::string_view, std::size_t> first;
  first.reserve(ms.size());
  std::size_t out = 0;
  for (std::size_t i = 0; i < ms.size(); ++i) {
    // The index holds views of names at their final place: a short name moved later would
    // leave its view reading the emptied source.
    if (auto it = first.find(ms[i].first); it != first.end()) {
      ms[it->second].second = std::move(ms[i].second);
      continue;
    }
    if (out != i) ms[out] = std::move(ms[i]);
    first.emplace(ms[out].first, out);
    ++out;
  }
  ms.resize(out);
}

std::vector<const Members::value_type*> sortedMembers(const Members& members) {
  std::vector<const Members::value_type*> sorted;
  sorted.reserve(members.size());
  for (const auto& m : members) sorted.push_back(&m);
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
  return sorted;
}

namespace {

void writeMap(Sink& sink, const Members& members) {
  auto sorted = sortedMembers(members);
  if (auto less = sink.keyOrder())
    std::stable_sort(sorted.begin(), sorted.end(),
                     [less](const auto* a, const auto* b) { return less(a->first, b->first); });
  sink.beginObject();
  for (const auto* m : sorted) {
    sink.key(m->first);
    WriteTo(sink, m->second);
  }
  sink.endObject();
}

void writeRecord(Sink& sink, const Record& record) {
  std::vector<const Field*> fields;
  fields.reserve(record.fields.size());
  for (const auto& f : record.fields)
    if (!f.omitted && !f.key.empty()) fields.push_back(&f);
  if (auto less = sink.keyOrder())
    std::stable_sort(fields.begin(), fields.end(),
                     [less](const auto* a, const auto* b) { return less(a->key, b->key); });
  sink.beginObject();
  for (const auto* f : fields) {
    sink.key(f->key);
    WriteTo(sink, f->value);
  }
  sink.endObject();
}

}  // namespace

void WriteTo(Sink& sink, const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null:
      sink.null();
      break;
    case Value::Kind::Bool:
      sink.boolean(v.asBool());
      break;
    case Value::Kind::Int:
      sink.integer(v.asInt());
      break;
    case Value::Kind::Number:
      sink.number(v.asNumber());
      break;
    case Value::Kind::String:
      sink.string(v.asString());
      break;
    case Value::Kind::List:
      sink.beginArray();
      for (const auto& item : v.asList()) WriteTo(sink, item);
      sink.endArray();
      break;
    case Value::Kind::Map:
      writeMap(sink, v.asMap());
      break;
    case Value::Kind::Record:
      writeRecord(sink, v.asRecord());
      break;
  }
}

}  // namespace skyherd::value
