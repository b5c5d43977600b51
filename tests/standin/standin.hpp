#pragma once
// A stand-in of the service for a tour of the program on a machine that cannot reach the real
// one: the fake service answering, from a state of its own, what the tour asks for. One
// organization with one project, a provider catalogue, and the clusters created during the run
// (created clusters are listed and shown, pausing sets their paused phase, deleting removes them).
// Every request must carry an access key; which one does not matter.
#include "fake/fake_service.hpp"

namespace skyherd::standin {

// The organization of the access-key identity and the id and name of its one project.
inline constexpr const char* kOrganizationId = "org_tour";
inline constexpr const char* kProjectId = "prj_tour";
inline constexpr const char* kProjectName = "tour";

// Registers the stand-in's routes on `svc`; their state lives as long as the routes do.
void Install(fake::Service& svc);

}  // namespace skyherd::standin
