/*
 * Drives each of the seventeen CloudProvidersApi methods through the shared operation table. Each
 * entry makes one call on the fixture's client and context, then states the request it expects:
 * the method, the exact percent-encoded target, any body text, and an answer to decode. Together
 * the entries pin down how path parameters are escaped, how query keys are ordered and repeated,
 * and when a Content-Type goes out without a body. Every target begins /projects/prj%201, so the
 * fixture's project id contains a space that gets escaped.
 */
#include "apiv3/cloud_providers_api.hpp"

#include "apiv3/api_table_test.hpp"

namespace skyherd::apiv3::optable {
namespace {

// Answer shared by the routes that decode a RegionId or a single region record; its data wrapper
// holds one object.
constexpr std::string_view kRegionIdAnswer = R"({"data":{"regionId":"decoded"}})";
// List form of the same answer, used by the two region listings.
constexpr std::string_view kRegionListAnswer = R"({"data":[{"regionId":"decoded"}]})";

// An AWS registration model whose two fields serialize as externalId and roleArn in the
// CreateCloudProvider body.
RegisterAws awsAccount() {
  RegisterAws m;
  m.ExternalId = "ext";
  m.RoleArn = "arn:role";
  return m;
}

}  // namespace

// Each entry names a case, the call made on client c and context ctx, the expected method and
// target, any body, and the answer returned. Entries with contentTypeWithoutBody expect a
// Content-Type header but no body text.
INSTANTIATE_OPERATIONS(
    CloudProviders,
    {{.name = "ActivateRegion",
      .call = Op([](auto& c, auto& ctx) {
        // An empty ActivateRegionBody must turn into the body {} with a trailing newline.
        CloudProvidersApiActivateRegionOpts o{.Body = ToValue(ActivateRegionBody{})};
        // hsky:aws keeps its colon in the expected target, so a colon is not escaped inside a path
        // segment.
        return c.CloudProvidersApi->ActivateRegion(ctx, "hsky:aws", "eastus", &o);
      }),
      .method = "POST",
      .target = "/projects/prj%201/cloud-providers/hsky:aws/regions/eastus/activate",
      .body = "{}\n",
      .answer = std::string(kRegionIdAnswer)},
     {.name = "ActivateRegionWithoutOptions",
      .call = Op([](auto& c, auto& ctx) { return c.CloudProvidersApi->ActivateRegion(ctx, "aws", "eastus", nullptr); }),
      .method = "POST",
      .target = "/projects/prj%201/cloud-providers/aws/regions/eastus/activate",
      .answer = std::string(kRegionIdAnswer),
      .contentTypeWithoutBody = true},
     {.name = "CreateCloudProvider",
      .call = Op([](auto& c, auto& ctx) {
        CloudProvidersApiCreateCloudProviderOpts o{.Body = ToValue(awsAccount())};
        // a/b checks that a slash inside a path parameter arrives as a%2Fb, not as two segments.
        return c.CloudProvidersApi->CreateCloudProvider(ctx, "a/b", &o);
      }),
      .method = "POST",
      .target = "/projects/prj%201/cloud-providers/a%2Fb/register",
      .body = "{\"externalId\":\"ext\",\"roleArn\":\"arn:role\"}\n",
      .answer = R"({"status":"decoded"})"},
     {.name = "CreateCloudProviderBodyNotSet",
      .call = Op([](auto& c, auto& ctx) {
        // A record with Body unset behaves like a null record: no body text, yet a declared
        // Content-Type.
        CloudProvidersApiCreateCloudProviderOpts o;
        return c.CloudProvidersApi->CreateCloudProvider(ctx, "aws", &o);
      }),
      .method = "POST",
      .target = "/projects/prj%201/cloud-providers/aws/register",
      .answer = R"({"status":"decoded"})",
      .contentTypeWithoutBody = true},
     {.name = "DeleteRegion",
      .call = Op([](auto& c, auto& ctx) { return c.CloudProvidersApi->DeleteRegion(ctx, "azure", "east us"); }),
      .method = "POST",
      .target = "/projects/prj%201/cloud-providers/azure/regions/east%20us/delete",
      .answer = std::string(kRegionIdAnswer)},
     {.name = "GetCloudProviderRegion",
      .call = Op([](auto& c, auto& ctx) { return c.CloudProvidersApi->GetCloudProviderRegion(ctx, "aws", "eastus"); }),
      .method = "GET",
      .target = "/projects/prj%201/cloud-providers/aws/regions/eastus",
      .answer = std::string(kRegionIdAnswer)},
     {.name = "GetCloudProviderRegionInstanceTypePrices",
      .call = Op([](auto& c, auto& ctx) {
        // Only Nodes is set, so the target carries nodes=3 alone; Q and Sort are omitted.
        CloudProvidersApiGetCloudProviderRegionInstanceTypePricesOpts o{.Nodes = "3"};
        return c.CloudProvidersApi->GetCloudProviderRegionInstanceTypePrices(ctx, "aws", "eastus", &o);
      }),
      .method = "GET",
      .target = "/projects/prj%201/cloud-providers/aws/regions/eastus/instance-type-prices?nodes=3",
      .answer = R"({"data":[{"instanceTypeId":"decoded","unit":"h","unitPrice":0.5}]})"},
     {.name = "GetCloudProviderRegionInstanceTypes",
      .call = Op([](auto& c, auto& ctx) {
        // Filters are set in the order q, sort, architectures, clusterType, yet the expected
        // target lists them by key name, and the two-item list repeats its key.
        CloudProvidersApiGetCloudProviderRegionInstanceTypesOpts o{
            .Q = "m5", .Sort = "cpu", .Architectures = value::List{"ha", "vxdm"}, .ClusterType = "cluster"};
        return c.CloudProvidersApi->GetCloudProviderRegionInstanceTypes(ctx, "aws", "eastus", &o);
      }),
      .method = "GET",
      .target = "/projects/prj%201/cloud-providers/aws/regions/eastus/instance-types"
                "?architectures=ha&architectures=vxdm&clusterType=cluster&q=m5&sort=cpu",
      .answer = R"({"data":[{"instanceTypeName":"decoded","cpu":2,"ram":8}]})"},
     {.name = "GetCloudProviderRegionVolumeTypes",
      .call = Op([](auto& c, auto& ctx) {
        // An empty but non-null record must add no query, leaving no ? in the target.
        CloudProvidersApiGetCloudProviderRegionVolumeTypesOpts o;
        return c.CloudProvidersApi->GetCloudProviderRegionVolumeTypes(ctx, "aws", "eastus", &o);
      }),
      .method = "GET",
      .target = "/projects/prj%201/cloud-providers/aws/regions/eastus/volume-types",
      .answer = R"({"data":[{"volumeTypeId":"decoded"}]})"},
     {.name = "GetCloudProviderRegions",
      .call = Op([](auto& c, auto& ctx) {
        CloudProvidersApiGetCloudProviderRegionsOpts o{.ClusterType = "cluster"};
        return c.CloudProvidersApi->GetCloudProviderRegions(ctx, "aws", &o);
      }),
      .method = "GET",
      .target = "/projects/prj%201/cloud-providers/aws/regions?clusterType=cluster",
      .answer = std::string(kRegionListAnswer)},
     {.name = "GetCloudProviders",
      .call = Op([](auto& c, auto& ctx) {
        // A single-text value::Value gives one pair, in contrast to the lists used elsewhere.
        CloudProvidersApiGetCloudProvidersOpts o{.ClusterArchitectureIds = value::Value("vxdm"),
                                                 .ClusterType = "cluster"};
        return c.CloudProvidersApi->GetCloudProviders(ctx, &o);
      }),
      .method = "GET",
      .target = "/projects/prj%201/cloud-providers?clusterArchitectureIds=vxdm&clusterType=cluster",
      .answer = R"({"data":[{"cloudProviderId":"decoded","cloudProviderName":"AWS",)"
                R"("connected":true}]})"},
     {.name = "GetCloudProvidersWithoutOptions",
      .call = Op([](auto& c, auto& ctx) { return c.CloudProvidersApi->GetCloudProviders(ctx, nullptr); }),
      .method = "GET",
      .target = "/projects/prj%201/cloud-providers",
      .answer = R"({"data":[{"cloudProviderId":"decoded","cloudProviderName":"AWS"}]})"},
     {.name = "GetPeAllowedPrincipalIds",
      .call = Op([](auto& c, auto& ctx) {
        // A slash in the region id is escaped to %2F, just like the provider id in
        // CreateCloudProvider.
        return c.CloudProvidersApi->GetPeAllowedPrincipalIds(ctx, "hsky:gcp", "us/1");
      }),
      .method = "GET",
      .target = "/projects/prj%201/cloud-providers/hsky:gcp/regions/us%2F1/pe-allowed-principal-ids",
      .answer = R"({"data":["decoded"]})"},
     {.name = "GetRegions",
      .call = Op([](auto& c, auto& ctx) {
        // Mixes a one-item list, a single text and a two-item list, and sets StorageLocation to
        // false to check that a false bool is sent; Q and Sort stay unset.
        CloudProvidersApiGetRegionsOpts o{.CloudProviderIds = value::List{"aws"},
                                          .Continents = value::Value("Europe"),
                                          .Status = value::List{"ACTIVE", "SUSPENDED"},
                                          .StorageLocation = false};
        return c.CloudProvidersApi->GetRegions(ctx, &o);
      }),
      .method = "GET",
      .target = "/projects/prj%201/regions?cloudProviderIds=aws&continents=Europe&status=ACTIVE"
                "&status=SUSPENDED&storageLocation=false",
      .answer = std::string(kRegionListAnswer)},
     {.name = "GetRegisteredCloudProvider",
      .call = Op([](auto& c, auto& ctx) { return c.CloudProvidersApi->GetRegisteredCloudProvider(ctx, "hsky:aws"); }),
      .method = "GET",
      .target = "/projects/prj%201/cloud-providers/hsky:aws/register",
      .answer = R"({"roleArn":"decoded"})"},
     {.name = "GetServiceAccountIds",
      .call = Op([](auto& c, auto& ctx) {
        // A plain region route whose hyphenated region id passes through unescaped.
        return c.CloudProvidersApi->GetServiceAccountIds(ctx, "hsky:gcp", "us-east1");
      }),
      .method = "GET",
      .target = "/projects/prj%201/cloud-providers/hsky:gcp/regions/us-east1/service-account-ids",
      .answer = R"({"data":["decoded"]})"},
     {.name = "GetVolumeProperties",
      .call = Op([](auto& c, auto& ctx) {
        // Three path parameters plus a repeated clusterArchitectureIds, kept in list order:
        // single, then ha.
        CloudProvidersApiGetVolumePropertiesOpts o{.ClusterArchitectureIds = value::List{"single", "ha"}};
        return c.CloudProvidersApi->GetVolumeProperties(ctx, "aws", "eastus", "gp3", &o);
      }),
      .method = "GET",
      .target = "/projects/prj%201/cloud-providers/aws/regions/eastus/volume-types/gp3"
                "/volume-properties?clusterArchitectureIds=single&clusterArchitectureIds=ha",
      .answer = R"({"data":[{"volumePropertiesId":"decoded"}]})"},
     {.name = "GetVolumePropertyUnitPrices",
      .call = Op([](auto& c, auto& ctx) {
        // Q set to the empty text must appear as q=, and the space in Size as %20. The keys again
        // arrive sorted, with iops first and throughput last.
        CloudProvidersApiGetVolumePropertyUnitPricesOpts o{
            .Q = "", .Sort = "s", .Nodes = "1", .Size = "10 Gi", .Iops = "3000", .Throughput = "125"};
        return c.CloudProvidersApi->GetVolumePropertyUnitPrices(ctx, "aws", "eastus", "gp3", &o);
      }),
      .method = "GET",
      .target = "/projects/prj%201/cloud-providers/aws/regions/eastus/volume-types/gp3"
                "/volume-property-prices?iops=3000&nodes=1&q=&size=10%20Gi&sort=s&throughput=125",
      .answer = R"({"data":[{"volumePropertiesId":"decoded"}]})"},
     {.name = "PatchRegion",
      .call = Op([](auto& c, auto& ctx) { return c.CloudProvidersApi->PatchRegion(ctx, PatchRegionBody{}, "r1"); }),
      .method = "PATCH",
      .target = "/projects/prj%201/regions/r1",
      .body = "{\"tags\":null}\n"},
     {.name = "SuspendRegion",
      .call = Op([](auto& c, auto& ctx) { return c.CloudProvidersApi->SuspendRegion(ctx, "aws", "eastus"); }),
      .method = "POST",
      .target = "/projects/prj%201/cloud-providers/aws/regions/eastus/suspend",
      .answer = std::string(kRegionIdAnswer)}});

}  // namespace skyherd::apiv3::optable
