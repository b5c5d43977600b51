// modelgen: turns the wire-model schema files into C++.
//
//   modelgen <output directory> <schema file>...
//
// For every schema file <domain>.schema it writes models_<domain>.hpp (plain aggregate structs
// and the declarations of their functions) and models_<domain>.cpp (one visit list per struct
// and the functions, which hand the visit list to the runtime), and an umbrella models.hpp.
// Files whose content would not change are left alone, so that nothing rebuilds needlessly.
//
// Schema format, one item per line, '#' starts a comment line:
//   record <Name>                    a record; its fields follow, indented
//     <key> <type> <presence>        type: string number boolean any <Name> list<type> map<type>
//                                    presence: required optional nonempty (maps only)
//   holder <Name>                    an any-typed holder (a generic value)
//   enum <Name>                      a string enum (a plain string)
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Type {
  enum Kind { String, Number, Boolean, Any, Named, List, Map } kind;
  std::string name;               // Named
  std::shared_ptr<Type> element;  // List, Map
};

struct Field {
  std::string key;
  Type type;
  std::string presence;
  int line;
};

struct Model {
  std::string kind;  // record, holder, enum
  std::string name;
  std::string domain;
  std::vector<Field> fields;
};

struct Schema {
  std::vector<std::string> domains;  // in command-line order
  std::map<std::string, std::vector<Model*>> byDomain;
  std::map<std::string, Model> models;
};

[[noreturn]] void fail(const std::string& where, const std::string& what) {
  throw std::runtime_error(where + ": " + what);
}

Type parseType(const std::string& text, const std::string& where) {
  auto inner = [&](const std::string& prefix) {
    if (text.rfind(prefix, 0) != 0 || text.back() != '>') return std::shared_ptr<Type>();
    return std::make_shared<Type>(parseType(text.substr(prefix.size(), text.size() - prefix.size() - 1), where));
  };
  if (auto e = inner("list<")) return Type{Type::List, "", e};
  if (auto e = inner("map<")) return Type{Type::Map, "", e};
  if (text == "string") return Type{Type::String, "", nullptr};
  if (text == "number") return Type{Type::Number, "", nullptr};
  if (text == "boolean") return Type{Type::Boolean, "", nullptr};
  if (text == "any") return Type{Type::Any, "", nullptr};
  if (text.empty() || !std::isupper(static_cast<unsigned char>(text[0]))) fail(where, "bad type \"" + text + "\"");
  return Type{Type::Named, text, nullptr};
}

// Names that the runtime declares in the same namespace.
const std::set<std::string> kReserved = {"Nullable", "RecordInfo", "FieldInfo", "Codec",
                                         "CodecFor", "Presence",   "Fill",      "Shape"};

void readSchema(const std::filesystem::path& file, Schema& s) {
  std::ifstream in(file);
  if (!in) fail(file.string(), "cannot read");
  std::string domain = file.stem().string();
  s.domains.push_back(domain);
  Model* cur = nullptr;
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    std::string where = file.string() + ":" + std::to_string(n);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    if (w.empty() || w[0][0] == '#') continue;
    if (line[0] != ' ') {
      if (w.size() != 2 || (w[0] != "record" && w[0] != "holder" && w[0] != "enum"))
        fail(where, "expected \"record|holder|enum <Name>\"");
      if (s.models.count(w[1])) fail(where, "model " + w[1] + " declared twice");
      if (kReserved.count(w[1])) fail(where, "model name " + w[1] + " is reserved");
      cur = &s.models[w[1]];
      *cur = Model{w[0], w[1], domain, {}};
      s.byDomain[domain].push_back(cur);
      continue;
    }
    if (!cur || cur->kind != "record") fail(where, "field outside a record");
    if (w.size() != 3) fail(where, "expected \"<key> <type> <presence>\"");
    if (w[2] != "required" && w[2] != "optional" && w[2] != "nonempty") fail(where, "bad presence \"" + w[2] + "\"");
    Field f{w[0], parseType(w[1], where), w[2], n};
    if (f.presence == "nonempty" && f.type.kind != Type::Map) fail(where, "nonempty applies to maps only");
    for (const auto& g : cur->fields)
      if (g.key == f.key) fail(where, "key " + f.key + " twice in " + cur->name);
    cur->fields.push_back(std::move(f));
  }
}

// Field name: the key with its first letter in upper case; "type" and "error" get a trailing _.
std::string fieldName(const std::string& key) {
  if (key == "type" || key == "error") {
    std::string n = key;
    n[0] = static_cast<char>('A' + (key[0] - 'a'));
    return n + "_";
  }
  std::string n = key;
  n[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(n[0])));
  return n;
}

