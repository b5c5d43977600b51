// The runtime through a handful of representative models: presence states, member order,
// numbers, escaping, maps, generic values, and the tolerant decoding of answers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "apiv3/models.hpp"
#include "apiv3/runtime_codec.hpp"

namespace skyherd::apiv3 {
namespace {

// Encodes with default writer options, which the expected texts below show to be without
// whitespace. An encoding error fails the calling test but still returns what was written, which
// is "" after a failure (see the non-finite case).
template <class T>
std::string compact(const T& m) {
  std::string out;
  errors::Error err = Encode(m, json::WriterOptions{}, out);
  EXPECT_FALSE(err) << err.message();
  return out;
}

// One named encoding case. The encode function builds its models inside the lambda, so each run
// starts from freshly built models; want is the exact text expected.
struct EncodeCase {
  const char* name;
  std::function<std::string()> encode;
  const char* want;
};

// gtest prints the parameter with this in failure reports and listings, so a case shows as its
// name instead of the raw bytes of its std::function.
void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }

class EncodeTest : public ::testing::TestWithParam<EncodeCase> {};

// An exact string comparison, so member order, number forms, escapes and the absence of whitespace
// are all checked byte for byte.
TEST_P(EncodeTest, WritesTheWireForm) { EXPECT_EQ(GetParam().encode(), GetParam().want); }

// The last argument names each generated test after its case name, so case names must stay
// distinct and be valid identifiers.
INSTANTIATE_TEST_SUITE_P(
    Presence, EncodeTest,
    ::testing::Values(
        EncodeCase{"RequiredScalarsAlwaysOptionalOnlyWhenSet", [] { return compact(CloudProvider{}); },
                   R"({"cloudProviderId":"","cloudProviderName":""})"},
        EncodeCase{"SetOptionalFalseIsWritten",
                   [] {
                     // An optional boolean set to false is written, because presence follows
                     // whether it is set, not its value.
                     CloudProvider p;
                     p.Connected = false;
                     return compact(p);
                   },
                   R"({"cloudProviderId":"","cloudProviderName":"","connected":false})"},
        EncodeCase{"UnsetRequiredRecordAndListAreNull",
                   [] { return compact(ClusterIdResponse{}) + compact(PatchRegionBody{}); },
                   R"({"data":null}{"tags":null})"},
        EncodeCase{"OptionalListUnsetEmptyOrNull",
                   [] {
                     // The three states of a Nullable list: unset leaves the member out, an empty
                     // vector writes [], and nullptr writes null.
                     ActivateRegionBody unset, empty, none;
                     empty.Tags = std::vector<TagRequest>{};
                     none.Tags = nullptr;
                     return compact(unset) + compact(empty) + compact(none);
                   },
                   R"({}{"tags":[]}{"tags":null})"},
        EncodeCase{"EmptyRecordAndUnsetOptionalRecord", [] { return compact(Empty{}) + compact(Model400{}); }, "{}{}"},
        EncodeCase{
            "MembersInTableOrder",
            [] {
              // Members follow the visit-list order. In the element, the std::nullopt member is
              // left out while the two set strings appear.
              Model400Error e;
              e.Status = 400;
              e.Source = "s";
              e.Errors = std::vector<Model400ErrorErrors>{{{}, "c", std::nullopt, "p"}};
              return compact(e);
            },
            R"({"errors":[{"errorCode":"c","path":"p"}],"message":"","reference":"","source":"s","status":400})"},
        EncodeCase{"SelfNamedMember",
                   [] {
                     // The record has a field sharing its own name; both members are written under
                     // their own keys.
                     return compact(UnitPrice{"USD", 0.25});
                   },
                   R"({"unit":"USD","unitPrice":0.25})"},
        EncodeCase{"NumberForms",
                   [] {
                     // Levels is emplaced empty, so its holder is Set and writes {}. The numbers
                     // show the writer's forms: 3 without a fraction, 1e21 as 1e+21, 1e-7 in
                     // exponent form.
                     MetricsRangeDimensions d;
                     d.Levels.emplace();
                     d.Value = std::vector<double>{2.5, 3, 1e21, 1e-7, -0.5};
                     return compact(d);
                   },
                   R"({"levels":{},"value":[2.5,3,1e+21,1e-7,-0.5]})"},
        EncodeCase{"MapsInByteOrderEmptyNonEmptyMapLeftOut",
                   [] {
                     // The map keys come out in byte order: "B" (0x42) before "a" (0x61) before
                     // "b". The unset required Value list is written as null, and v with nothing
                     // set writes {}.
                     MetricsLevelsValues v;
                     MetricsRangeDimensions d;
                     d.Levels = std::map<std::string, std::string>{{"b", "1"}, {"B", "2"}, {"a", "3"}};
                     return compact(v) + compact(d);
                   },
                   R"({}{"levels":{"B":"2","a":"3","b":"1"},"value":null})"},
        EncodeCase{"HtmlAndControlCharactersEscaped",
                   [] {
                     return compact(TagDraft{std::nullopt, "<a&b>\"\n\xff"});
                   },
                   R"({"tagName":"\u003ca\u0026b\u003e\"\n\ufffd"})"},
        EncodeCase{"HolderWritesWhatItHolds",
                   [] {
                     // TagRequest is an any-typed holder. Converting a TagDraft gives it a generic
                     // map, and a default TagRequest is empty, so it is written as null inside the
                     // list.
                     TagRequest t = ToValue(TagDraft{"red", "prod"});
                     ActivateRegionBody b;
                     b.Tags = std::vector<TagRequest>{t, TagRequest()};
                     return compact(b);
                   },
                   R"({"tags":[{"color":"red","tagName":"prod"},null]})"}),
    [](const auto& info) { return std::string(info.param.name); });

