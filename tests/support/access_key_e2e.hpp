#pragma once
// Fixture of end-to-end runs with a stored access-key credential: the fake service answering
// the project list with one project, a credential "k1" pointing at it, and update checks off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake/fake_service.hpp"
#include "support/run_binary.hpp"

namespace skyherd::testing {

class AccessKeyE2E : public ::testing::Test {
 protected:
  // The clusters of project prj1, the project the cluster suites list.
  static inline const std::string kClusters = "/api/v3/projects/prj1/clusters";

  // `projects`: the answer of GET /api/v3/projects.
  void SetUpWithProjects(const std::string& projects) {
    fake::TrustTestCA();
    svc.On("GET", "/api/v3/projects", fake::Json(200, projects));
    auto r = run({"credential", "import-access-key", "-n", "k1", "-k", "key-123", "-a", "127.0.0.1", "-o",
                  std::to_string(svc.Port())});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(run({"config", "set", "check_update_mode", "off"}).status, 0);
  }

  // The run's environment: the test's application folder, no service named by the environment.
  RunOptions options(std::string input = "") const {
    return {.env = {{"APPDATA", home.path()}},
            .unset = {"SKHD_ACCESS_KEY", "SKHD_ADDRESS", "SKHD_PORT"},
            .input = std::move(input)};
  }
  RunResult run(const std::vector<std::string>& args, std::string input = "") {
    return RunSkyherd(args, options(std::move(input)));
  }
  std::vector<fake::RecordedRequest> requests(const std::string& method, const std::string& path) const {
    std::vector<fake::RecordedRequest> out;
    for (const auto& r : svc.Requests())
      if (r.method == method && r.path == path) out.push_back(r);
    return out;
  }

  fake::Service svc;
  TempFolder home;
};

}  // namespace skyherd::testing
