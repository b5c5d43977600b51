#pragma once
// The event log: searches over the events of the current project or of the whole organization,
// the event metadata of a time window, and the projects that have events in one.
#include <optional>
#include <string>

#include "apiv3/client.hpp"
#include "apiv3/models_insight.hpp"

namespace skyherd::apiv3 {

struct EventsApiListEventsProjectsOpts {
  std::optional<std::string> Sort{};  // query "sort"
};

class EventsApi {
 public:
  virtual ~EventsApi() = default;
  // GET /events-projects; opts may be null.
  virtual Result<EventsProjects> ListEventsProjects(const RequestContext& ctx, const std::string& startAt,
                                                    const std::string& endAt,
                                                    const EventsApiListEventsProjectsOpts* opts) = 0;
  // GET /projects/{projectId}/events-metadata
  virtual Result<EventsMetadataResponse> ListMetadata(const RequestContext& ctx, const std::string& startAt,
                                                      const std::string& endAt) = 0;
  // GET /events-metadata
  virtual Result<EventsMetadataResponse> ListOrganizationMetadata(const RequestContext& ctx, const std::string& startAt,
                                                                  const std::string& endAt) = 0;
  // POST /projects/{projectId}/events
  virtual Result<Events> RunSearchForEvents(const RequestContext& ctx, EventsRequest body) = 0;
  // POST /events
  virtual Result<Events> RunSearchForOrganizationEvents(const RequestContext& ctx, OrganizationEvents body) = 0;
};

class EventsApiService : public EventsApi {
 public:
  explicit EventsApiService(const APIClient& client) : client_(client) {}
  Result<EventsProjects> ListEventsProjects(const RequestContext& ctx, const std::string& startAt,
                                            const std::string& endAt,
                                            const EventsApiListEventsProjectsOpts* opts) override;
  Result<EventsMetadataResponse> ListMetadata(const RequestContext& ctx, const std::string& startAt,
                                              const std::string& endAt) override;
  Result<EventsMetadataResponse> ListOrganizationMetadata(const RequestContext& ctx, const std::string& startAt,
                                                          const std::string& endAt) override;
  Result<Events> RunSearchForEvents(const RequestContext& ctx, EventsRequest body) override;
  Result<Events> RunSearchForOrganizationEvents(const RequestContext& ctx, OrganizationEvents body) override;

 private:
  const APIClient& client_;
};

}  // namespace skyherd::apiv3
