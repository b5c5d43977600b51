// A listing read one element at a time must print exactly what the whole answer decoded at once
// prints, and refuse exactly what it refuses.
#include "apiv3/listing.hpp"

#include <gtest/gtest.h>

#include "apiv3/clusters_api.hpp"
#include "apiv3/models.hpp"

namespace skyherd::apiv3 {
namespace {

http::ResponsePtr answer(std::string body, std::string type = "application/json") {
  auto r = std::make_shared<http::Response>();
  r->status = 200;
  r->headers.Set("Content-Type", std::move(type));
  r->body = std::move(body);
  return r;
}

// The answer as the whole-record decoder reads and writes it.
std::string wholeForm(const http::ResponsePtr& resp, errors::Error& err) {
  Clusters whole;
  err = DecodeAnswer(*resp, whole);
  std::string out;
  EXPECT_FALSE(Encode(whole, json::WriterOptions{}, out));
  return out;
}

// The same answer read as a listing, its elements written one at a time.
std::string listingForm(const http::ResponsePtr& resp, errors::Error& err) {
  ClusterListing listing(&Clusters::Data);
  err = listing.decode(resp);
  std::string out;
  json::Writer w(out);
  listing.write(w, [&listing](value::Sink& s) {
    listing.forEach([&s](const ClusterDetail& c) { writeElement(CodecFor<ClusterDetail>::value, &c, s); });
  });
  return out;
}

TEST(StreamedListingTest, PrintsWhatTheWholeAnswerPrints) {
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
    const std::string want = wholeForm(answer(text), wholeErr);
    EXPECT_EQ(listingForm(answer(text), listingErr), want) << text;
    EXPECT_FALSE(wholeErr) << text;
    EXPECT_FALSE(listingErr) << text;
  }
}

TEST(StreamedListingTest, RefusesWhatTheWholeAnswerRefuses) {
  std::string deep(1200, '[');
  deep += std::string(1200, ']');
  const std::pair<std::string, std::string> answers[] = {
      {R"({"data":[{"clusterId":"a"},]})", "application/json"},
      {R"({"data":[{"clusterId":"a"})", "application/json"},
      {R"({"data":[)" + deep + "]}", "application/json"},
      {R"({"data":[]} trailing)", "application/json"},
      {R"({"data":[]})", "text/plain"},
  };
  for (const auto& [text, type] : answers) {
    errors::Error wholeErr, listingErr;
    wholeForm(answer(text, type), wholeErr);
    ClusterListing listing(&Clusters::Data);
    listingErr = listing.decode(answer(text, type));
    ASSERT_TRUE(wholeErr) << text;
    ASSERT_TRUE(listingErr) << text;
    EXPECT_EQ(listingErr.message(), wholeErr.message()) << text;
    EXPECT_EQ(listing.size(), 0u);
  }
}

}  // namespace
}  // namespace skyherd::apiv3
