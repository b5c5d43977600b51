/*
 * Builds the cells of row records and hands a listing's rows, the service's answer and a title to
 * the context's printer. Both PrintListing forms fill a View: the rows as its Data or as its
 * Table, the answer as its Model. They return whatever error ctx.Print gives.
 */
#include "pkg/cmdutil/listing.hpp"

namespace skyherd::cmdutil {

// The JSON key is copied from the name before the name is moved into the field, so both hold the
// same text.
value::Field Column(std::string name, std::optional<std::string> table, value::Value v) {
  std::string key = name;
  return value::Field{std::move(name), std::move(key), std::move(table), false, std::move(v)};
}

value::Field LinesColumn(std::string name, std::optional<std::string> table, const std::vector<std::string>& lines) {
  value::Field f = Column(std::move(name), std::move(table), value::Value(value::List(lines.begin(), lines.end())));
  f.lines = true;
  return f;
}

errors::Error PrintListing(context::Context& ctx, value::List rows, context::Answer answer, std::string title) {
  context::View view;
  view.Data = value::Value(std::move(rows));
  view.Model = std::move(answer);
  view.Title = std::move(title);
  return ctx.Print(view);
}

errors::Error PrintListing(context::Context& ctx, context::TableRows table, context::Answer answer, std::string title) {
  context::View view;
  view.Table = std::move(table);
  view.Model = std::move(answer);
  view.Title = std::move(title);
  return ctx.Print(view);
}

}  // namespace skyherd::cmdutil
