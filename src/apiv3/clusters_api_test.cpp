/*
 * Drives the cluster and cluster architecture operations through the shared operation table. Each
 * case pairs a call on one of the client's api services with the request it must produce (HTTP
 * method, percent-encoded target and JSON body when there is one) and an answer body for the call
 * to read. The "prj%201" project segment is in every project-scoped target, yet no call passes a
 * project id. The cases cover null and full options, reserved characters in path parameters,
 * generic and typed bodies, and a body-less DELETE with no answer. An empty generic value, as in
 * UpdateCluster, is sent as "null".
 */
#include "apiv3/clusters_api.hpp"

#include "apiv3/api_table_test.hpp"
#include "apiv3/cluster_architectures_api.hpp"

namespace skyherd::apiv3::optable {
namespace {

// Answer bodies shared by several cases: the first two hold one object under data and kListAnswer
// holds an array of one.
constexpr std::string_view kIdAnswer = R"({"data":{"clusterId":"decoded"}})";
constexpr std::string_view kDetailAnswer = R"({"data":{"clusterId":"decoded"}})";
constexpr std::string_view kListAnswer = R"({"data":[{"clusterId":"decoded"}]})";

// Sets each listing filter in a different form so the expected target shows how each is written. A
// two-item list gives the key twice, a single value gives it once, the empty RegionIds list gives
// no key at all, and the empty Offset string gives "offset=" with no value.
ClustersApiGetClustersOpts everyFilter() {
  ClustersApiGetClustersOpts o;
  // "hsky:gcp" appears in the query as "hsky%3Agcp".
  o.CloudProviderIds = value::List{"aws", "hsky:gcp"};
  o.ClusterArchitectureIds = value::Value("vxdm");
  o.Name = "my db";
  o.RegionIds = value::List{};
  o.PgTypeIds = value::Value("epas");
  o.PgVersionIds = value::List{"16"};
  o.DataGroupCounts = value::Value("2");
  o.Exact = false;
  // "+name" is sent as "sort=%2Bname", so the plus is not left bare in the query.
  o.Sort = "+name";
  o.NestFarawayReplicas = true;
  o.Limit = "10";
  o.Offset = "";
  o.EncryptionKeyIds = value::Value("k1");
  return o;
}

const OperationCase kCreate{.name = "CreateCluster",
                            .call = Op([](auto& c, auto& ctx) {
                              // ModelOf without a type gives a generic value, whose members are
                              // written back as given.
                              return c.ClustersApi->CreateCluster(ctx, ModelOf(R"({"clusterName":"a<b"})"));
                            }),
                            .method = "POST",
                            .target = "/projects/prj%201/clusters",
                            .body = "{\"clusterName\":\"a\\u003cb\"}\n",
                            .answer = std::string(kIdAnswer)};

}  // namespace

INSTANTIATE_OPERATIONS(
    Clusters,
    {kCreate,
     {.name = "CreateEstimateClusterPrice",
      .call = Op([](auto& c, auto& ctx) {
        // ModelOf<EstimateClusterPrice> reads the JSON into the typed model. Its empty
        // billableParamClusters list comes back as [], and no other member appears in the body.
        return c.ClustersApi->CreateEstimateClusterPrice(
            ctx, ModelOf<EstimateClusterPrice>(R"({"billableParamClusters":[]})"));
      }),
      .method = "POST",
      .target = "/projects/prj%201/estimate-cluster-price",
      .body = "{\"billableParamClusters\":[]}\n",
      .answer = R"({"data":[{"timeDimension":"decoded"}]})"},
     {.name = "DeleteCluster",
      .call = Op([](auto& c, auto& ctx) { return c.ClustersApi->DeleteCluster(ctx, "c/1?"); }),
      .method = "DELETE",
      .target = "/projects/prj%201/clusters/c%2F1%3F"},
     {.name = "GetCluster",
      .call = Op([](auto& c, auto& ctx) { return c.ClustersApi->GetCluster(ctx, "c/1?"); }),
      .method = "GET",
      .target = "/projects/prj%201/clusters/c%2F1%3F",
      .answer = std::string(kDetailAnswer)},
     {.name = "GetClusterConnection",
      .call = Op([](auto& c, auto& ctx) { return c.ClustersApi->GetClusterConnection(ctx, "c1"); }),
      .method = "GET",
      .target = "/projects/prj%201/clusters/c1/connection",
      .answer = R"({"data":{"pgUri":"decoded"}})"},
     {.name = "GetClusterFarawayReplicas",
      .call = Op([](auto& c, auto& ctx) { return c.ClustersApi->GetClusterFarawayReplicas(ctx, "c1"); }),
      .method = "GET",
      .target = "/projects/prj%201/clusters/c1/faraway-replicas",
      .answer = std::string(kListAnswer)},
     {.name = "GetClusterGroup",
      .call = Op([](auto& c, auto& ctx) { return c.ClustersApi->GetClusterGroup(ctx, "c1", "g 1"); }),
      .method = "GET",
      .target = "/projects/prj%201/clusters/c1/groups/g%201",
      .answer = R"({"data":{"groupId":"decoded"}})"},
     {.name = "GetClusterGroupConnection",
      .call = Op([](auto& c, auto& ctx) { return c.ClustersApi->GetClusterGroupConnection(ctx, "c1", "g1"); }),
      .method = "GET",
      .target = "/projects/prj%201/clusters/c1/groups/g1/connection",
      .answer = R"({"data":{"pgUri":"decoded"}})"},
     {.name = "GetClusterGroupPgConfig",
      .call = Op([](auto& c, auto& ctx) { return c.ClustersApi->GetClusterGroupPgConfig(ctx, "c1", "g1"); }),
      .method = "GET",
      .target = "/projects/prj%201/clusters/c1/groups/g1/pg-config-parameters",
      .answer = R"({"data":[{"currentValue":"decoded"}]})"},
     {.name = "GetClusterGroupPhases",
      .call = Op([](auto& c, auto& ctx) { return c.ClustersApi->GetClusterGroupPhases(ctx, "c1", "g1"); }),
      .method = "GET",
      .target = "/projects/prj%201/clusters/c1/groups/g1/phases",
      .answer = R"({"data":[{"category":"decoded"}]})"},
     {.name = "GetClusterLocations",
      .call = Op([](auto& c, auto& ctx) { return c.ClustersApi->GetClusterLocations(ctx, "c1"); }),
      .method = "GET",
      .target = "/projects/prj%201/clusters/c1/locations",
      .answer = R"({"data":{"g1":{"csp":"aws","regionId":"decoded"}}})"},
     {.name = "GetClusterPgConfig",
      .call = Op([](auto& c, auto& ctx) { return c.ClustersApi->GetClusterPgConfig(ctx, "c1"); }),
      .method = "GET",
      .target = "/projects/prj%201/clusters/c1/pg-config-parameters",
      .answer = R"({"data":[{"currentValue":"decoded"}]})"},
     {.name = "GetClusterPhases",
      .call = Op([](auto& c, auto& ctx) { return c.ClustersApi->GetClusterPhases(ctx, "c1"); }),
      .method = "GET",
      .target = "/projects/prj%201/clusters/c1/phases",
      .answer = R"({"data":[{"category":"decoded"}]})"},
     {.name = "GetClusters",
      .call = Op([](auto& c, auto& ctx) {
        // The expected target lists query keys in name order, not in the order everyFilter sets
        // them. It has no regionIds key because that list is empty.
        auto o = everyFilter();
        // Options go by pointer. The next case passes nullptr and gets the bare path with no
        // query.
        return c.ClustersApi->GetClusters(ctx, &o);
      }),
      .method = "GET",
      .target = "/projects/prj%201/clusters?cloudProviderIds=aws&cloudProviderIds=hsky%3Agcp"
                "&clusterArchitectureIds=vxdm&dataGroupCounts=2&encryptionKeyIds=k1&exact=false"
                "&limit=10&name=my%20db&nestFarawayReplicas=true&offset=&pgTypeIds=epas"
                "&pgVersionIds=16&sort=%2Bname",
      .answer = std::string(kListAnswer)},
     {.name = "GetClustersWithoutOptions",
      .call = Op([](auto& c, auto& ctx) { return c.ClustersApi->GetClusters(ctx, nullptr); }),
      .method = "GET",
      .target = "/projects/prj%201/clusters",
      .answer = std::string(kListAnswer)},
     {.name = "GetClustersOverview",
      .call = Op([](auto& c, auto& ctx) {
        // Only Sort is set, and the other members keep their defaults. The target path is
        // cluster-estates, not clusters.
        ClustersApiGetClustersOverviewOpts o{.Sort = "name"};
        return c.ClustersApi->GetClustersOverview(ctx, &o);
      }),
      .method = "GET",
      .target = "/projects/prj%201/cluster-estates?sort=name",
      .answer = R"({"data":[{"cloudProviderId":"decoded"}]})"},
     {.name = "GetDeletedCluster",
      .call = Op([](auto& c, auto& ctx) { return c.ClustersApi->GetDeletedCluster(ctx, "c1"); }),
      .method = "GET",
      .target = "/projects/prj%201/deleted-clusters/c1",
      .answer = std::string(kDetailAnswer)},
     {.name = "GetDeletedClusters",
      .call = Op([](auto& c, auto& ctx) {
        // The deleted-cluster listing has its own option type. Exact=true becomes "exact=true",
        // and the two regions become a repeated regionIds key after name.
        ClustersApiGetDeletedClustersOpts o;
        o.Name = "db";
        o.Exact = true;
        o.RegionIds = value::List{"eastus", "westus"};
        return c.ClustersApi->GetDeletedClusters(ctx, &o);
      }),
      .method = "GET",
      .target = "/projects/prj%201/deleted-clusters?exact=true&name=db&regionIds=eastus"
                "&regionIds=westus",
      .answer = std::string(kListAnswer)},
     {.name = "PatchCluster",
      .call = Op([](auto& c, auto& ctx) {
        // The cluster id follows the body in the argument list, as it does for both restore calls
        // below.
        return c.ClustersApi->PatchCluster(ctx, ModelOf(R"({"clusterName":"n"})"), "c1");
      }),
      .method = "PATCH",
      .target = "/projects/prj%201/clusters/c1",
      .body = "{\"clusterName\":\"n\"}\n",
      .answer = std::string(kIdAnswer)},
     {.name = "PauseCluster",
      .call = Op([](auto& c, auto& ctx) { return c.ClustersApi->PauseCluster(ctx, "c1"); }),
      .method = "POST",
      .target = "/projects/prj%201/clusters/c1/pause",
      .answer = std::string(kIdAnswer)},
     {.name = "RestoreCluster",
      .call = Op([](auto& c, auto& ctx) {
        // RestoreCluster and RestoreDeletedCluster send the same body and differ only in the path:
        // clusters/c1/restore against deleted-clusters/c1/restore.
        return c.ClustersApi->RestoreCluster(ctx, ModelOf(R"({"clusterName":"r"})"), "c1");
      }),
      .method = "POST",
      .target = "/projects/prj%201/clusters/c1/restore",
      .body = "{\"clusterName\":\"r\"}\n",
      .answer = std::string(kIdAnswer)},
     {.name = "RestoreDeletedCluster",
      .call = Op([](auto& c, auto& ctx) {
        return c.ClustersApi->RestoreDeletedCluster(ctx, ModelOf(R"({"clusterName":"r"})"), "c1");
      }),
      .method = "POST",
      .target = "/projects/prj%201/deleted-clusters/c1/restore",
      .body = "{\"clusterName\":\"r\"}\n",
      .answer = std::string(kIdAnswer)},
     {.name = "ResumeCluster",
      .call = Op([](auto& c, auto& ctx) { return c.ClustersApi->ResumeCluster(ctx, "c1"); }),
      .method = "POST",
      .target = "/projects/prj%201/clusters/c1/resume",
      .answer = std::string(kIdAnswer)},
     {.name = "UpdateCluster",
      .call = Op([](auto& c, auto& ctx) { return c.ClustersApi->UpdateCluster(ctx, value::Value(), "c1"); }),
      .method = "PUT",
      .target = "/projects/prj%201/clusters/c1",
      .body = "null\n",
      .answer = std::string(kIdAnswer)},
     {.name = "UpgradeClusterToFarawayReplica",
      .call = Op([](auto& c, auto& ctx) {
        // A typed body is written with every member, set or not, in key order. Empty strings
        // appear as "", false booleans as false and unset members as null. Only ClusterName is set
        // here.
        PromoteFarawayReplica body;
        body.ClusterName = "replica";
        // The id "r/1" is escaped to "r%2F1", so its slash does not add a path segment.
        return c.ClustersApi->UpgradeClusterToFarawayReplica(ctx, body, "r/1");
      }),
      .method = "POST",
      .target = "/projects/prj%201/clusters/r%2F1/promote",
      .body = "{\"allowedIpRanges\":null,\"clusterArchitecture\":null,\"clusterName\":\"replica\","
              "\"clusterType\":\"\",\"instanceType\":null,\"password\":\"\",\"pgConfig\":null,"
              "\"privateNetworking\":false,\"storage\":null}\n",
      .answer = std::string(kIdAnswer)}});

// A second table for the cluster architectures service, run through the same harness.
INSTANTIATE_OPERATIONS(ClusterArchitectures,
                       {{.name = "GetClusterArchitectures",
                         .call = Op([](auto& c, auto& ctx) {
                           // Q is the only option set, giving "?q=v". The answer adds a name and a
                           // boolean to the decoded item.
                           ClusterArchitecturesApiGetClusterArchitecturesOpts o{.Q = "v"};
                           return c.ClusterArchitecturesApi->GetClusterArchitectures(ctx, &o);
                         }),
                         .method = "GET",
                         .target = "/projects/prj%201/cluster-architectures?q=v",
                         .answer = R"({"data":[{"clusterArchitectureId":"decoded","clusterArchitectureName":"VX",)"
                                   R"("enabled":true}]})"}});

}  // namespace skyherd::apiv3::optable