class Generator {
 public:
  explicit Generator(const Schema& s) : s_(s) {}

  void check() const {
    for (const auto& [name, m] : s_.models)
      for (const auto& f : m.fields) checkType(f.type, m.name + "." + f.key);
  }

  // C++ type of an element of a list or map, or of a map/list nested in one.
  std::string elementType(const Type& t) const {
    switch (t.kind) {
      case Type::String:
        return "::std::string";
      case Type::Number:
        return "double";
      case Type::Boolean:
        return "bool";
      case Type::Any:
        return "::skyherd::value::Value";
      case Type::Named:
        return "::skyherd::apiv3::" + t.name;
      case Type::List:
        return "::std::vector<" + elementType(*t.element) + ">";
      case Type::Map:
        return "::std::map<::std::string, " + elementType(*t.element) + ">";
    }
    return {};
  }

  std::string fieldType(const Field& f) const {
    const Type& t = f.type;
    bool optional = f.presence == "optional";
    switch (t.kind) {
      case Type::String:
      case Type::Number:
      case Type::Boolean:
        return optional ? "::std::optional<" + elementType(t) + ">" : elementType(t);
      case Type::Any:
        return elementType(t);
      case Type::Named: {
        const Model& m = s_.models.at(t.name);
        if (m.kind == "holder") return elementType(t);
        if (m.kind == "enum") return optional ? "::std::optional<" + elementType(t) + ">" : elementType(t);
        return "::std::shared_ptr<" + elementType(t) + ">";
      }
      case Type::List:
      case Type::Map:
        if (f.presence == "nonempty") return elementType(t);
        return (optional ? "::skyherd::apiv3::Nullable<" : "::std::optional<") + elementType(t) + ">";
    }
    return {};
  }

  std::string header(const std::string& domain) const {
    std::ostringstream o;
    o << "#pragma once\n// Wire models: " << domain << ". Generated by modelgen from schema/" << domain
      << ".schema; do not edit.\n#include \"apiv3/runtime.hpp\"\n";
    for (const auto& d : dependencies(domain)) o << "#include \"apiv3/models_" << d << ".hpp\"\n";
    o << "\nnamespace skyherd::apiv3 {\n\n";
    const auto& models = s_.byDomain.at(domain);
    for (const Model* m : models)
      if (m->kind == "holder")
        o << "using " << m->name << " = ::skyherd::value::Value;  // any value\n";
      else if (m->kind == "enum")
        o << "using " << m->name << " = ::std::string;\n";
    for (const Model* m : models)
      if (m->kind == "record") o << "struct " << m->name << ";\n";
    for (const Model* m : recordsInOrder(domain)) {
      o << "\nstruct " << m->name << " {\n";
      for (const auto& f : m->fields) o << "  " << fieldType(f) << " " << fieldName(f.key) << "{};\n";
      o << "};\n";
    }
    o << "\n";
    for (const Model* m : models) {
      if (m->kind != "record") continue;
      const std::string& n = m->name;
      o << "::skyherd::errors::Error Encode(const " << n
        << "& m, const ::skyherd::json::WriterOptions& opts, ::std::string& out);\n"
        << "::skyherd::errors::Error Decode(::std::string_view json, " << n << "& m);\n"
        << "::std::string String(const " << n << "& m);\n"
        << "::skyherd::value::Value ToValue(const " << n << "& m);\n"
        << "const RecordInfo& RecordOf(const " << n << "*);\n";
    }
    o << "\n}  // namespace skyherd::apiv3\n";
    return o.str();
  }

  std::string source(const std::string& domain) const {
    std::ostringstream o;
    o << "// Wire models: " << domain << ". Generated by modelgen from schema/" << domain
      << ".schema; do not edit.\n#include \"apiv3/models_" << domain
      << ".hpp\"\n#include \"apiv3/runtime_codec.hpp\"\n\nnamespace skyherd::apiv3 {\n";
    // Each visit list is made by code on first use, not kept as a constant table: a table of
    // pointers would be relocated at every start of the program (see runtime_codec.hpp).
    for (const Model* m : s_.byDomain.at(domain)) {
      if (m->kind != "record") continue;
      const std::string& n = m->name;
      o << "\nconst RecordInfo& RecordOf(const " << n << "*) {\n";
      if (m->fields.empty()) {
        o << "  static const RecordInfo info = RecordOver(\"" << n << "\", nullptr, 0);\n";
      } else {
        o << "  static const FieldInfo fields[] = {\n";
        for (const auto& f : m->fields) {
          o << "      FieldOf<&" << n << "::" << fieldName(f.key) << ">(\"" << f.key << "\", \"" << fieldName(f.key)
            << "\", Presence::" << presence(f.presence) << "),\n";
        }
        o << "  };\n  static const RecordInfo info = RecordOver(\"" << n << "\", fields);\n";
      }
      o << "  return info;\n}\n"
        << "::skyherd::errors::Error Encode(const " << n
        << "& m, const ::skyherd::json::WriterOptions& opts, ::std::string& out) {\n"
        << "  return encodeWith(CodecFor<" << n << ">::get(), &m, opts, out);\n}\n"
        << "::skyherd::errors::Error Decode(::std::string_view json, " << n << "& m) { return decodeModel(json, m); }\n"
        << "::std::string String(const " << n << "& m) { return stringWith(CodecFor<" << n << ">::get(), &m); }\n"
        << "::skyherd::value::Value ToValue(const " << n << "& m) { return recordToValue(RecordOf(&m), &m); }\n";
    }
    o << "\n}  // namespace skyherd::apiv3\n";
    return o.str();
  }

