#pragma once
// A dynamic value: what the output modes, the "any" fields of wire models and generic JSON
// answers are made of. A record keeps its type name and its fields in declaration order,
// with the JSON key and table column of each, so every output mode can read it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace skyherd::value {

class Sink;
class Value;
struct Field;

using List = std::vector<Value>;
// Members of a map or JSON object, in the order they were inserted or read.
using Members = std::vector<std::pair<std::string, Value>>;

struct Record {
  std::string type;           // record type name, e.g. "ClusterResponse"
  std::vector<Field> fields;  // declaration order
};

class Value {
 public:
  enum class Kind { Null, Bool, Int, Number, String, List, Map, Record };

  Value() = default;  // null: absent value, unset reference, list or map
  Value(std::nullptr_t) {}
  Value(bool b) : v_(b) {}
  Value(int i) : v_(static_cast<std::int64_t>(i)) {}
  Value(std::int64_t i) : v_(i) {}
  Value(double d) : v_(d) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(List l) : v_(std::make_shared<List>(std::move(l))) {}
  Value(Members m) : v_(std::make_shared<Members>(std::move(m))) {}
  Value(Record r) : v_(std::make_shared<Record>(std::move(r))) {}

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  bool isNull() const { return kind() == Kind::Null; }
  bool isBool() const { return kind() == Kind::Bool; }
  bool isInt() const { return kind() == Kind::Int; }
  bool isNumber() const { return kind() == Kind::Number; }
  bool isString() const { return kind() == Kind::String; }
  bool isList() const { return kind() == Kind::List; }
  bool isMap() const { return kind() == Kind::Map; }
  bool isRecord() const { return kind() == Kind::Record; }

  bool asBool() const { return std::get<bool>(v_); }
  std::int64_t asInt() const { return std::get<std::int64_t>(v_); }
  double asNumber() const { return std::get<double>(v_); }
  const std::string& asString() const { return std::get<std::string>(v_); }
  const List& asList() const { return *std::get<std::shared_ptr<List>>(v_); }
  const Members& asMap() const { return *std::get<std::shared_ptr<Members>>(v_); }
  const Record& asRecord() const { return *std::get<std::shared_ptr<Record>>(v_); }
  List& asList() { return mut<List>(); }
  Members& asMap() { return mut<Members>(); }
  Record& asRecord() { return mut<Record>(); }

  // Member of a map by exact name, or nullptr.
  const Value* find(std::string_view name) const;

 private:
  template <class T>
  T& mut() {
    auto& p = std::get<std::shared_ptr<T>>(v_);
    if (p.use_count() > 1) p = std::make_shared<T>(*p);  // copy on write
    return *p;
  }
  std::variant<std::monostate, bool, std::int64_t, double, std::string, std::shared_ptr<List>, std::shared_ptr<Members>,
               std::shared_ptr<Record>>
      v_;
};

// One field of a record.
struct Field {
  std::string name;                  // field name as shown in tables and XML, e.g. "ClusterId"
  std::string key;                   // JSON key, e.g. "clusterId"; empty: never encoded
  std::optional<std::string> table;  // table column tag; "-" leaves the field out of tables
  bool omitted = false;              // left out of the JSON form (unset optional field)
  Value value;
  bool lines = false;  // a list the table shows one entry a line in its cell (as "%v" otherwise)
};

// Keeps one member per name: the last value, at the place of the first (what reading a JSON
// object into a map gives).
void dropDuplicateNames(Members& members);

// The members of a map in ascending byte order of their names (stable for equal names).
std::vector<const Members::value_type*> sortedMembers(const Members& members);

// Writes a value to a sink: records as objects of their non-omitted fields with a key, maps as
// objects (members in the sink's key order), lists as arrays.
void WriteTo(Sink& sink, const Value& v);

}  // namespace skyherd::value
