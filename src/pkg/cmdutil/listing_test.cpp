// A listing's answer printed from the wire model itself gives the bytes of its value tree.
#include "pkg/cmdutil/listing.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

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

std::string rendered(const context::View& view, std::string_view mode) {
  std::ostringstream out;
  errors::Error err = context::render(view, mode, context::Renderers{}, out);
  EXPECT_FALSE(err) << err.message();
  return out.str();
}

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

}  // namespace
}  // namespace skyherd::cmdutil
