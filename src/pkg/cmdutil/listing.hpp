#pragma once
// The tail of a listing command: the cells of its row records and the printing of the rows
// together with the service's whole answer.
#include <optional>
#include <string>

#include "apiv3/listing.hpp"
#include "apiv3/runtime_codec.hpp"
#include "pkg/context/context.hpp"
#include "platform/errors/error.hpp"
#include "platform/value/value.hpp"

namespace skyherd::cmdutil {

// One cell of a row record: the field `name` (also its JSON key), headed by `table` in table mode
// (by the name when none).
value::Field Column(std::string name, std::optional<std::string> table, value::Value v);

// Prints `rows` in table mode (row records, or text lists of which the first holds the headings)
// and `answer` in the json, yaml and xml modes, under `title`.
errors::Error PrintListing(context::Context& ctx, value::List rows, context::Answer answer, std::string title);

// The service's answer (a wire model, or a list of them) for a listing: written from the model
// itself.
template <class M>
context::Answer AnswerOf(const M& model) {
  return context::Answer{[&model](value::Sink& w) { apiv3::writeElement(apiv3::CodecFor<M>::value, &model, w); },
                         [&model] { return apiv3::elementToValue(apiv3::CodecFor<M>::value, &model); }};
}

// The answer of a listing read one element at a time (json, yaml and xml modes): `each(use)` calls
// use(item) on every element the command shows, as it shows it. Nothing holds all the elements
// but the xml mode's value tree.
template <class Outer, class Item, class Each>
context::Answer StreamedAnswerOf(const apiv3::Listing<Outer, Item>& listing, Each each) {
  context::Answer answer;
  answer.write = [&listing, each](value::Sink& w) {
    listing.write(w, [&each](value::Sink& s) {
      each([&s](const Item& item) { apiv3::writeElement(apiv3::CodecFor<Item>::value, &item, s); });
    });
  };
  answer.value = [&listing, each] {
    std::vector<Item> items;
    each([&items](const Item& item) { items.push_back(item); });
    const Outer all = listing.with(std::move(items));
    return apiv3::elementToValue(apiv3::CodecFor<Outer>::value, &all);
  };
  answer.finite = true;
  return answer;
}

// As StreamedAnswerOf, for an answer that is the list of the elements shown.
template <class Item, class Each>
context::Answer StreamedItemsOf(Each each) {
  context::Answer answer;
  answer.write = [each](value::Sink& w) {
    w.beginArray();
    each([&w](const Item& item) { apiv3::writeElement(apiv3::CodecFor<Item>::value, &item, w); });
    w.endArray();
  };
  answer.value = [each] {
    std::vector<Item> items;
    each([&items](const Item& item) { items.push_back(item); });
    return apiv3::elementToValue(apiv3::CodecFor<std::vector<Item>>::value, &items);
  };
  answer.finite = true;
  return answer;
}

}  // namespace skyherd::cmdutil
