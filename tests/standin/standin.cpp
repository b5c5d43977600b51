/*
 * Answers the service's /api/v3 routes from an in-memory state. Install registers one handler for
 * GET, POST and DELETE under the base path, and every copy of that handler shares a single State.
 * State::serve first refuses any request without an x-access-key header. It then splits the path
 * into segments and, holding a mutex, walks a fixed chain of checks: user info, the project list,
 * and then the one project's provider catalogue and clusters. Clusters are built from the create
 * request's body by clusterOf and kept in a JSON array, where listing, showing, pausing and
 * deleting find them.
 */
#include "standin/standin.hpp"

#include <chrono>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

namespace skyherd::standin {
namespace {

using nlohmann::json;

constexpr std::string_view kBase = "/api/v3";

// The provider catalogue: the service-hosted providers and one connected account of the user's.
const json& catalogue() {
  static const json providers = json::array({
      {{"cloudProviderId", "hsky:aws"}, {"cloudProviderName", "AWS"}},
      {{"cloudProviderId", "hsky:azure"}, {"cloudProviderName", "Azure"}},
      {{"cloudProviderId", "hsky:gcp"}, {"cloudProviderName", "Google Cloud"}},
      {{"cloudProviderId", "azure"}, {"cloudProviderName", "Azure"}, {"connected", true}},
  });
  return providers;
}

// An id missing from the catalogue is returned unchanged: "hsky:gcp" gives "Google Cloud", but
// "aws" gives "aws".
std::string providerName(const std::string& id) {
  for (const auto& p : catalogue())
    if (p["cloudProviderId"] == id) return p["cloudProviderName"];
  return id;
}

fake::Reply answer(int status, const json& body) {
  return {.status = status, .contentType = "application/json", .body = body.dump()};
}

// The status appears twice, as the HTTP status and inside the error object, e.g. 404 gives
// {"error":{"message":...,"reference":"standin","status":404}}.
fake::Reply refusal(int status, const std::string& message) {
  return answer(status, {{"error", {{"message", message}, {"reference", "standin"}, {"status", status}}}});
}

// Whole seconds since the epoch; nanos is always 0.
json pointInTime() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return {{"seconds", std::chrono::duration_cast<std::chrono::seconds>(now).count()}, {"nanos", 0}};
}

// The path below the base path, split at its slashes; empty when the path lies elsewhere.
std::vector<std::string> segments(const std::string& path) {
  std::vector<std::string> out;
  // Example: "/api/v3/projects/prj_tour/clusters" gives {"projects","prj_tour","clusters"}.
  // "/api/v3x" gives nothing, because the loop needs a slash right after the base. A trailing
  // slash adds an empty last segment.
  if (path.compare(0, kBase.size(), kBase) != 0) return out;
  size_t at = kBase.size();
  while (at < path.size() && path[at] == '/') {
    size_t end = path.find('/', at + 1);
    out.push_back(path.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1));
    at = end == std::string::npos ? path.size() : end;
  }
  return out;
}

// A cluster id as the service makes them: "p-" and twenty lower-case letters and digits.
std::string newClusterId(std::mt19937_64& random) {
  // 32 characters (digits and 'a' to 'v'), so the modulo spreads all 64-bit values evenly; 'w' to
  // 'z' never appear.
  static constexpr std::string_view kChars = "0123456789abcdefghijklmnopqrstuv";
  std::string id = "p-";
  for (int i = 0; i < 20; ++i) id += kChars[random() % kChars.size()];
  return id;
}