// String indents with tabs, puts ": " after keys and a newline between members. A record with no
// members stays "{}" with no line breaks.
TEST(ModelString, IsTabIndentedJson) {
  Model400 m;
  EXPECT_EQ(String(m), "{}");
  // Only the three members set here appear in the nested object; its unset optional members are
  // left out.
  m.Error_ = std::make_shared<Model400Error>();
  m.Error_->Message = "bad";
  m.Error_->Reference = "r1";
  m.Error_->Status = 400;
  EXPECT_EQ(String(m),
            "{\n\t\"error\": {\n\t\t\"message\": \"bad\",\n\t\t\"reference\": \"r1\",\n\t\t\"status\": 400\n\t}\n}");
  EXPECT_EQ(String(Empty{}), "{}");
}

// JSON has no form for infinity. Encode returns a set error and replaces the old contents of out
// with "", and String gives "" too.
TEST(ModelEncode, NonFiniteNumberFailsAndGivesNoText) {
  UnitPrice p{"USD", std::numeric_limits<double>::infinity()};
  std::string out = "old";
  EXPECT_TRUE(Encode(p, json::WriterOptions{}, out));
  EXPECT_EQ(out, "");
  EXPECT_EQ(String(p), "");
}

// ToValue gives a Record carrying the type name and one entry per visit-list field, each with its
// declared name, JSON key and omitted flag.
TEST(ModelToValue, CarriesTypeNameFieldNamesKeysAndOmission) {
  Model400Error e;
  // Nulling the list marks it as set, so fields[0] is not omitted and holds null. Source, at index
  // 3, is an unset optional and is omitted; Status, at index 4, is required and defaults to 0.
  e.Errors = nullptr;
  value::Value v = ToValue(e);
  ASSERT_TRUE(v.isRecord());
  const value::Record& r = v.asRecord();
  EXPECT_EQ(r.type, "Model400Error");
  ASSERT_EQ(r.fields.size(), 5u);
  EXPECT_EQ(r.fields[0].name, "Errors");
  EXPECT_FALSE(r.fields[0].omitted);  // set to no list: written as null
  EXPECT_TRUE(r.fields[0].value.isNull());
  EXPECT_EQ(r.fields[3].key, "source");
  EXPECT_TRUE(r.fields[3].omitted);
  EXPECT_EQ(r.fields[4].value.asNumber(), 0);

  // The C++ field name Error_ is kept in the Record, though its key is "error", as the String case
  // shows.
  Model400 m;
  m.Error_ = std::make_shared<Model400Error>(e);
  EXPECT_EQ(ToValue(m).asRecord().fields[0].name, "Error_");
  // The dynamic form writes the same JSON as the model.
  std::string viaValue;
  ASSERT_FALSE(Encode(ToValue(m), json::WriterOptions{}, viaValue));
  EXPECT_EQ(viaValue, compact(m));
}

// ---- Decoding ----

TEST(ModelDecode, MatchesKeysExactlyThenIgnoringCase) {
  // "ClusterID" matches no key exactly and is taken for clusterId by the case-insensitive match.
  // Decode returns a false Error on success.
  ClusterIdResponseData d;
  EXPECT_FALSE(Decode(R"({"ClusterID":"a"})", d));
  EXPECT_EQ(d.ClusterId, "a");
  UnitPrice p;
  // "UNITPRICE" must land on unitPrice, not on unit, so matching compares whole keys. The unknown
  // member and everything nested in it are skipped.
  EXPECT_FALSE(Decode(R"({"UNITPRICE":2,"Unit":"EUR","unknown":{"x":[1,{"y":2}]}})", p));
  EXPECT_EQ(p.UnitPrice, 2);
  EXPECT_EQ(p.Unit, "EUR");
  // A member name with escapes.
  EXPECT_FALSE(Decode(R"({"cluster\u0049d":"b"})", d));
  EXPECT_EQ(d.ClusterId, "b");
  EXPECT_FALSE(Decode(R"({"unit\u0050rice":3})", p));
  EXPECT_EQ(p.UnitPrice, 3);
}

