/*
 * Checks the four metrics calls against the operation table, each naming cluster c/1, which every
 * target expects as the single segment c%2F1. The expected bodies list keys in alphabetical order
 * and end with a newline.
 */
#include "apiv3/metrics_api.hpp"

#include "apiv3/api_table_test.hpp"

namespace skyherd::apiv3::optable {

// The body comes before the cluster id ("c/1"), which stays one path segment.
INSTANTIATE_OPERATIONS(
    Metrics,
    {{.name = "ListAvailableMetrics",
      .call = Op([](auto& c, auto& ctx) { return c.MetricsApi->ListAvailableMetrics(ctx, "c/1"); }),
      .method = "GET",
      .target = "/projects/prj%201/clusters/c%2F1/metrics/available",
      .answer = R"({"data":{"availableMetrics":[{"id":"decoded","metadata":{"unit":"s"}}]}})"},
     {.name = "PostListLevelsOfEmptyBody",
      .call = Op([](auto& c, auto& ctx) { return c.MetricsApi->PostListLevels(ctx, MetricsLevelBody{}, "c/1"); }),
      .method = "POST",
      .target = "/projects/prj%201/clusters/c%2F1/metrics/levels",
      .body = "{\"dpClusterNames\":null,\"endAt\":\"\",\"startAt\":\"\"}\n",
      .answer = R"({"data":{"levels":[{"id":"decoded"}]}})"},
     {.name = "PostMetricsRange",
      .call = Op([](auto& c, auto& ctx) {
        // Samples is set to zero and still appears as "samples":0. The one parameter holds only
        // its metric id, so levelId and args are absent from its record.
        MetricsRangeBody body;
        body.Samples = 0;
        body.Parameters = std::vector<MetricsRangeBodyParameters>(1);
        (*body.Parameters)[0].MetricId = "m";
        return c.MetricsApi->PostMetricsRange(ctx, body, "c/1");
      }),
      .method = "POST",
      .target = "/projects/prj%201/clusters/c%2F1/metrics/range",
      .body = "{\"endAt\":\"\",\"parameters\":[{\"metricId\":\"m\"}],\"samples\":0,\"startAt\":\"\"}\n",
      .answer = R"({"data":{"decoded":{"dimensions":[],"timestamps":[1,2]}}})"},
     // A list where the answer's record holds one number leaves that number unset and keeps
     // the rest.
     {.name = "PostMetricsValue",
      .call = Op([](auto& c, auto& ctx) {
        // Every field of this body is set, so the expected body shows a full parameter record with
        // args, levelId and metricId.
        MetricsValueBody body;
        body.Timestamp = "t";
        MetricsRangeBodyParameters p;
        p.MetricId = "m";
        p.LevelId = "l";
        // Args are given with b before a, yet the expected body lists a first.
        p.Args = {{"b", {"2"}}, {"a", {"1"}}};
        body.Parameters = std::vector<MetricsRangeBodyParameters>{p};
        return c.MetricsApi->PostMetricsValue(ctx, body, "c/1");
      }),
      .method = "POST",
      .target = "/projects/prj%201/clusters/c%2F1/metrics/value",
      .body = "{\"parameters\":[{\"args\":{\"a\":[\"1\"],\"b\":[\"2\"]},\"levelId\":\"l\","
              "\"metricId\":\"m\"}],\"timestamp\":\"t\"}\n",
      .answer = R"({"data":{"decoded":{"dimensions":[{"levels":{},"value":4}],"timestamps":[1,2]}}})",
      .kept = R"({"data":{"decoded":{"dimensions":[{"levels":{},"value":4}],"timestamps":0}}})"}});

}  // namespace skyherd::apiv3::optable
