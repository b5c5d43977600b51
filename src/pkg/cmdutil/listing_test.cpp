// A listing's answer printed from the wire model itself gives the bytes of its value tree.
#include "pkg/cmdutil/listing.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include "apiv3/listing_test.hpp"
#include "apiv3/models.hpp"

namespace skyherd::cmdutil {
namespace {

// Two clusters with unset, null, empty and nested fields, generic values and text to escape.
constexpr const char* kClusters =
    R"({"data":[{"clusterId":"c<1>","clusterType":"cluster","groups":[{"x":[1,null,"a&b"]}],)"
    R"("tags":[{"tagId":"t","tagName":"é\n","color":null}],"allowedIpRanges":[],)"
    R"("createdAt":{"nanos":0,"seconds":1.5e21},"cspAuth":false,"region":{"regionId":"r"}},)"
    R"({"clusterId":"c2","clusterType":"faraway_replica","groups":[],"lbPeProps":{"b":"2","a":{"z":1,"y":[]}}}],)"
    R"("paging":{"nextPage":0,"totalItems":2}})";

// Renders in one mode with the default renderers. A render error fails the test, but the bytes
// written so far are still returned for the comparison.
std::string rendered(const context::View& view, std::string_view mode) {
  std::ostringstream out;
  errors::Error err = context::render(view, mode, context::Renderers{}, out);
  EXPECT_FALSE(err) << err.message();
  return out.str();
}

// In each mode, the output written from the wire model must equal, byte for byte, the output of
// the value tree the model converts to. The last check shows that json mode writes "<" in "c<1>"
// as it is.
TEST(AnswerOf, PrintsTheBytesOfTheValueTreeInEveryMode) {
  apiv3::Clusters answer;
  ASSERT_FALSE(apiv3::Decode(kClusters, answer));
  context::View fromModel, fromTree;
  fromModel.Title = fromTree.Title = "Clusters";
  fromModel.Model = AnswerOf(answer);
  fromTree.JSON = apiv3::ToValue(answer);
  for (std::string_view mode : {"json", "yaml", "xml"}) {
    std::string want;
    ASSERT_FALSE(context::render(fromTree, mode, context::Renderers{}, want));
    EXPECT_EQ(rendered(fromModel, mode), want) << mode;
  }
  EXPECT_NE(rendered(fromModel, "json").find("\"clusterId\": \"c<1>\""), std::string::npos);
}

// The second cluster's infinite seconds value cannot be written as JSON. Although the first
// cluster comes before it, json and yaml both fail with the encoder's message and leave the stream
// empty.
TEST(AnswerOf, ANumberThatCannotBeWrittenPrintsNothing) {
  apiv3::Clusters answer;
  ASSERT_FALSE(apiv3::Decode(kClusters, answer));
  (*answer.Data)[1].CreatedAt = std::make_shared<apiv3::PointInTime>();
  (*answer.Data)[1].CreatedAt->Seconds = std::numeric_limits<double>::infinity();
  context::View view;
  view.Model = AnswerOf(answer);
  for (std::string_view mode : {"json", "yaml"}) {
    std::ostringstream out;
    EXPECT_EQ(context::render(view, mode, context::Renderers{}, out).message(), "json: unsupported value: +Inf")
        << mode;
    EXPECT_EQ(out.str(), "") << mode;
  }
}

// Listings cut into runs of one element, written on several threads.
struct SmallRuns {
  // The listing takes its elements from the Data member of a Clusters answer.
  apiv3::ClusterListing listing{&apiv3::Clusters::Data};
  explicit SmallRuns(int n) {
    EXPECT_FALSE(listing.decode(apiv3::ListingAnswer(apiv3::LongClusterAnswer(n))));
    // A run size of one byte gives each element a run of its own, and a threshold of 0 sends even
    // an empty listing down the threaded path.
    listing.runBytes = 1;
    listing.parallelFrom = 0;
  }
};

// Covers 0, 1 and 60 elements, every show filter, and with and without a first element. Both
// streamed answers must print in json and yaml the same bytes as the tree their own value() builds
// through ShownItems.
TEST(StreamedListing, PrintsTheBytesOfTheShownElementsValueTree) {
  apiv3::ClusterDetail c1000;
  c1000.ClusterId = "c1000";
  const apiv3::ClusterDetail* one = &c1000;
  for (const int n : {0, 1, 60})
    for (const auto& show : apiv3::ListingShows())
      for (const apiv3::ClusterDetail* first : {static_cast<const apiv3::ClusterDetail*>(nullptr), one}) {
        SmallRuns runs(n);
        context::View items, answer;
        items.Model = StreamedItemsOf(first, runs.listing, show.show);
        answer.Model = StreamedAnswerOf(runs.listing, show.show);
        for (context::View* view : {&items, &answer}) {
          context::View tree;
          // value() builds the tree of all shown elements at once, while rendering the view writes
          // them run by run; the two must agree.
          tree.JSON = view->Model.value();
          for (std::string_view mode : {"json", "yaml"}) {
            std::string want;
            ASSERT_FALSE(context::render(tree, mode, context::Renderers{}, want));
            EXPECT_EQ(rendered(*view, mode), want)
                << mode << ", " << n << " elements, " << show.name << (first ? ", one first" : "")
                << (view == &items ? ", the elements" : ", the answer");
          }
        }
      }
}

// AddRows over one-element runs must give the same headings and rows, in the same order, as a
// single forEach pass. This holds for a table that starts with headings, one with a row already,
// and an empty one.
TEST(AddRows, MakesTheRowsOfTheShownElementsInOrder) {
  // Headings from the first row, unless the table has some.
  auto addRow = [](const apiv3::ClusterDetail& c, context::TableRows& rows) {
    // The heading names the element that first met an empty heading list. A heading taken from a
    // later run, or one replacing existing headings, therefore shows as a different text.
    if (rows.Headers.empty()) rows.Headers = {"Id from " + c.ClusterId, "Name"};
    rows.Body.add({c.ClusterId, c.ClusterName});
  };
  auto rowsOf = [](const context::TableRows& table) {
    std::vector<context::Row> out{table.Headers};
    for (std::size_t r = 0; r < table.Body.size(); ++r) out.push_back(table.Body.row(r));
    return out;
  };
  context::TableRows headedTable{{"Given"}, {}}, startedTable;
  // The started table gets the headings "Id from " and "Name" and one row of empty texts from a
  // default element.
  addRow(apiv3::ClusterDetail{}, startedTable);
  const context::TableRows *headed = &headedTable, *started = &startedTable;
  for (const int n : {0, 1, 60})
    for (const auto& show : apiv3::ListingShows())
      for (const context::TableRows* start : {headed, started, static_cast<const context::TableRows*>(nullptr)}) {
        SmallRuns runs(n);
        // want and got start from the same copy, so any difference comes from AddRows alone.
        context::TableRows want = start ? *start : context::TableRows{};
        runs.listing.forEach([&](apiv3::ClusterDetail& c) {
          if (show.show(c)) addRow(c, want);
        });
        context::TableRows got = start ? *start : context::TableRows{};
        AddRows(runs.listing, show.show, addRow, got);
        EXPECT_EQ(rowsOf(got), rowsOf(want)) << n << " elements, " << show.name << ", table "
                                             << (start == headed ? "headed"
                                                 : start         ? "with a row"
                                                                 : "empty");
      }
}

}  // namespace
}  // namespace skyherd::cmdutil
