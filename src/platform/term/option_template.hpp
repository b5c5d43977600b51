#pragma once
// Option texts of the choice widgets: a small text template that inserts record fields by name.
// "{{ .Name }}" inserts the field Name of the item (a record's field, or a map's member) in its
// default text form (fmt::FormatValue); "{{ .A.B }}" walks into nested records; all other text stands as written.
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors/error.hpp"
#include "platform/value/value.hpp"

namespace skyherd::term {

class OptionTemplate {
 public:
  // Parses `text`; an action other than a field reference or an unclosed "{{" is an error.
  static errors::Error Parse(std::string_view text, OptionTemplate& out);

  // Renders the template for one item; false when a referenced field does not exist.
  bool render(const value::Value& item, std::string& out) const;

 private:
  struct Part {
    std::string literal;            // used when path is empty
    std::vector<std::string> path;  // field names of a reference
  };
  std::vector<Part> parts_;
};

}  // namespace skyherd::term
