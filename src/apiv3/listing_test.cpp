// A listing read one element at a time must print exactly what the whole answer decoded at once
// prints, and refuse exactly what it refuses.
#include "apiv3/listing.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "apiv3/listing_test.hpp"
#include "platform/json/writer.hpp"
#include "platform/yaml/emitter.hpp"

namespace skyherd::apiv3 {
namespace {

// The answer as the whole-record decoder reads and writes it.
std::string wholeForm(const http::ResponsePtr& resp, errors::Error& err) {
  // The reference path: the whole Clusters record is decoded through DecodeAnswer.
  Clusters whole;
  err = DecodeAnswer(*resp, whole);
  std::string out;
  // The encoding must report no error, so that any difference comes from decoding.
  EXPECT_FALSE(Encode(whole, json::WriterOptions{}, out));
  return out;
}

// The same answer read as a listing, its elements written one at a time.
std::string listingForm(const http::ResponsePtr& resp, errors::Error& err) {
  // Bound to Clusters::Data, so decode only checks that field's array and keeps its elements as
  // text.
  ClusterListing listing(&Clusters::Data);
  err = listing.decode(resp);
  std::string out;
  json::Writer w(out);
  // write puts the record back and fills the list's brackets with each element as forEach reads
  // it. Elements that are not objects are skipped, as whole decoding skips them.
  listing.write(w, [&listing](value::Sink& s) {
    listing.forEach([&s](const ClusterDetail& c) { writeElement(CodecFor<ClusterDetail>::get(), &c, s); });
  });
  return out;
}

// For every answer, the listing must print byte for byte what the whole decode prints, and neither
// may report an error.
TEST(StreamedListingTest, PrintsWhatTheWholeAnswerPrints) {
  // Covers an empty list; a list placed before or after other members; whitespace and null
  // elements; elements that are not objects; strings holding brackets and quotes; wrong-typed and
  // unknown members; a null or missing list; a key differing only in case; repeated data keys; a
  // non-array list; nested lists; and blank bodies, which decode to nothing.
  const char* answers[] = {
      R"({"data":[]})",
      R"({"data":[{"clusterId":"a","clusterName":"x"},{"clusterId":"b"}],"paging":{"totalItems":2}})",
      R"({"paging":{"totalItems":2},"data":[{"clusterId":"a"}]})",
      R"( { "data" : [ { "clusterId" : "a" } , null , { "clusterId" : "c" } ] } )",
      R"({"data":[{"clusterId":"a"},"text",7,true,[{"clusterId":"x"}],{"clusterId":"d"}]})",
      R"({"data":[{"clusterId":"q\"]},{","tags":[{"tagId":"[","tagName":"}\\"}]}]})",
      R"({"data":[{"clusterId":"a","clusterName":5,"unknown":{"deep":[[1],{"a":"]"}]}}]})",
      R"({"data":null})",
      R"({})",
      R"({"Data":[{"clusterId":"case"}]})",
      R"({"data":[{"clusterId":"first"}],"data":[{"clusterId":"second"}]})",
      R"({"data":[{"clusterId":"first"}],"data":null})",
      R"({"data":null,"data":[{"clusterId":"second"}]})",
      R"({"data":"not a list"})",
      R"({"data":[{"clusterId":"a","groups":[{"clusterId":"nested"}]}]})",
      "",
      "  \n",
  };
  for (const char* text : answers) {
    errors::Error wholeErr, listingErr;
    const std::string want = wholeForm(ListingAnswer(text), wholeErr);
    EXPECT_EQ(listingForm(ListingAnswer(text), listingErr), want) << text;
    EXPECT_FALSE(wholeErr) << text;
    EXPECT_FALSE(listingErr) << text;
  }
}

TEST(StreamedListingTest, RefusesWhatTheWholeAnswerRefuses) {
  // Nesting 1200 levels deep, which both readers must refuse.
  std::string deep(1200, '[');
  deep += std::string(1200, ']');
  // Cases: a trailing comma, an unclosed array, over-deep nesting, text after the JSON, and a
  // content type that is not JSON.
  const std::pair<std::string, std::string> answers[] = {
      {R"({"data":[{"clusterId":"a"},]})", "application/json"},
      {R"({"data":[{"clusterId":"a"})", "application/json"},
      {R"({"data":[)" + deep + "]}", "application/json"},
      {R"({"data":[]} trailing)", "application/json"},
      {R"({"data":[]})", "text/plain"},
  };
  for (const auto& [text, type] : answers) {
    errors::Error wholeErr, listingErr;
    wholeForm(ListingAnswer(text, type), wholeErr);
    ClusterListing listing(&Clusters::Data);
    listingErr = listing.decode(ListingAnswer(text, type));
    ASSERT_TRUE(wholeErr) << text;
    ASSERT_TRUE(listingErr) << text;
    // The messages must match, so callers see the same refusal whichever reader ran.
    EXPECT_EQ(listingErr.message(), wholeErr.message()) << text;
    // A refused answer leaves no elements to read.
    EXPECT_EQ(listing.size(), 0u);
  }
}

