#include "platform/value/value.hpp"

#include "platform/utf8/utf8.hpp"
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

struct Entry {
  std::string_view name;
  const Value* value;
};

bool byName(const Entry& a, const Entry& b) { return a.name < b.name; }

// Writes the members of an object, given in the order of its JSON text (`byteOrder`: that
// order is already ascending byte order of the names), in the order the sink asks for.
void writeObject(Sink& sink, std::vector<Entry>& entries, bool byteOrder) {
  std::vector<std::string> names;  // names made valid UTF-8; entries keep views of them
  if (sink.oneMemberPerName()) {
    const auto invalid =
        std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return !utf8::isValidUtf8(e.name); });
    if (invalid > 0) {
      names.reserve(static_cast<std::size_t>(invalid));
      for (auto& e : entries)
        if (!utf8::isValidUtf8(e.name)) e.name = names.emplace_back(utf8::toValidUtf8(e.name));
      byteOrder = false;
    }
    // Equal names end up side by side, in text order: the last one's value stands for them.
    if (!byteOrder) std::stable_sort(entries.begin(), entries.end(), byName);
    std::size_t out = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (out > 0 && entries[out - 1].name == entries[i].name)
        entries[out - 1].value = entries[i].value;
      else
        entries[out++] = entries[i];
    }
    entries.resize(out);
  }
  if (auto less = sink.keyOrder())
    std::stable_sort(entries.begin(), entries.end(),
                     [less](const Entry& a, const Entry& b) { return less(a.name, b.name); });
  sink.beginObject();
  for (const auto& e : entries) {
    sink.key(e.name);
    WriteTo(sink, *e.value);
  }
  sink.endObject();
}

void writeMap(Sink& sink, const Members& members) {
  std::vector<Entry> entries;
  entries.reserve(members.size());
  for (const auto* m : sortedMembers(members)) entries.push_back({m->first, &m->second});
  writeObject(sink, entries, true);
}

void writeRecord(Sink& sink, const Record& record) {
  std::vector<Entry> entries;
  entries.reserve(record.fields.size());
  for (const auto& f : record.fields)
    if (!f.omitted && !f.key.empty()) entries.push_back({f.key, &f.value});
  writeObject(sink, entries, false);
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

namespace skyherd::value {

std::unique_ptr<Sink> Sink::branch(std::string&, bool) const { return nullptr; }

void Sink::append(std::string_view) {}

}  // namespace skyherd::value