// An absent member keeps its value. A null on a required string is ignored ("old" stays), while a
// null on an optional scalar unsets it.
TEST(ModelDecode, AbsentLeavesNullUnsetsScalarsKeep) {
  CloudProvider p;
  p.CloudProviderId = "keep";
  p.CloudProviderName = "old";
  p.Connected = true;
  EXPECT_FALSE(Decode(R"({"cloudProviderName":null,"connected":null})", p));
  EXPECT_EQ(p.CloudProviderId, "keep");
  EXPECT_EQ(p.CloudProviderName, "old");
  EXPECT_FALSE(p.Connected.has_value());

  // A null on a Nullable list resets it to unset, not to the null state, so isSet turns false.
  ActivateRegionBody b;
  b.Tags = std::vector<TagRequest>{};
  EXPECT_FALSE(Decode(R"({"tags":null})", b));
  EXPECT_FALSE(b.Tags.isSet());
}

// A member of the wrong JSON type is skipped with an error naming the JSON kind, Record.key and
// the codec's kind. The other members still decode wherever the bad one sits in the object.
TEST(ModelDecode, WrongTypedMembersAreSkippedAndReported) {
  struct Case {
    const char* json;
    const char* error;
  };
  const Case cases[] = {
      {R"({"nextPage":"2","previousPage":1,"totalItems":3})",
       "json: cannot unmarshal string into field Paging.nextPage of type number"},
      {R"({"nextPage":{"a":[1]},"previousPage":1,"totalItems":3})",
       "json: cannot unmarshal object into field Paging.nextPage of type number"},
      {R"({"previousPage":1,"nextPage":[true],"totalItems":3})",
       "json: cannot unmarshal array into field Paging.nextPage of type number"},
  };
  // Each case uses a fresh Paging with NextPage seeded as 9, to show the mismatched member keeps
  // its old value.
  for (const auto& c : cases) {
    Paging p;
    p.NextPage = 9;
    errors::Error err = Decode(c.json, p);
    EXPECT_EQ(err.message(), c.error) << c.json;
    EXPECT_EQ(p.NextPage, 9) << c.json;
    EXPECT_EQ(p.PreviousPage, 1) << c.json;
    EXPECT_EQ(p.TotalItems, 3) << c.json;
  }
}

// Wrong-typed list elements (the string and the object) are dropped and wrong-typed map members
// are erased. Only the first mismatch is reported, named after the list field rather than the
// element.
TEST(ModelDecode, WrongTypedElementsAndMembersAreLeftOut) {
  MetricsRangeDimensions d;
  errors::Error err = Decode(R"({"value":[1,"x",2,{}],"levels":{"a":"1","b":2,"c":"3"}})", d);
  EXPECT_EQ(err.message(), "json: cannot unmarshal string into field MetricsRangeDimensions.value of type number");
  ASSERT_TRUE(d.Value);
  EXPECT_EQ(*d.Value, (std::vector<double>{1, 2}));
  ASSERT_TRUE(d.Levels);
  EXPECT_EQ(*d.Levels, (std::map<std::string, std::string>{{"a", "1"}, {"c", "3"}}));
}

// Empty, truncated, trailing-garbage and half-literal texts all return an error. Decode fills a
// copy, so Data stays unset in r.
TEST(ModelDecode, TextThatIsNotJsonChangesNothing) {
  for (const char* text : {"", "{", R"({"data":{"clusterId":"x"}} x)", R"({"data":{"clusterId":"x")", "nul"}) {
    ClusterIdResponse r;
    EXPECT_TRUE(Decode(text, r)) << text;
    EXPECT_FALSE(r.Data) << text;
  }
  ClusterIdResponse r;
  // A top-level array where a record is expected is reported. A top-level null is accepted without
  // error.
  EXPECT_TRUE(Decode("[]", r));  // an array is not a record
  EXPECT_FALSE(Decode("null", r));
}

// Depth counts the record, the data list and the element record, then `depth` arrays: 993 levels
// are read, while 1003 exceed the limit that DeferredDecode pins at 1000.
TEST(ModelDecode, NestingDeeperThanAThousandIsRefused) {
  auto nested = [](int depth) {
    return R"({"data":[{"groups":)" + std::string(depth, '[') + std::string(depth, ']') + "}]}";
  };
  Clusters c;
  EXPECT_FALSE(Decode(nested(990), c));
  errors::Error err = Decode(nested(1000), c);
  EXPECT_EQ(err.message(), "exceeded max depth");
  Empty e;
  // Even a fieldless record refuses 20000 nested arrays with an error.
  EXPECT_TRUE(Decode(std::string(20000, '[') + std::string(20000, ']'), e));
}

// A record with no fields accepts any object and keeps nothing of it, so it still writes {}.
TEST(ModelDecode, FieldlessRecordAcceptsAnyObject) {
  Empty e;
  EXPECT_FALSE(Decode(R"({"a":1,"b":[{"c":null}]})", e));
  EXPECT_EQ(String(e), "{}");
}

