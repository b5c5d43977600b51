#pragma once
// In-process fixture of the cluster and analytics commands: a current project "P1" (prj1) and
// helpers writing cluster answers.
#include <string>
#include <vector>

#include "cmd/cluster/cluster.hpp"
#include "support/command_fixture.hpp"
#include "support/json_text.hpp"

namespace skyherd::testing {

class ClusterCommandTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    props["context_project"] = "P1";
    on("GET", "/projects",
       R"({"data":[{"projectId":"prj1","projectName":"P1","cloudProviders":[],"clusterCount":0,"userCount":1}]})")
        .optional();
  }

  struct C {
    std::string id, name = "db", type = "cluster", provider = "aws", arch = "single",
                    phase = "Cluster in healthy state", window = R"({"isEnabled":false})", extra = "";
  };
  // A cluster answer; `extra` holds further members, each followed by a comma.
  static std::string cluster(const C& c) {
    return R"({)" + c.extra + R"("clusterId":")" + c.id + R"(","clusterName":")" + c.name + R"(","clusterType":")" +
           c.type + R"(","phase":")" + c.phase + R"(","clusterArchitecture":{"clusterArchitectureId":")" + c.arch +
           R"(","clusterArchitectureName":"x","nodes":1},"provider":{"cloudProviderId":")" + c.provider +
           R"(","cloudProviderName":"AWS"},"region":{"regionId":"r1","regionName":"R One"},)"
           R"("instanceType":{"instanceTypeName":"m5.large"},"pgType":{"pgTypeName":"Postgres"},)"
           R"("pgVersion":{"pgVersionName":"16"},"maintenanceWindow":)" +
           c.window + "}";
  }
  static std::string one(const C& c) { return R"({"data":)" + cluster(c) + "}"; }
  static std::string list(const std::vector<C>& cs) {
    std::string out;
    for (const auto& c : cs) out += (out.empty() ? "" : ",") + cluster(c);
    return R"({"data":[)" + out + "]}";
  }
  // The first cell of each row of a rendered table, title and header rows left out.
  static std::vector<std::string> ids(const std::string& text) {
    std::vector<std::string> out;
    auto rows = tableRows(text);
    for (size_t i = 2; i < rows.size(); ++i)
      if (!rows[i].empty() && !rows[i][0].empty()) out.push_back(rows[i][0]);
    return out;
  }

  static constexpr const char* P = "/projects/prj1";
};

}  // namespace skyherd::testing