// A string member of a JSON object, or the fallback.
std::string text(const json& object, const char* key, const std::string& fallback = "") {
  auto it = object.find(key);
  // A member of another type counts as absent, e.g. {"clusterName": 5} gives the fallback.
  return it != object.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// The id member of a nested object ({"provider": {"cloudProviderId": ...}}), or empty.
std::string nestedId(const json& body, const char* key, const char* idKey) {
  auto it = body.find(key);
  return it != body.end() && it->is_object() ? text(*it, idKey) : "";
}

// The member of the request body when given, or the fallback.
json given(const json& body, const char* key, json fallback) {
  auto it = body.find(key);
  // Unlike text(), any JSON type is taken as given, including null.
  return it != body.end() ? *it : fallback;
}

// A new cluster as the service shows it, from the body of the create request.
json clusterOf(const std::string& id, const json& body) {
  std::string provider = nestedId(body, "provider", "cloudProviderId");
  std::string architecture = nestedId(body, "clusterArchitecture", "clusterArchitectureId");
  std::string region = nestedId(body, "region", "regionId");
  std::string instanceType = nestedId(body, "instanceType", "instanceTypeId");
  std::string pgType = nestedId(body, "pgType", "pgTypeId");
  std::string pgVersion = nestedId(body, "pgVersion", "pgVersionId");
  json cluster = {
      {"clusterId", id},
      {"clusterName", text(body, "clusterName")},
      {"clusterType", text(body, "clusterType", "cluster")},
      {"phase", "Cluster in healthy state"},
      {"provider", {{"cloudProviderId", provider}, {"cloudProviderName", providerName(provider)}}},
      {"region", {{"regionId", region}, {"regionName", region}}},
      {"instanceType",
       {{"instanceTypeId", instanceType},
        {"instanceTypeName", instanceType.substr(instanceType.find(':') + 1)},
        {"architecture", "x86"},
        {"category", "general"},
        {"familyName", ""},
        {"cpu", 2},
        {"ram", 16}}},
      {"pgType", {{"pgTypeId", pgType}, {"pgTypeName", pgType}}},
      {"pgVersion", {{"pgVersionId", pgVersion}, {"pgVersionName", pgVersion}}},
      {"allowedIpRanges", given(body, "allowedIpRanges", json::array())},
      {"backupRetentionPeriod", given(body, "backupRetentionPeriod", "30d")},
      {"privateNetworking", given(body, "privateNetworking", false)},
      {"groups", json::array()},
      {"conditions", json::array()},
      {"evaluatedPgConfig", given(body, "pgConfig", json::array())},
      {"resizingPvc", json::array()},
      {"createdAt", pointInTime()},
  };
  // Added only when an architecture id was sent, so the lookup into body["clusterArchitecture"]
  // finds an object. Nodes default to 1.
  if (!architecture.empty()) {
    cluster["clusterArchitecture"] = {{"clusterArchitectureId", architecture},
                                      {"clusterArchitectureName", architecture},
                                      {"nodes", given(body["clusterArchitecture"], "nodes", 1)}};
  }
  // A tag without a non-empty tagName is dropped. The tagId is derived from the name, so
  // {"tagName":"x"} becomes "tag_x".
  if (auto tags = body.find("tags"); tags != body.end() && tags->is_array()) {
    cluster["tags"] = json::array();
    for (const auto& tag : *tags) {
      std::string name = tag.is_object() ? text(tag, "tagName") : "";
      if (!name.empty())
        cluster["tags"].push_back({{"tagId", "tag_" + name}, {"tagName", name}, {"color", text(tag, "color")}});
    }
  }
  // These members are copied verbatim, and only when the body has them.
  for (const char* key : {"maintenanceWindow", "readOnlyConnections", "superuserAccess", "cspAuth"})
    if (body.contains(key)) cluster[key] = body[key];
  return cluster;
}

class State {
 public:
  fake::Reply serve(const fake::RecordedRequest& r) {
    // Checked before the lock; any non-empty key is accepted.
    if (r.Header("x-access-key").empty()) return refusal(401, "an access key is required");
    auto path = segments(r.path);
    std::lock_guard lock(mu_);
    const std::string& m = r.method;
    if (m == "GET" && path == std::vector<std::string>{"user-info"}) {
      return answer(200,
                    {{"data", {{"userId", "usr_tour"}, {"name", "Tour User"}, {"organizationId", kOrganizationId}}}});
    }
    if (m == "GET" && path == std::vector<std::string>{"projects"}) return answer(200, {{"data", {project()}}});
    // Past this point every route has the form projects/<kProjectId>/...
    if (path.size() < 3 || path[0] != "projects") return refusal(404, "no such route: " + m + " " + r.path);
    if (path[1] != kProjectId) return refusal(404, "project not found");
    if (m == "GET" && path.size() == 3 && path[2] == "cloud-providers") return answer(200, {{"data", catalogue()}});
    if (path[2] != "clusters") return refusal(404, "no such route: " + m + " " + r.path);
    // Another method on the bare clusters path falls through to the size check below and gets a
    // 404.
    if (path.size() == 3) {
      if (m == "GET") return answer(200, {{"data", clusters_}});
      if (m == "POST") return create(r.body);
    }
    if (path.size() < 4) return refusal(404, "no such route: " + m + " " + r.path);
    auto it = find(path[3]);
    if (it == clusters_.end()) return refusal(404, "cluster not found");
    if (path.size() == 4 && m == "GET") return answer(200, {{"data", *it}});
    if (path.size() == 4 && m == "DELETE") {
      // erase invalidates it, so the reply is returned at once; the 202 has no body.
      clusters_.erase(it);
      return {.status = 202, .contentType = "application/json"};
    }
    if (path.size() == 5 && m == "POST" && path[4] == "pause") {
      (*it)["phase"] = "Cluster has been paused";
      (*it)["pausedAt"] = pointInTime();
      return answer(202, {{"data", {{"clusterId", path[3]}}}});
    }
    return refusal(404, "no such route: " + m + " " + r.path);
  }

 private:
  json project() const {
    // clusterCount follows the current number of clusters; only the connected "azure" provider is
    // listed.
    return {{"projectId", kProjectId},
            {"projectName", kProjectName},
            {"userCount", 1},
            {"clusterCount", clusters_.size()},
            {"cloudProviders", json::array({{{"cloudProviderId", "azure"}, {"cloudProviderName", "Azure"}}})}};
  }

  fake::Reply create(const std::string& text) {
    // Parsing without exceptions: malformed text becomes a discarded value, which is not an object
    // and so earns the 400.
    json body = json::parse(text, nullptr, false);
    if (!body.is_object() || !body.contains("clusterName")) return refusal(400, "a cluster needs a name");
    std::string id = newClusterId(random_);
    clusters_.push_back(clusterOf(id, body));
    return answer(202, {{"data", {{"clusterId", id}}}});
  }

  // A linear search by clusterId; it returns end() when the id is not found.
  json::iterator find(const std::string& id) {
    for (auto it = clusters_.begin(); it != clusters_.end(); ++it)
      if ((*it)["clusterId"] == id) return it;
    return clusters_.end();
  }

  // Guards clusters_ and random_; serve holds it from after the key check until it replies.
  std::mutex mu_;
  json clusters_ = json::array();
  // Seeded from random_device, so cluster ids differ from run to run.
  std::mt19937_64 random_{std::random_device{}()};
};

}  // namespace

void Install(fake::Service& svc) {
  // Every copy of the handler owns the state, so the state lasts as long as the routes do.
  auto state = std::make_shared<State>();
  auto handler = [state](const fake::RecordedRequest& r) { return state->serve(r); };
  // PUT, PATCH and other methods are not registered here.
  for (const char* method : {"GET", "POST", "DELETE"}) svc.On(method, std::string(kBase) + "/*", handler);
}

}  // namespace skyherd::standin
