#pragma once
// The tail of a listing command: the cells of its row records and the printing of the rows
// together with the service's whole answer.
#include <optional>
#include <string>
#include <vector>

#include "apiv3/listing.hpp"
#include "apiv3/runtime_codec.hpp"
#include "pkg/context/context.hpp"
#include "platform/errors/error.hpp"
#include "platform/value/value.hpp"

namespace skyherd::cmdutil {

// One cell of a row record: the field `name` (also its JSON key), headed by `table` in table mode
// (by the name when none).
value::Field Column(std::string name, std::optional<std::string> table, value::Value v);
// A cell of a row record that lists values one per line (the tags of a cluster, its groups): each
// value stays on its own line, whatever it holds.
value::Field LinesColumn(std::string name, std::optional<std::string> table, const std::vector<std::string>& lines);

// Prints `rows` in table mode (row records, or text lists of which the first holds the headings)
// and `answer` in the json, yaml and xml modes, under `title`.
errors::Error PrintListing(context::Context& ctx, value::List rows, context::Answer answer, std::string title);
// As PrintListing, with the table made by the command.
errors::Error PrintListing(context::Context& ctx, context::TableRows table, context::Answer answer, std::string title);

// The service's answer (a wire model, or a list of them) for a listing: written from the model
// itself.
template <class M>
context::Answer AnswerOf(const M& model) {
  return context::Answer{[&model](value::Sink& w) { apiv3::writeElement(apiv3::CodecFor<M>::get(), &model, w); },
                         [&model] { return apiv3::elementToValue(apiv3::CodecFor<M>::get(), &model); }};
}

// The listings below read their elements one at a time, as they print them. show(item) labels
// an element in place and tells whether the command shows it; for a long listing it runs on
// several threads at once, so it may only read what it shares. Nothing holds all the elements
// but the xml mode's value tree.

// The elements shown, all at once: `one` (when not null) and those of the listing.
template <class Outer, class Item, class Show>
std::vector<Item> ShownItems(const Item* one, const apiv3::Listing<Outer, Item>& listing, const Show& show) {
  std::vector<Item> items;
  if (Item item; one && show(item = *one)) items.push_back(std::move(item));
  listing.forEach([&items, &show](Item& item) {
    if (show(item)) items.push_back(item);
  });
  return items;
}

// The answer of a listing (json, yaml and xml modes).
template <class Outer, class Item, class Show>
context::Answer StreamedAnswerOf(const apiv3::Listing<Outer, Item>& listing, Show show) {
  context::Answer answer;
  answer.write = [&listing, show](value::Sink& w) {
    listing.write(w, [&listing, &show](value::Sink& s) { listing.writeItems(s, show); });
  };
  answer.value = [&listing, show] {
    const Outer all = listing.with(ShownItems(static_cast<const Item*>(nullptr), listing, show));
    return apiv3::elementToValue(apiv3::CodecFor<Outer>::get(), &all);
  };
  answer.finite = true;
  return answer;
}

// As StreamedAnswerOf, for an answer that is the list of the elements shown: `one` (when not
// null) and those of the listing.
template <class Outer, class Item, class Show>
context::Answer StreamedItemsOf(const Item* one, const apiv3::Listing<Outer, Item>& listing, Show show) {
  context::Answer answer;
  answer.write = [one, &listing, show](value::Sink& w) {
    w.beginArray();
    bool first = true;
    if (Item item; one && show(item = *one)) {
      apiv3::writeElement(apiv3::CodecFor<Item>::get(), &item, w);
      first = false;
    }
    listing.writeItems(w, show, first);
    w.endArray();
  };
  answer.value = [one, &listing, show] {
    const std::vector<Item> items = ShownItems(one, listing, show);
    return apiv3::elementToValue(apiv3::CodecFor<std::vector<Item>>::get(), &items);
  };
  answer.finite = true;
  return answer;
}

// Adds to `table` the rows that addRow(item, rows) makes of the elements shown (a TableRows
// whose headings, when addRow sets them, head the table if it has none yet).
template <class Outer, class Item, class Show, class AddRow>
void AddRows(const apiv3::Listing<Outer, Item>& listing, const Show& show, const AddRow& addRow,
             context::TableRows& table) {
  listing.template inRuns<context::TableRows>(
      [&](std::size_t begin, std::size_t end) {
        context::TableRows rows;
        listing.forRange(begin, end, [&](Item& item) {
          if (show(item)) addRow(item, rows);
        });
        return rows;
      },
      [&table](context::TableRows& rows) {
        if (table.Headers.empty()) table.Headers = std::move(rows.Headers);
        table.Body.append(rows.Body);
      });
}

}  // namespace skyherd::cmdutil
