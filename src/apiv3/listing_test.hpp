#pragma once
// Fixtures of the listing tests: answers as the service sends them, a long listing of clusters,
// and the ways a command picks and labels the elements it shows.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apiv3/clusters_api.hpp"
#include "apiv3/models.hpp"

namespace skyherd::apiv3 {

inline http::ResponsePtr ListingAnswer(std::string body, std::string type = "application/json") {
  auto r = std::make_shared<http::Response>();
  r->status = 200;
  r->headers.Set("Content-Type", std::move(type));
  r->body = std::move(body);
  return r;
}

// A listing of n elements: clusters "c0", "c1"... of varied shapes, with nulls and elements that
// are not records among them.
inline std::string LongClusterAnswer(int n) {
  std::string text = R"({"paging":{"totalItems":)" + std::to_string(n) + R"(},"data":[)";
  for (int i = 0; i < n; ++i) {
    if (i > 0) text += ",";
    const std::string k = std::to_string(i);
    if (i % 7 == 3) {
      text += "null";
    } else if (i % 11 == 5) {
      text += i % 2 ? R"("text")" : R"([{"clusterId":"x"}])";
    } else {
      text += R"({"clusterId":"c)" + k + R"(","clusterName":"name <)" + k + R"(> é\n")";
      if (i % 2) text += R"(,"tags":[{"tagId":"t)" + k + R"(","tagName":"}\\"}])";
      if (i % 5 == 0) text += R"(,"groups":[{"x":[1,null,"a&b"]}],"unknown":{"deep":[[1],{}]})";
      if (i % 4 == 1) text += R"(,"allowedIpRanges":[])";
      text += R"(,"createdAt":{"seconds":)" + k + R"(.5,"nanos":0}})";
    }
  }
  return text + "]}";
}

// The number of a cluster of LongClusterAnswer, -1 for a null element.
inline int ClusterNumber(const ClusterDetail& c) { return c.ClusterId.empty() ? -1 : std::stoi(c.ClusterId.substr(1)); }

struct ListingShow {
  const char* name;
  std::function<bool(ClusterDetail&)> show;
};

inline std::vector<ListingShow> ListingShows() {
  return {
      {"all", [](ClusterDetail&) { return true; }},
      {"none", [](ClusterDetail&) { return false; }},
      // The first element among those dropped, and the first of many runs.
      {"every third dropped", [](ClusterDetail& c) { return ClusterNumber(c) % 3 != 0; }},
      {"only one late", [](ClusterDetail& c) { return ClusterNumber(c) == 58; }},
      {"labelled",
       [](ClusterDetail& c) {
         c.ClusterName = "seen " + c.ClusterId;
         return true;
       }},
  };
}

}  // namespace skyherd::apiv3