TEST(ModelDecode, NestedRecordsListsAndGenericValues) {
  // The text mixes the decodable shapes: a repeated key "n", an any-typed list holding a number
  // (7), a map of generic values, a nested record and lists of records.
  const char* text = R"({"data":[{"clusterId":"c1","clusterType":"cluster",
    "groups":[{"clusterType":"data_group","n":1,"n":2,"list":[1.5,"s",true,null,{}]},7],
    "lbPeProps":{"z":1,"a":{"k":[]}},
    "createdAt":{"seconds":1700000000,"nanos":5},
    "tags":[{"tagId":"t","tagName":"n"}],"privateNetworking":true,"resizingPvc":[]}],
    "paging":{"nextPage":2,"previousPage":0,"totalItems":12}})";
  Clusters c;
  ASSERT_FALSE(Decode(text, c));
  ASSERT_TRUE(c.Data);
  ASSERT_EQ(c.Data->size(), 1u);
  const ClusterDetail& d = (*c.Data)[0];
  EXPECT_EQ(d.ClusterId, "c1");
  EXPECT_TRUE(d.PrivateNetworking);
  ASSERT_TRUE(d.CreatedAt);
  EXPECT_EQ(d.CreatedAt->Seconds, 1700000000);
  ASSERT_TRUE(d.Tags);
  EXPECT_EQ((*d.Tags)[0].TagName, "n");
  ASSERT_TRUE(d.Groups);
  ASSERT_EQ(d.Groups->size(), 2u);
  const value::Value& g = (*d.Groups)[0];
  ASSERT_TRUE(g.isMap());
  // The repeated "n" collapses to one member holding its last value, 2, leaving clusterType, n and
  // list.
  ASSERT_EQ(g.asMap().size(), 3u);  // one member per name, the last value
  EXPECT_EQ(g.find("n")->asNumber(), 2);
  EXPECT_EQ(g.find("list")->asList().size(), 5u);
  EXPECT_TRUE((*d.Groups)[1].isNumber());
  EXPECT_EQ(d.LbPeProps.size(), 2u);
  EXPECT_EQ(c.Paging->TotalItems, 12);

  // Written back: table order, maps sorted, unset optional members left out.
  std::string out = compact(d);
  std::string head =
      R"({"clusterId":"c1","clusterType":"cluster","groups":[{"clusterType":"data_group","list":[1.5,"s",true,null,{}],"n":2},7],"tags":[{"tagId":"t","tagName":"n"}],"allowedIpRanges":null,)";
  EXPECT_EQ(out.substr(0, head.size()), head);
  EXPECT_NE(out.find(R"("lbPeProps":{"a":{"k":[]},"z":1})"), std::string::npos) << out;
  EXPECT_NE(out.find(R"("evaluatedPgConfig":null)"), std::string::npos) << out;
  EXPECT_EQ(out.find("pausedAt"), std::string::npos) << out;
}

// Braces, brackets and escaped quotes inside strings must not end an element early; "\\" decodes
// to a single backslash. The unknown "x" list of records is skipped.
TEST(ModelDecode, ListsOfRecordsWithBracesAndQuotesInTheirTexts) {
  EstimateClusterPriceResponse r;
  ASSERT_FALSE(Decode(R"({"data":[{"timeDimension":"a}\"]{"},{},{"timeDimension":"\\"}],"x":[{}]})", r));
  ASSERT_TRUE(r.Data);
  ASSERT_EQ(r.Data->size(), 3u);
  EXPECT_EQ((*r.Data)[0].TimeDimension, "a}\"]{");
  EXPECT_EQ((*r.Data)[2].TimeDimension, "\\");
}

// A fieldless record in a pointer field becomes set but keeps nothing, so it writes {}. The unset
// required members are written with their defaults.
TEST(ModelDecode, FieldlessRecordInAFieldIsSetButKeepsNothing) {
  MigrationSource m;
  ASSERT_FALSE(Decode(R"({"database":{"host":"h","port":5432},"connectorStatus":"RUNNING"})", m));
  ASSERT_TRUE(m.Database);
  ASSERT_TRUE(m.ConnectorStatus);
  EXPECT_EQ(*m.ConnectorStatus, "RUNNING");
  EXPECT_EQ(compact(m), R"({"connectorStatus":"RUNNING","database":{},"isAlive":false,"readerId":"","status":""})");
}

// Copying b shares a's Data pointer. The pointer codec decodes into a copy of the pointee, so a
// keeps "first".
TEST(ModelDecode, DecodingIntoACopyLeavesTheOriginalsRecords) {
  ClusterIdResponse a;
  a.Data = std::make_shared<ClusterIdResponseData>(ClusterIdResponseData{"first"});
  ClusterIdResponse b = a;  // shares the record
  EXPECT_FALSE(Decode(R"({"data":{"clusterId":"second"}})", b));
  EXPECT_EQ(a.Data->ClusterId, "first");
  EXPECT_EQ(b.Data->ClusterId, "second");
}

