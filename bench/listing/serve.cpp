// Stand-in service for the listing benchmark: the fake service of the tests on loopback,
// answering the project listing with `projects` projects and every cluster listing with
// `clusters` clusters (of the project "project-0"). Writes "<port> <CA file>" on one line, then serves until its input
// ends.
//
//   listing_serve [projects] [clusters]
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "bench/answers.hpp"
#include "fake/fake_service.hpp"

int main(int argc, char** argv) {
  using namespace skyherd;
  const int projects = argc > 1 ? std::atoi(argv[1]) : 50000;
  const int clusters = argc > 2 ? std::atoi(argv[2]) : 10000;
  fake::Service svc;
  // The cluster listing resolves its project through the project listing: callers with the
  // access key "key-clusters" see one project only, so that their time is the clusters'.
  const fake::Reply many{200, "application/json", bench::ProjectsAnswer(projects)};
  const fake::Reply one{200, "application/json", bench::ProjectsAnswer(1)};
  svc.On("GET", "/api/v3/projects",
         [=](const fake::RecordedRequest& r) { return r.Header("x-access-key") == "key-clusters" ? one : many; });
  svc.On("GET", "/api/v3/projects/*", fake::Json(200, bench::ClustersAnswer(clusters)));
  std::printf("%d %s\n", svc.Port(), fake::TestCAFile().c_str());
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  return 0;
}
