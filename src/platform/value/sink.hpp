#pragma once
// What a document is written to, part by part: the JSON writer, the YAML writer. The walkers
// (the models' runtime, value::WriteTo) hand it objects, arrays and scalars in order, and ask it
// in which order the members of an object go.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace skyherd::value {

class Sink {
 public:
  virtual void beginObject() = 0;
  virtual void endObject() = 0;
  virtual void key(std::string_view name) = 0;
  virtual void beginArray() = 0;
  virtual void endArray() = 0;
  virtual void null() = 0;
  virtual void boolean(bool b) = 0;
  virtual void number(double d) = 0;
  virtual void integer(std::int64_t i) = 0;
  virtual void string(std::string_view s) = 0;

  // The order of an object's members: null keeps a record's fields in declaration order and a
  // map's members in ascending byte order of their names; otherwise members are sorted by it
  // (a stable sort of that order).
  using KeyLess = bool (*)(std::string_view a, std::string_view b);
  virtual KeyLess keyOrder() const { return nullptr; }

  // Whether an object takes one member per name: walkers that may hold several members of one
  // name (value::WriteTo) then hand on the last value of each name, as a reader of their JSON
  // text keeps it. Names are compared in their JSON form (each invalid UTF-8 byte as U+FFFD).
  virtual bool oneMemberPerName() const { return false; }

  // The elements of the innermost open array written elsewhere (on other threads), then taken
  // back in order. branch() makes a writer that writes into `out` what this one would write for
  // the next elements: the array's first ones when `first`, else ones after an element. append()
  // takes such text, as elements of the array. A sink that can't branch gives null.
  virtual std::unique_ptr<Sink> branch(std::string& out, bool first) const;
  virtual void append(std::string_view text);

  virtual ~Sink() = default;
};

}  // namespace skyherd::value