// Each case decodes into a one-element list holding "old". Element texts must be recorded
// verbatim, and the field touched only by null or refused text.
TEST(DeferredDecode, RecordsTheElementTextsOfTheTopLevelList) {
  auto nested = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
  const std::string deep = nested(1000);
  // Backslashes, quotes and brackets inside strings, across 64-byte blocks.
  std::string escapes = R"({"clusterId":")";
  // 40 repeats of an 8-byte run of escapes and brackets make a 320-byte string crossing several
  // 64-byte blocks.
  for (int i = 0; i < 40; ++i) escapes += R"(\"]}[{\\)";
  escapes += R"(","tags":[{"tagId":"\\"}]})";
  // Per case: well-formedness, seen, the recorded items, whether the field kept its element
  // (unknown for refused text), the error, and whether splitting declines.
  const struct {
    std::string json;
    bool ok;  // well-formed JSON
    bool seen;
    std::vector<std::string> items;
    std::optional<bool> kept;  // the list field still holds what it held before (refused text: unknown)
    const char* error;         // "" for none
    bool declined = false;     // split: left to the whole reading
  } cases[] = {
      // The deepest nesting taken: the record, the list and 998 levels in an element.
      {R"({"data":[)" + nested(998) + "]}", true, true, {nested(998)}, true, ""},
      {R"({"data":[)" + nested(999) + "]}", false, false, {}, std::nullopt, "exceeded max depth", true},
      {R"({"data":[)" + escapes + "," + escapes + "]}", true, true, {escapes, escapes}, true, ""},
      {R"({"data":[{"a":1},,{}]})",
       false,
       false,
       {},
       std::nullopt,
       "parse error at line 1, column 18: syntax error while parsing value - unexpected ','; expected '[', '{', or "
       "a literal",
       true},
      {R"({"data":[{"a":"\u00zz"}]})",
       false,
       false,
       {},
       std::nullopt,
       "parse error at line 1, column 20: syntax error while parsing value - invalid string: '\\u' must be followed "
       "by 4 hex digits; last read: '\"\\u00z'",
       true},
      {R"({"data":[1 2]})",
       false,
       false,
       {},
       std::nullopt,
       "parse error at line 1, column 12: syntax error while parsing array - unexpected number literal; expected "
       "']'",
       true},
      {R"({"paging":{"totalItems":6},"data":[ {"clusterId":"a","tags":[{"tagId":"t"}]} ,)"
       "\n null,\"s\\\"]\",[1,[2,{}]],-3.5e1,true\t]}",
       true,
       true,
       {R"({"clusterId":"a","tags":[{"tagId":"t"}]})", "null", R"("s\"]")", "[1,[2,{}]]", "-3.5e1", "true"},
       true,
       ""},
      {R"({"data":[]})", true, true, {}, true, ""},
      {R"({"data":[1,2],"data":[{"x":1}]})", true, true, {R"({"x":1})"}, true, "", true},
      {R"({"DATA":[ 1 ]})", true, true, {"1"}, true, ""},
      {R"({"data":[1],"data":null})", true, false, {}, false, "", true},
      {R"({"data":null,"data":[2]})", true, true, {"2"}, false, ""},
      {R"({"data":"x"})", true, false, {}, true, "json: cannot unmarshal string into field Clusters.data of type list"},
      {R"({"data":[3],"data":{}})",
       true,
       true,
       {"3"},
       true,
       "json: cannot unmarshal object into field Clusters.data of type list"},
      // The list field is the first of the record: an array in the record's place is not it.
      {R"([{"clusterId":"a"}])", true, false, {}, true, "json: cannot unmarshal array into value of type object"},
      {R"({"data":[{},)" + deep + "]}", false, false, {}, std::nullopt, "exceeded max depth", true},
      {R"({"data":[{}],"paging":})",
       false,
       false,
       {},
       std::nullopt,
       "parse error at line 1, column 23: syntax error while parsing value - unexpected '}'; expected '[', '{', or "
       "a literal",
       true},
  };
  // Read whole, and split with the whole reading after a decline (on fresh models), as listings do.
  for (const bool split : {false, true})
    for (const auto& c : cases) {
      // Failure label: the first 80 characters, marked when split.
      const std::string what = c.json.substr(0, 80) + (split ? " (split)" : "");
      Clusters m;
      // Resets the model to one element with ClusterId "old", so any touch of the list field shows
      // in kept.
      auto fresh = [&m] {
        m = Clusters{};
        m.Data = std::vector<ClusterDetail>(1);
        (*m.Data)[0].ClusterId = "old";
      };
      fresh();
      Deferred d;
      d.field = &m.Data;
      // A stale item must be gone afterwards, since items start afresh on every call.
      d.items = {"stale"};
      d.split = split;
      // With parallelFrom at 0, the split check runs on several threads whatever the array's size.
      d.parallelFrom = 0;
      errors::Error err;
      bool ok = decodeWith(c.json, CodecFor<Clusters>::get(), &m, err, &d);
      EXPECT_EQ(d.declined, split && c.declined) << what;
      // After a decline, decoding starts over on a fresh model without splitting, as the Deferred
      // rules require; error, seen and items then come from that second reading.
      if (d.declined) {
        fresh();
        d.split = false;
        ok = decodeWith(c.json, CodecFor<Clusters>::get(), &m, err, &d);
      }
      EXPECT_EQ(ok, c.ok) << what;
      EXPECT_EQ(err ? err.message() : "", c.error) << what;
      EXPECT_EQ(d.seen, c.seen) << what;
      EXPECT_EQ(std::vector<std::string>(d.items.begin(), d.items.end()), c.items) << what;
      // Each recorded item must lie inside c.json, being a view into it rather than a copy.
      for (std::string_view item : d.items)  // views into the caller's text
        EXPECT_TRUE(item.data() >= c.json.data() && item.data() + item.size() <= c.json.data() + c.json.size());
      // Only where kept is known: refused text may leave the model half filled.
      if (c.kept) {
        EXPECT_EQ(m.Data && m.Data->size() == 1 && (*m.Data)[0].ClusterId == "old", *c.kept) << what;
      }
    }
}

