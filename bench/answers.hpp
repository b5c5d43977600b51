#pragma once
// Listing answers as the service gives them, made up for the benchmarks: ids and names differ
// from one item to the next, everything else repeats.
#include <cstdio>
#include <string>

namespace skyherd::bench {

// One cluster, about 1 kB.
inline void AppendCluster(std::string& out, int i) {
  char id[40];
  std::snprintf(id, sizeof id, "p-%08x-4c1e-9d2a-%012d", i * 2654435761u, i);
  const std::string cid = id;
  const std::string seconds = std::to_string(1700000000 + i);
  out +=
      R"({"clusterId":")" + cid + R"(","clusterType":"cluster","groups":[],"tags":[{"tagId":"t-)" +
      std::to_string(i % 17) + R"(","tagName":"team-)" + std::to_string(i % 17) +
      R"("}],"allowedIpRanges":[{"cidrBlock":"10.0.0.0/16","description":"office"}],)"
      R"("backupRetentionPeriod":"30d","clusterArchitecture":{"clusterArchitectureId":"ha","clusterArchitectureName":"HA","nodes":3},)"
      R"("clusterName":"cluster-)" +
      std::to_string(i) +
      R"(","conditions":[{"conditionStatus":"True","message":"ready","reason":"Ready","type":"Ready"}],)"
      R"("createdAt":{"nanos":0,"seconds":)" +
      seconds +
      R"(},"cspAuth":false,)"
      R"("evaluatedPgConfig":[{"name":"max_connections","value":"200"}],)"
      R"("instanceType":{"architecture":"x86","category":"General","cpu":4,"familyName":"D4s","instanceTypeId":"D4s","instanceTypeName":"D4s","ram":16},)"
      R"("maintenanceWindow":{"isEnabled":true,"startDay":3,"startTime":"02:30"},)"
      R"("pgType":{"pgTypeId":"epas","pgTypeName":"Advanced Server"},)"
      R"("pgVersion":{"pgVersionId":"16","pgVersionName":"16"},"phase":"Cluster in healthy state","privateNetworking":false,)"
      R"("provider":{"cloudProviderId":"azure","cloudProviderName":"Azure"},"region":{"regionId":"eastus","regionName":"East US"},)"
      R"("resizingPvc":[],"storage":{"iops":"120","size":"4 Gi","throughput":"25","volumePropertiesId":"P2","volumePropertiesName":"P2","volumeTypeId":"ssd","volumeTypeName":"SSD"}})";
}

// The answer of a cluster listing with `clusters` clusters.
inline std::string ClustersAnswer(int clusters) {
  std::string out = R"({"data":[)";
  out.reserve(static_cast<std::size_t>(clusters) * 1500);
  for (int i = 0; i < clusters; ++i) {
    if (i) out += ',';
    AppendCluster(out, i);
  }
  out += R"(],"paging":{"nextPage":0,"previousPage":0,"totalItems":)" + std::to_string(clusters) + "}}";
  return out;
}

// One project, about 180 bytes: a cloud provider of the service's own and one tag.
inline void AppendProject(std::string& out, int i) {
  char id[24];
  std::snprintf(id, sizeof id, "prj_%016x", i * 2654435761u);
  out += R"({"projectId":")" + std::string(id) + R"(","projectName":"project-)" + std::to_string(i) +
         R"(","userCount":)" + std::to_string(1 + i % 7) + R"(,"clusterCount":)" + std::to_string(i % 5) +
         R"(,"cloudProviders":[{"cloudProviderId":"hsky:gcp","cloudProviderName":"GCP"}],)"
         R"("tags":[{"tagId":"t-)" +
         std::to_string(i % 17) + R"(","tagName":"team-)" + std::to_string(i % 17) + R"(","color":"blue"}]})";
}

// The answer of the project listing with `projects` projects.
inline std::string ProjectsAnswer(int projects) {
  std::string out = R"({"data":[)";
  out.reserve(static_cast<std::size_t>(projects) * 200);
  for (int i = 0; i < projects; ++i) {
    if (i) out += ',';
    AppendProject(out, i);
  }
  return out + "]}";
}

}  // namespace skyherd::bench
