/*
 * Runs the events operations through the shared operation table. Cases on organization-wide paths
 * set Scope::None, and their targets have no project segment. The two searches also give an error
 * answer with status 415 and the error model it should read into. The cases show query keys in
 * name order, empty window ends kept, and typed bodies written with unset members.
 */
#include "apiv3/events_api.hpp"

#include "apiv3/api_table_test.hpp"

namespace skyherd::apiv3::optable {
namespace {

// Answer bodies for the searches, the metadata listings and the project listing.
constexpr std::string_view kEvents = R"({"data":[{"ipAddress":"decoded","sessionId":"s1"}]})";
constexpr std::string_view kMetadata = R"({"data":[{"resources":[],"type":"decoded","values":["a"]}]})";
constexpr std::string_view kProjects = R"({"data":[{"projectId":"decoded","projectName":"p"}]})";

// The searches read a 415 answer into Model415.
const std::vector<ErrorAnswer> kWith415 = {{415, R"({"error":{"message":"unsupported","status":415}})", "Model415"}};

}  // namespace

INSTANTIATE_OPERATIONS(
    Events, {{.name = "ListEventsProjects",
              .call = Op([](auto& c, auto& ctx) {
                EventsApiListEventsProjectsOpts o{.Sort = "n"};
                return c.EventsApi->ListEventsProjects(ctx, "s", "e", &o);
              }),
              .method = "GET",
              .target = "/events-projects?endAt=e&sort=n&startAt=s",
              .answer = std::string(kProjects),
              .scope = Scope::None},
             {.name = "ListEventsProjectsWithoutOptions",
              .call = Op([](auto& c, auto& ctx) { return c.EventsApi->ListEventsProjects(ctx, "s", "e", nullptr); }),
              .method = "GET",
              .target = "/events-projects?endAt=e&startAt=s",
              .answer = std::string(kProjects),
              .scope = Scope::None},
             {.name = "ListMetadata",
              .call = Op([](auto& c, auto& ctx) { return c.EventsApi->ListMetadata(ctx, "a:b c", ""); }),
              .method = "GET",
              .target = "/projects/prj%201/events-metadata?endAt=&startAt=a%3Ab%20c",
              .answer = std::string(kMetadata)},
             {.name = "ListOrganizationMetadata",
              .call = Op([](auto& c, auto& ctx) { return c.EventsApi->ListOrganizationMetadata(ctx, "s", "e"); }),
              .method = "GET",
              .target = "/events-metadata?endAt=e&startAt=s",
              .answer = std::string(kMetadata),
              .scope = Scope::None},
             {.name = "RunSearchForEvents",
              .call = Op([](auto& c, auto& ctx) {
                // Only StartAt is set. The body still has endAt as "" and paging as null, in key
                // order.
                EventsRequest body;
                body.StartAt = "s";
                return c.EventsApi->RunSearchForEvents(ctx, body);
              }),
              .method = "POST",
              .target = "/projects/prj%201/events",
              .body = "{\"endAt\":\"\",\"paging\":null,\"startAt\":\"s\"}\n",
              .answer = std::string(kEvents),
              .errorAnswers = kWith415},
             {.name = "RunSearchForOrganizationEvents",
              .call = Op([](auto& c, auto& ctx) {
                OrganizationEvents body;
                // A non-null Paging with only Limit set is written as {"limit":10}.
                body.Paging = std::make_shared<EventsRequestPaging>();
                body.Paging->Limit = 10;
                // emplace turns ProjectIds into an empty list, which is written as [].
                body.ProjectIds.emplace();
                body.User = std::make_shared<EventsRequestUser>();
                body.User->Role = "<admin>";
                return c.EventsApi->RunSearchForOrganizationEvents(ctx, body);
              }),
              .method = "POST",
              .target = "/events",
              .body = "{\"endAt\":\"\",\"paging\":{\"limit\":10},\"projectIds\":[],\"startAt\":\"\","
                      "\"user\":{\"role\":\"\\u003cadmin\\u003e\"}}\n",
              .answer = std::string(kEvents),
              .scope = Scope::None,
              .errorAnswers = kWith415}});

}  // namespace skyherd::apiv3::optable