TEST(DeferredDecode, TheRestOfTheRecordAndEachElementDecode) {
  const std::string text =
      R"({"data":[{"clusterId":"a","tags":[{"tagId":"t"}]},{"clusterId":"b\u0021"}],"paging":{"totalItems":2}})";
  Clusters m;
  // Aggregate order is field, items, seen; split stays false.
  Deferred d{&m.Data, {}, false};
  errors::Error err;
  ASSERT_TRUE(decodeWith(text, CodecFor<Clusters>::get(), &m, err, &d));
  EXPECT_FALSE(err);
  EXPECT_FALSE(m.Data);
  ASSERT_TRUE(m.Paging);
  EXPECT_EQ(m.Paging->TotalItems, 2);
  ASSERT_EQ(d.items.size(), 2u);
  std::vector<std::string> ids;
  for (std::string_view item : d.items) {
    ClusterDetail one;
    ASSERT_FALSE(Decode(item, one));
    ids.push_back(one.ClusterId);
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "b!"}));
}

// ---- Long lists of records read on several threads ----

// The text of a list of n elements, element i written by item(i).
std::string listOf(std::size_t n, const std::function<std::string(std::size_t)>& item) {
  std::string out = "[";
  for (std::size_t i = 0; i < n; ++i) out += (i ? "," : "") + item(i);
  return out + "]";
}

std::string cluster(std::size_t i) {
  const std::string n = std::to_string(i);
  return R"({"clusterId":"c)" + n + R"(","tags":[{"tagId":"t)" + n + R"(","tagName":"\u00e9)" + n +
         R"("},null],"createdAt":{"seconds":)" + n + R"(},"groups":[{"n":)" + n + R"(}],"privateNetworking":true})";
}

// n clusters (twelve by default), element i written as odd[i] where given.
std::string clusters(const std::map<std::size_t, std::string>& odd, std::size_t n = 12) {
  return listOf(n, [&](std::size_t i) { return odd.count(i) ? odd.at(i) : cluster(i); });
}