  std::string umbrella() const {
    std::ostringstream o;
    o << "#pragma once\n// Every wire model. Generated by modelgen; do not edit.\n";
    for (const auto& d : s_.domains) o << "#include \"apiv3/models_" << d << ".hpp\"\n";
    return o.str();
  }

 private:
  static std::string presence(const std::string& p) {
    return p == "required" ? "Required" : p == "optional" ? "Optional" : "NonEmpty";
  }

  void checkType(const Type& t, const std::string& where) const {
    if (t.element) checkType(*t.element, where);
    if (t.kind == Type::Named && !s_.models.count(t.name)) fail(where, "unknown type " + t.name);
  }

  // Models of other domains that a domain's fields name, as the domains to include.
  std::set<std::string> dependencies(const std::string& domain) const {
    std::set<std::string> out;
    std::function<void(const Type&)> visit = [&](const Type& t) {
      if (t.element) visit(*t.element);
      if (t.kind == Type::Named && s_.models.at(t.name).domain != domain) out.insert(s_.models.at(t.name).domain);
    };
    for (const Model* m : s_.byDomain.at(domain))
      for (const auto& f : m->fields) visit(f.type);
    return out;
  }

  // Records of a domain, each after the records of the domain that it holds by value (as list
  // elements or map members), which must be complete before it.
  std::vector<const Model*> recordsInOrder(const std::string& domain) const {
    std::vector<const Model*> out;
    std::set<std::string> done, busy;
    std::function<void(const Model*)> place = [&](const Model* m) {
      if (done.count(m->name) || busy.count(m->name)) return;
      busy.insert(m->name);
      for (const auto& f : m->fields)
        for (const Type* t = f.type.element.get(); t; t = t->element.get())
          if (t->kind == Type::Named) {
            const Model& e = s_.models.at(t->name);
            if (e.kind == "record" && e.domain == domain) place(&e);
          }
      done.insert(m->name);
      out.push_back(m);
    };
    for (const Model* m : s_.byDomain.at(domain))
      if (m->kind == "record") place(m);
    return out;
  }

  const Schema& s_;
};

void writeIfChanged(const std::filesystem::path& path, const std::string& text) {
  std::ifstream in(path, std::ios::binary);
  std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in && old == text) return;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) fail(path.string(), "cannot write");
}

// Checks that the domains include each other without a cycle.
void checkDomainOrder(const Schema& s) {
  std::map<std::string, std::set<std::string>> deps;
  for (const auto& [name, m] : s.models)
    for (const auto& f : m.fields)
      for (const Type* t = &f.type; t; t = t->element.get())
        if (t->kind == Type::Named && s.models.at(t->name).domain != m.domain)
          deps[m.domain].insert(s.models.at(t->name).domain);
  std::set<std::string> done, busy;
  std::function<void(const std::string&)> visit = [&](const std::string& d) {
    if (done.count(d)) return;
    if (busy.count(d)) fail(d, "domains refer to each other in a cycle");
    busy.insert(d);
    for (const auto& e : deps[d]) visit(e);
    busy.erase(d);
    done.insert(d);
  };
  for (const auto& d : s.domains) visit(d);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: modelgen <output directory> <schema file>...\n";
    return 2;
  }
  try {
    Schema s;
    for (int i = 2; i < argc; ++i) readSchema(argv[i], s);
    Generator g(s);
    g.check();
    checkDomainOrder(s);
    std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    for (const auto& d : s.domains) {
      writeIfChanged(out / ("models_" + d + ".hpp"), g.header(d));
      writeIfChanged(out / ("models_" + d + ".cpp"), g.source(d));
    }
    writeIfChanged(out / "models.hpp", g.umbrella());
  } catch (const std::exception& e) {
    std::cerr << "modelgen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