// A writer of each output mode on a string.
struct Mode {
  const char* name;
  std::function<std::unique_ptr<value::Sink>(std::string&)> make;
};

// The writers each output mode is checked with: indented JSON with tab indentation, compact JSON,
// and YAML.
const Mode kModes[] = {
    {"json",
     [](std::string& out) {
       return std::make_unique<json::Writer>(out, json::WriterOptions{"\t", false});
     }},
    {"compact json", [](std::string& out) { return std::make_unique<json::Writer>(out); }},
    {"yaml", [](std::string& out) { return std::make_unique<yaml::Writer>(out); }},
};

// Where the elements go: into the answer's list, into a list of their own, or after an element
// already in the list.
enum Place { Answer, List, AfterOne };
// Indexed by Place, so its order must follow the enum.
const char* const kPlaceNames[] = {"in the answer", "in a list", "after one"};

// The document with the shown elements written by `items(w, first)`, which tells whether the
// array then holds any.
std::string document(const Mode& mode, Place place, const ClusterListing& listing,
                     const std::function<bool(value::Sink&, bool)>& items, bool& any) {
  std::string out;
  {
    // The writer lives in an inner block so it is destroyed before out is returned, letting it
    // finish its text.
    std::unique_ptr<value::Sink> w = mode.make(out);
    if (place == Answer) {
      // The answer's list starts empty, so the items come first.
      listing.write(*w, [&](value::Sink& s) { any = items(s, true); });
    } else {
      w->beginArray();
      // One element is already written, so the items must be written after it with a separator.
      if (place == AfterOne) {
        ClusterDetail one;
        one.ClusterId = "one";
        writeElement(CodecFor<ClusterDetail>::get(), &one, *w);
      }
      // Only the List place starts with an empty array.
      any = items(*w, place == List);
      w->endArray();
    }
  }
  return out;
}

TEST(StreamedListingTest, ElementsWrittenInRunsOnThreadsComeOutAsWrittenOneAfterAnother) {
  // runBytes 1 gives each element its own run, and 1<<20 puts them all in one run. parallelFrom 0
  // makes every length use parallel::Workers() threads. The last cut uses the defaults.
  const struct {
    std::size_t runBytes, parallelFrom;
  } cuts[] = {{1, 0},
              {300, 0},
              {1000, 0},
              {std::size_t{1} << 20, 0},
              {ClusterListing().runBytes, ClusterListing().parallelFrom}};
  // No elements, one element, and enough elements to span many runs.
  for (const int n : {0, 1, 60}) {
    ClusterListing listing(&Clusters::Data);
    ASSERT_FALSE(listing.decode(ListingAnswer(LongClusterAnswer(n))));
    ASSERT_EQ(listing.size(), static_cast<std::size_t>(n));
    for (const Mode& mode : kModes)
      for (const Place place : {Answer, List, AfterOne})
        for (const ListingShow& show : ListingShows()) {
          bool wantAny = false;
          const std::string want = document(
              mode, place, listing,
              [&](value::Sink& s, bool first) {
                // Starts as !first so that an element already in the array counts, matching what
                // writeItems returns.
                bool any = !first;
                listing.forEach([&](ClusterDetail& c) {
                  if (!show.show(c)) return;
                  writeElement(CodecFor<ClusterDetail>::get(), &c, s);
                  any = true;
                });
                return any;
              },
              wantAny);
          for (const auto& cut : cuts) {
            listing.runBytes = cut.runBytes;
            listing.parallelFrom = cut.parallelFrom;
            // Starts opposite to wantAny, so a match shows that this write set it.
            bool any = !wantAny;
            const std::string got = document(
                mode, place, listing,
                [&](value::Sink& s, bool first) { return listing.writeItems(s, show.show, first); }, any);
            const std::string what = std::string(mode.name) + ", " + std::to_string(n) + " elements, " + show.name +
                                     ", runs of " + std::to_string(cut.runBytes) + " bytes, " + kPlaceNames[place];
            // Output written in runs on threads must equal output written one element at a time.
            EXPECT_EQ(got, want) << what;
            EXPECT_EQ(any, wantAny) << what;
          }
        }
  }
}

}  // namespace
}  // namespace skyherd::apiv3