// `levels` opening brackets followed by as many closing ones.
std::string nested(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// What one reading yields, compared between the in-order and threaded readings.
struct Outcome {
  bool ok;
  std::string model;  // compact JSON of the model, when ok
  std::string error;
};

// Fresh model and no deferral. The model text is only taken on success, since a failed reading may
// leave it half filled.
template <class T>
Outcome decodeAs(std::string_view text, ParallelLists* lists) {
  T m;
  errors::Error err;
  const bool ok = decodeWith(text, CodecFor<T>::get(), &m, err, nullptr, lists);
  return {ok, ok ? compact(m) : "", err ? err.message() : ""};
}

// Each case is read in order and on several threads, and must give the same success, model and
// error. taken counts the lists actually read apart, declined ones excluded.
TEST(ParallelDecode, GivesWhatTheReadingInOrderGives) {
  const std::string longTags = listOf(40, [](std::size_t i) { return R"({"tagId":"t)" + std::to_string(i) + R"("})"; });
  const std::string dimensions =
      listOf(6, [](std::size_t i) { return R"({"levels":{"l":"v"},"value":[)" + std::to_string(i) + "]}"; });
  const struct {
    const char* name;
    std::string json;
    Outcome (*decode)(std::string_view, ParallelLists*);
    const char* error;  // what both readings report: the start of its text, "" for none
    std::size_t taken;  // lists read on several threads
  } cases[] = {
      {"Plain", R"({"data":)" + clusters({}) + R"(,"paging":{"totalItems":12}})", decodeAs<Clusters>, "", 1},
      {"NullAndNonObjectElements",
       R"({"data":)" + clusters({{0, "null"}, {3, R"("s")"}, {4, "7"}, {5, "[1,{}]"}, {9, "true"}, {11, "null"}}) + "}",
       decodeAs<Clusters>, "json: cannot unmarshal string into field Clusters.data of type object", 1},
      {"MismatchBeforeTheList",
       R"({"paging":{"nextPage":"2"},"data":)" + clusters({{1, R"({"clusterId":1})"}, {2, "1"}}) + "}",
       decodeAs<Clusters>, "json: cannot unmarshal string into field Paging.nextPage of type number", 1},
      {"FirstMismatchOfTheListAnElement",
       R"({"data":)" + clusters({{8, "false"}, {6, R"({"clusterId":1})"}, {10, R"({"tags":[{"tagId":2}]})"}}) +
           R"(,"paging":{"nextPage":"2"}})",
       decodeAs<Clusters>, "json: cannot unmarshal number into field ClusterDetail.clusterId of type string", 1},
      {"FirstMismatchOfTheListInANestedList",
       R"({"data":)" + clusters({{7, R"({"tags":[{"tagId":"a"},3]})"}, {9, R"({"clusterId":1})"}}) + "}",
       decodeAs<Clusters>, "json: cannot unmarshal number into field ClusterDetail.tags of type object", 1},
      // Long enough to be split in several stretches, in windows.
      {"ManyStretches",
       R"({"data":)" + clusters({{700, "null"}, {1500, R"({"clusterId":"\\\"],"})"}, {2500, R"({"tags":[1]})"}}, 3000) +
           "}",
       decodeAs<Clusters>, "json: cannot unmarshal number into field ClusterDetail.tags of type object", 1},
      {"MismatchAfterTheList", R"({"data":)" + clusters({}) + R"(,"paging":{"nextPage":"2"}})", decodeAs<Clusters>,
       "json: cannot unmarshal string into field Paging.nextPage of type number", 1},
      {"NestedListsOfRecords", R"({"data":)" + clusters({{1, R"({"tags":)" + longTags + "}"}}) + "}",
       decodeAs<Clusters>, "", 1},
      {"ListsInAMap",
       R"({"data":{"a":{"dimensions":)" + dimensions + R"(},"b":{"timestamps":[1],"dimensions":)" + dimensions +
           R"(},"b":{"dimensions":[{"value":["x"]},{}]}}})",
       decodeAs<MetricsRange>, "json: cannot unmarshal string into field MetricsRangeDimensions.value of type number",
       3},
      {"TheListFieldTwice", R"({"data":)" + clusters({}) + R"(,"DATA":)" + clusters({{0, "{}"}}) + "}",
       decodeAs<Clusters>, "", 2},
      {"TheListFieldThenNull", R"({"data":)" + clusters({}) + R"(,"data":null})", decodeAs<Clusters>, "", 1},
      {"NullThenTheListField", R"({"data":null,"data":)" + clusters({}) + "}", decodeAs<Clusters>, "", 1},
      {"EmptyList", R"({"data":[]})", decodeAs<Clusters>, "", 0},
      {"TooShort", R"({"data":[{"clusterId":"a"},7]})", decodeAs<Clusters>,
       "json: cannot unmarshal number into field Clusters.data of type object", 0},
      // The record, the list, the element, its list field: 996 more levels are the most taken.
      {"DeepestTaken", R"({"data":)" + clusters({{4, R"({"groups":)" + nested(997) + "}"}}) + "}", decodeAs<Clusters>,
       "", 1},
      {"OnePastTheDeepest", R"({"data":)" + clusters({{4, R"({"groups":)" + nested(998) + "}"}}) + "}",
       decodeAs<Clusters>, "exceeded max depth", 0},
      {"BadSyntaxInAnElement", R"({"data":)" + clusters({{5, R"({"clusterId":"a",})"}}) + "}", decodeAs<Clusters>,
       "parse error at line 1, column ", 0},
      {"SpacesAroundElements", "{\"data\":[ \n" + cluster(0) + " ,\t" + cluster(1) + "\r\n]}", decodeAs<Clusters>, "",
       1},
      {"NoElementBetweenCommas", R"({"data":[)" + cluster(0) + ",," + cluster(1) + "]}", decodeAs<Clusters>,
       "parse error at line 1, column ", 0},
      {"CommaBeforeTheEnd", R"({"data":[)" + cluster(0) + "," + cluster(1) + ",]}", decodeAs<Clusters>,
       "parse error at line 1, column ", 0},
      {"ObjectClosesTheList", R"({"data":[)" + cluster(0) + "," + cluster(1) + "}}", decodeAs<Clusters>,
       "parse error at line 1, column ", 0},
      {"TwoValuesInAnElementsPlace", R"({"data":)" + clusters({{3, R"({} {})"}}) + "}", decodeAs<Clusters>,
       "parse error at line 1, column ", 0},
      {"InvalidUtf8", R"({"data":)" + clusters({{11, "{\"clusterId\":\"\xc3\x28\"}"}}) + "}", decodeAs<Clusters>,
       "parse error at line 1, column ", 0},
      {"InvalidUtf8InANonObject", R"({"data":)" + clusters({{11, "\"\xff\""}}) + "}", decodeAs<Clusters>,
       "parse error at line 1, column ", 0},
      {"NumberTooLarge", R"({"data":)" + clusters({{2, R"({"createdAt":{"seconds":1e999}})"}}) + "}",
       decodeAs<Clusters>, "number overflow parsing '1e999'", 0},
      {"ListNotClosed", R"({"data":)" + clusters({}).substr(0, 300), decodeAs<Clusters>,
       "parse error at line 1, column ", 0},
      {"BadTextAfterTheList", R"({"data":)" + clusters({}) + R"(,"paging":{]})", decodeAs<Clusters>,
       "parse error at line 1, column ", 1},
  };
  for (const auto& c : cases) {
    // minObjects 2, minBytes 1, runBytes 1: any list of two objects qualifies, and every run holds
    // a single element.
    ParallelLists lists{2, 1, 1};  // every list of two objects, one element to a run
    const Outcome inOrder = c.decode(c.json, nullptr);
    const Outcome apart = c.decode(c.json, &lists);
    EXPECT_EQ(apart.ok, inOrder.ok) << c.name;
    EXPECT_EQ(apart.model, inOrder.model) << c.name;
    EXPECT_EQ(apart.error, inOrder.error) << c.name;
    // The expected error is only a prefix, since parse errors differ in their column.
    EXPECT_EQ(inOrder.error.substr(0, std::strlen(c.error)), c.error) << c.name;
    // An empty expected error means neither reading reported one.
    EXPECT_EQ(inOrder.error.empty(), !*c.error) << c.name;
    EXPECT_EQ(lists.taken, c.taken) << c.name;
  }
}

// Twelve elements, one of them null, so eleven objects. The list's text is text.size() minus the
// eight bytes of {"data": and the closing brace.
TEST(ParallelDecode, TakesOnlyListsLongEnough) {
  const std::string text = R"({"data":)" + clusters({{3, "null"}}) + "}";
  const struct {
    ParallelLists lists;
    std::size_t taken;
  } cases[] = {
      {{11, 1, 1}, 1},                // eleven objects, and a null
      {{12, 1, 1}, 0},                //
      {{1, text.size() - 10, 1}, 1},  // the text of the list
      {{1, text.size() - 9, 1}, 0},   //
  };
  // Thresholds of 11 objects or one byte under the list's length take it; 12 objects or the full
  // length do not.
  for (const auto& c : cases) {
    ParallelLists lists = c.lists;
    Outcome apart = decodeAs<Clusters>(text, &lists);
    EXPECT_EQ(lists.taken, c.taken) << c.lists.minObjects << " " << c.lists.minBytes;
    // Taken or not, the model matches the in-order reading.
    EXPECT_EQ(apart.model, decodeAs<Clusters>(text, nullptr).model);
  }
}

// Decoded maps keep their input order (b first), while encoding writes keys sorted. The failed "{"
// leaves v unchanged, still a map.
TEST(HolderDecode, YieldsGenericValues) {
  ProjectIdClustersBody v;
  ASSERT_FALSE(Decode(R"({"b":[1,{"c":"d"}],"a":-0.5})", v));
  ASSERT_TRUE(v.isMap());
  EXPECT_EQ(v.asMap()[0].first, "b");
  EXPECT_EQ(v.find("a")->asNumber(), -0.5);
  std::string out;
  ASSERT_FALSE(Encode(v, json::WriterOptions{}, out));
  EXPECT_EQ(out, R"({"a":-0.5,"b":[1,{"c":"d"}]})");
  EXPECT_TRUE(Decode("{", v));
  EXPECT_TRUE(v.isMap());
}

// Covers a leading byte-order mark and whitespace, -0 giving 0 while -0.0 keeps its sign, 1E2
// giving 100, a 20-digit integer rounded as a double, 1.5e-400 becoming 0, escapes and surrogate
// pairs, repeated keys keeping the last, and the refusals.
TEST(HolderDecode, EdgesOfTheJSONText) {
  const struct {
    const char* in;
    const char* want;  // compact JSON of the value, or the error
  } cases[] = {
      {"\xEF\xBB\xBF {\"a\":[-0,-0.0,1E2,12345678901234567890,1.5e-400]}",
       R"({"a":[0,-0,100,12345678901234567000,0]})"},
      {R"(["\"\\\/\b\f\n\r\t","\u00e9\ud83d\ude00","é"])", R"(["\"\\/\b\f\n\r\t","é😀","é"])"},
      {R"({"a":1,"a":2,"b":3,"b":4})", R"({"a":2,"b":4})"},
      {"[1e999]", "number overflow parsing '1e999'"},
      {"[1,]",
       "parse error at line 1, column 4: syntax error while parsing value - unexpected ']'; expected '[', '{', or a "
       "literal"},
      {"\"a\xff\"",
       "parse error at line 1, column 3: syntax error while parsing value - invalid string: ill-formed UTF-8 byte; "
       "last read: '\"a\xff'"},
      {R"(["\udc00"])",
       "parse error at line 1, column 8: syntax error while parsing value - invalid string: surrogate U+DC00..U+DFFF "
       "must follow U+D800..U+DBFF; last read: '\"\\udc00'"},
      {"{\"a\":1} x",
       "parse error at line 1, column 9: syntax error while parsing value - invalid literal; last read: '1} x'; "
       "expected end of input"},
  };
  // The error message when decoding fails, else the compact re-encoding, compared against want.
  for (const auto& c : cases) {
    ProjectIdClustersBody v;
    std::string out;
    errors::Error err = Decode(c.in, v);
    if (err)
      out = err.message();
    else
      EXPECT_FALSE(Encode(v, json::WriterOptions{}, out));
    EXPECT_EQ(out, c.want) << c.in;
  }
}

}  // namespace
}  // namespace skyherd::apiv3
