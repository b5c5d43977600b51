/*
 * Implements the event operations. The listings are GETs over a time window that WindowGet builds,
 * with the start and end sent as query values. The two searches POST their body and use an error
 * table that also reads a 415 answer. The project-scoped calls keep {projectId} in the path, while
 * the organization-wide ones do not.
 */
#include "apiv3/events_api.hpp"

namespace skyherd::apiv3 {
namespace {

// A search: its body as JSON, and Model415 for an answer of a type it cannot take.
Operation search(std::string_view path) {
  return {.method = "POST", .path = path, .hasBody = true, .errorModels = ErrorModelsWith415()};
}

}  // namespace

Result<EventsProjects> EventsApiService::ListEventsProjects(const RequestContext& ctx, const std::string& startAt,
                                                            const std::string& endAt,
                                                            const EventsApiListEventsProjectsOpts* opts) {
  // The tests show both window ends sent even when empty, as "endAt=".
  Operation op = WindowGet("/events-projects", startAt, endAt);
  // Sort is the only optional key. With null opts the window is still sent.
  if (opts) op.query.Opt("sort", opts->Sort);
  return client_.Call<EventsProjects>(ctx, op);
}

Result<EventsMetadataResponse> EventsApiService::ListMetadata(const RequestContext& ctx, const std::string& startAt,
                                                              const std::string& endAt) {
  // The only listing under /projects/{projectId}; the other two listings are organization-wide.
  return client_.Call<EventsMetadataResponse>(ctx, WindowGet("/projects/{projectId}/events-metadata", startAt, endAt));
}

Result<EventsMetadataResponse> EventsApiService::ListOrganizationMetadata(const RequestContext& ctx,
                                                                          const std::string& startAt,
                                                                          const std::string& endAt) {
  return client_.Call<EventsMetadataResponse>(ctx, WindowGet("/events-metadata", startAt, endAt));
}

Result<Events> EventsApiService::RunSearchForEvents(const RequestContext& ctx, EventsRequest body) {
  // The body is passed by address to be written as JSON.
  return client_.Call<Events>(ctx, search("/projects/{projectId}/events"), &body);
}

Result<Events> EventsApiService::RunSearchForOrganizationEvents(const RequestContext& ctx, OrganizationEvents body) {
  // Same search as above, but over /events with an organization-wide body type.
  return client_.Call<Events>(ctx, search("/events"), &body);
}

}  // namespace skyherd::apiv3
