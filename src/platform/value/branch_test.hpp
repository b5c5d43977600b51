#pragma once
// The check the writers' tests share: the elements of an open array written on branches of the
// writer, in pieces, and appended back in order give exactly the bytes of writing them straight,
// wherever the array stands and however the elements are cut into pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/value/sink.hpp"
#include "platform/value/value.hpp"

namespace skyherd::value {

// A writer of the kind under test on `out`; with a stream, handing its text there in pieces
// (flush() hands on the rest).
struct BranchSubject {
  std::string name;
  std::function<std::unique_ptr<Sink>(std::string& out, std::ostream* stream)> make;
  std::function<void(Sink&)> flush;
};

// Where the array stands: open() leaves it open, close() ends the document.
struct ArrayPlace {
  const char* name;
  std::function<void(Sink&)> open, close;
};

inline std::vector<ArrayPlace> ArrayPlaces() {
  return {
      {"top level", [](Sink& w) { w.beginArray(); }, [](Sink& w) { w.endArray(); }},
      {"under a key",
       [](Sink& w) {
         w.beginObject();
         w.key("before");
         w.integer(1);
         w.key("items");
         w.beginArray();
       },
       [](Sink& w) {
         w.endArray();
         w.key("last");
         w.string("z");
         w.endObject();
       }},
      {"first in an array",
       [](Sink& w) {
         w.beginArray();
         w.beginArray();
       },
       [](Sink& w) {
         w.endArray();
         w.endArray();
       }},
      {"after an element of an array",
       [](Sink& w) {
         w.beginArray();
         w.string("x");
         w.beginArray();
       },
       [](Sink& w) {
         w.endArray();
         w.null();
         w.endArray();
       }},
      {"under a key in an array",
       [](Sink& w) {
         w.beginArray();
         w.beginObject();
         w.key("items");
         w.beginArray();
       },
       [](Sink& w) {
         w.endArray();
         w.key("n");
         w.integer(2);
         w.endObject();
         w.endArray();
       }},
      {"under two keys",
       [](Sink& w) {
         w.beginObject();
         w.key("a");
         w.beginObject();
         w.key("b");
         w.beginArray();
       },
       [](Sink& w) {
         w.endArray();
         w.endObject();
         w.endObject();
       }},
  };
}

// Elements of every kind: records, maps and arrays (empty, nested), scalars, a text of several
// lines and one long enough to go to a stream on its own.
inline List BranchElements() {
  Record record{"R",
                {Field{"Id", "id", {}, false, Value("a<b")}, Field{"Size", "size", {}, false, Value(2.5)},
                 Field{"Tags", "tags", {}, false, Value(List{Value("x"), Value("y")})},
                 Field{"Inner", "inner", {}, false, Value(Members{{"q", Value(true)}, {"p", Value(List{})}})},
                 Field{"Unset", "unset", {}, true, Value()}, Field{"None", "none", {}, false, Value()}}};
  return {Value(record),
          Value(Members{}),
          Value(Record{"Empty", {}}),
          Value(List{}),
          Value(List{Value(List{Value(1)}), Value(List{}), Value(Members{{"k", Value(List{})}})}),
          Value("text"),
          Value(std::string(70 * 1024, 'b')),
          Value("two\nlines\n"),
          Value(7),
          Value(-0.5),
          Value(),
          Value(false),
          Value(record)};
}

// Sizes of the pieces the n elements are cut into (empty pieces included).
inline std::vector<std::vector<std::size_t>> BranchPieces(std::size_t n) {
  const std::vector<std::vector<std::size_t>> starts = {
      {}, {1}, {0}, {0, 1, 0, 2, 0}, {2, 3}, std::vector<std::size_t>(n, 1), {n > 0 ? n - 1 : 0, 0}};
  std::vector<std::vector<std::size_t>> out;
  for (const auto& start : starts) {
    std::vector<std::size_t> pieces;
    std::size_t left = n;
    for (const std::size_t size : start) {
      pieces.push_back(std::min(size, left));
      left -= pieces.back();
    }
    if (left > 0) pieces.push_back(left);
    out.push_back(std::move(pieces));
  }
  return out;
}

// The document with the elements written straight (no pieces) or on branches, a branch per
// piece, made of the writer or of a branch of it (`viaBranch`) and appended in order.
inline std::string WrittenOnBranches(const BranchSubject& s, bool streamed, const ArrayPlace& place, const List& items,
                                     const std::vector<std::size_t>* pieces, bool viaBranch) {
  std::ostringstream stream;
  std::string out;
  std::unique_ptr<Sink> w = s.make(out, streamed ? &stream : nullptr);
  place.open(*w);
  if (!pieces) {
    for (const Value& item : items) WriteTo(*w, item);
  } else {
    std::string unused;
    std::unique_ptr<Sink> like = viaBranch ? w->branch(unused, true) : nullptr;
    if (viaBranch && !like) ADD_FAILURE() << "no branch of the writer";
    const Sink& source = like ? *like : *w;
    std::size_t done = 0;
    for (const std::size_t size : *pieces) {
      std::string text;
      {
        std::unique_ptr<Sink> b = source.branch(text, done == 0);
        if (!b) {
          ADD_FAILURE() << "no branch";
          return "";
        }
        for (std::size_t i = done; i < done + size; ++i) WriteTo(*b, items[i]);
      }
      w->append(text);
      done += size;
    }
  }
  place.close(*w);
  s.flush(*w);
  w.reset();
  return stream.str() + out;
}

// Every place, every cut of the elements (and of none), plain and streamed.
inline void ExpectBranchesWriteAsTheWriter(const BranchSubject& s) {
  const List all = BranchElements();
  for (const List& items : {all, List{}, List{all[5]}})
    for (const bool streamed : {false, true})
      for (const ArrayPlace& place : ArrayPlaces()) {
        const std::string want = WrittenOnBranches(s, streamed, place, items, nullptr, false);
        for (const auto& pieces : BranchPieces(items.size()))
          for (const bool viaBranch : {false, true}) {
            const std::string got = WrittenOnBranches(s, streamed, place, items, &pieces, viaBranch);
            if (got == want) continue;
            std::string cut;
            for (const std::size_t size : pieces) cut += std::to_string(size) + " ";
            const std::size_t at = std::mismatch(got.begin(), got.end(), want.begin(), want.end()).first - got.begin();
            const std::size_t from = at < 40 ? 0 : at - 40;
            ADD_FAILURE() << s.name << ", " << place.name << ", " << items.size() << " elements in pieces " << cut
                          << (streamed ? ", streamed" : "") << (viaBranch ? ", via a branch" : "")
                          << ": differs at byte " << at << "\nwant: " << want.substr(from, 80)
                          << "\ngot:  " << got.substr(from, 80);
          }
      }
}

}  // namespace skyherd::value
