#pragma once
// The tail of a listing command: the cells of its row records and the printing of the rows
// together with the service's whole answer.
#include <optional>
#include <string>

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

}  // namespace skyherd::cmdutil
