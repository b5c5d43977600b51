/*
 * Lists the calls made through the client's BillingApi in one table handed to
 * INSTANTIATE_OPERATIONS, each row pairing a call with the HTTP method and target its request
 * should carry and the body served back. The targets show how requests are encoded: path arguments
 * are escaped per segment, query keys appear in sorted order, a list option repeats its key once
 * per element, and options left unset add nothing. Rows marked Scope::None pass no project, while
 * the others expect a /projects/prj%201 prefix that none of their calls supply. Answers are small
 * fixed bodies, shared through the constants below where several rows return the same shape.
 */
#include "apiv3/billing_api.hpp"

#include "apiv3/api_table_test.hpp"

namespace skyherd::apiv3::optable {
namespace {

// Served as the answer of all five report-file rows.
constexpr std::string_view kReport = R"("decoded")";  // a report file sent as a JSON text
// Shared answer of the three usage rows; its usages list mixes an object with a bare number.
constexpr std::string_view kUsage = R"({"data":{"totals":{"clusters":1},"usages":[{"decoded":{"any":[1]}},3]}})";
// Served to both the organization and the project usage-metadata rows.
constexpr std::string_view kUsageMetadata = R"({"data":[{"metaResources":[],"type":"decoded"}]})";

// The filters and column titles that both usage reports take, each set.
template <class Opts>
Opts EveryReportOption() {
  // Default-constructed and then given every shared field, so any Opts used here must have all
  // fifteen members; the list-valued ones reach the targets as cloudProviderIds=aws,
  // clusterArchitecturesIds=single, pgTypeIds=pg and vxdmDataGroupCounts=2.
  Opts o;
  o.QzwTitle = "Qzw";
  o.CloudProviderIds = ModelOf(R"(["aws"])");
  o.ClusterArchitecturesIds = ModelOf(R"(["single"])");
  o.Q = "q";
  o.PgTypeIds = ModelOf(R"(["pg"])");
  o.Sort = "s";
  // A list holding the string "2" rather than a number; it reaches the query as
  // vxdmDataGroupCounts=2.
  o.VxdmDataGroupCounts = ModelOf(R"(["2"])");
  o.ClusterNameTitle = "Name";
  o.PgTypeTitle = "Type";
  o.DeploymentTitle = "Dep";
  o.CloudProviderTitle = "Cloud";
  o.ClusterArchitectureTitle = "Arch";
  o.VcpuHoursTitle = "Vcpu";
  o.ProjectTitle = "Proj";
  // Sent as deletedClusterPrefix=gone-, with the hyphen left unescaped in the target.
  o.DeletedClusterPrefix = "gone-";
  return o;
}

}  // namespace

// Organization-level unless the row says otherwise; the report files are asked for with the
// window's end first.
INSTANTIATE_OPERATIONS(
    Billing,
    {{.name = "GetBalance",
      .call = Op([](auto& c, auto& ctx) { return c.BillingApi->GetBalance(ctx); }),
      .method = "GET",
      .target = "/balance",
      .answer = R"({"data":{"debit":7}})",
      .scope = Scope::None,
      .kept = R"("debit":7)"},
     {.name = "GetBillingProfile",
      .call = Op([](auto& c, auto& ctx) { return c.BillingApi->GetBillingProfile(ctx); }),
      .method = "GET",
      .target = "/billing-profile",
      .answer = R"({"data":{"email":"decoded"}})",
      .scope = Scope::None},
     {.name = "GetContract",
      .call = Op([](auto& c, auto& ctx) { return c.BillingApi->GetContract(ctx, "c-1"); }),
      .method = "GET",
      .target = "/contracts/c-1",
      .answer = R"({"data":{"contractId":"decoded","planName":"p"}})",
      .scope = Scope::None},
     {.name = "GetContractBalance",
      .call = Op([](auto& c, auto& ctx) { return c.BillingApi->GetContractBalance(ctx, "c/1"); }),
      .method = "GET",
      .target = "/contracts/c%2F1/balance",
      .answer = R"({"data":{"balances":[{"creditType":"decoded"}]}})",
      .scope = Scope::None},
     {.name = "GetContractLedgersWithOffsetOnly",
      .call = Op([](auto& c, auto& ctx) {
        // Only Offset is set, so offset=3 is the whole query: options left unset add no key at
        // all.
        BillingApiGetContractLedgersOpts o{.Offset = "3"};
        return c.BillingApi->GetContractLedgers(ctx, "c1", &o);
      }),
      .method = "GET",
      .target = "/contracts/c1/ledgers?offset=3",
      .answer = R"({"data":[{"creditType":"decoded","type":"t"}]})",
      .scope = Scope::None},
     {.name = "GetContractTrendMetrics",
      .call = Op([](auto& c, auto& ctx) {
        // Three options set; limit and offset are sorted in among startAt and endAt rather than
        // placed after them.
        BillingApiGetContractTrendMetricsOpts o{.BucketCount = "5", .Limit = "10", .Offset = "20"};
        // Both path values hold characters that would change the URL, so c/1 becomes c%2F1 and t?1
        // becomes t%3F1. The empty fourth argument still yields startAt= with no value while "e"
        // yields endAt=e, so window values are sent even when empty.
        return c.BillingApi->GetContractTrendMetrics(ctx, "c/1", "t?1", "", "e", &o);
      }),
      .method = "GET",
      .target = "/contracts/c%2F1/trend-metrics/t%3F1?bucketCount=5&endAt=e&limit=10&offset=20&startAt=",
      .answer = R"({"data":{"id":"decoded","values":[1,2]}})",
      .scope = Scope::None},
     {.name = "GetContracts",
      .call = Op([](auto& c, auto& ctx) {
        // Both paging options set, giving ?limit=10&offset=20.
        BillingApiGetContractsOpts o{.Limit = "10", .Offset = "20"};
        return c.BillingApi->GetContracts(ctx, &o);
      }),
      .method = "GET",
      .target = "/contracts?limit=10&offset=20",
      .answer = R"({"data":[{"contractId":"decoded"}]})",
      .scope = Scope::None},
     {.name = "GetContractsWithUnsetOptions",
      .call = Op([](auto& c, auto& ctx) {
        // Nothing set, so the target has no '?' at all rather than an empty query.
        BillingApiGetContractsOpts o;
        return c.BillingApi->GetContracts(ctx, &o);
      }),
      .method = "GET",
      .target = "/contracts",
      .answer = R"({"data":[{"contractId":"decoded"}]})",
      .scope = Scope::None},
     {.name = "GetCustomerPortalUrl",
      .call = Op([](auto& c, auto& ctx) { return c.BillingApi->GetCustomerPortalUrl(ctx); }),
      .method = "GET",
      .target = "/customer-portal-url",
      .answer = R"({"data":{"customerPortalUrl":"decoded"}})",
      .scope = Scope::None},
     {.name = "GetInvoice",
      .call = Op([](auto& c, auto& ctx) { return c.BillingApi->GetInvoice(ctx, "in/1"); }),
      .method = "GET",
      .target = "/invoices/in%2F1",
      .answer = R"({"data":{"invoiceId":"decoded"}})",
      .scope = Scope::None},
     {.name = "GetInvoiceReportFile",
      .call = Op([](auto& c, auto& ctx) { return c.BillingApi->GetInvoiceReportFile(ctx, "in/1"); }),
      .method = "GET",
      .target = "/invoices-csv/in%2F1",
      .answer = std::string(kReport),
      .scope = Scope::None},
     {.name = "GetInvoices",
      .call = Op([](auto& c, auto& ctx) { return c.BillingApi->GetInvoices(ctx); }),
      .method = "GET",
      .target = "/invoices",
      .answer = R"({"data":[{"invoiceId":"decoded"}]})",
      .scope = Scope::None},
     {.name = "GetOrganizationInvoiceUsage",
      .call = Op([](auto& c, auto& ctx) { return c.BillingApi->GetOrganizationInvoiceUsage(ctx, "S", "E"); }),
      .method = "GET",
      .target = "/invoice-usage?endAt=E&startAt=S",
      .answer = R"({"data":[{"clusterName":"decoded"}]})",
      .scope = Scope::None},
     {.name = "GetOrganizationInvoiceUsageReportFileOfEmptyWindow",
      .call = Op([](auto& c, auto& ctx) { return c.BillingApi->GetOrganizationInvoiceUsageReportFile(ctx, "", ""); }),
      .method = "GET",
      .target = "/invoice-usage-csv?endAt=&startAt=",
      .answer = std::string(kReport),
      .scope = Scope::None},
     {.name = "GetOrganizationUsage",
      .call = Op([](auto& c, auto& ctx) {
        // One worked case per kind of value: two providers repeat cloudProviderIds twice,
        // PgTypeIds given as a single value rather than a list still yields one pgTypeIds=pg, the
        // empty ProjectIds list adds no projectIds key, and the space in "a b" is escaped as
        // q=a%20b.
        BillingApiGetOrganizationUsageOpts o{.CloudProviderIds = ModelOf(R"(["aws","azure"])"),
                                             .PgTypeIds = value::Value("pg"),
                                             .ClusterArchitecturesIds = ModelOf(R"(["single"])"),
                                             .VxdmDataGroupCounts = ModelOf(R"(["2","3"])"),
                                             .Q = "a b",
                                             .Sort = "name",
                                             .ProjectIds = ModelOf("[]"),
                                             .ContractId = "k"};
        // Start first here: "s" becomes startAt=s and "e" becomes endAt=e.
        return c.BillingApi->GetOrganizationUsage(ctx, "s", "e", &o);
      }),
      .method = "GET",
      .target = "/usage?cloudProviderIds=aws&cloudProviderIds=azure"
                "&clusterArchitecturesIds=single&contractId=k&endAt=e&pgTypeIds=pg&q=a%20b"
                "&sort=name&startAt=s&vxdmDataGroupCounts=2&vxdmDataGroupCounts=3",
      .answer = std::string(kUsage),
      .scope = Scope::None},
     {.name = "GetOrganizationUsageWithoutOptions",
      .call = Op([](auto& c, auto& ctx) { return c.BillingApi->GetOrganizationUsage(ctx, "s", "e", nullptr); }),
      .method = "GET",
      .target = "/usage?endAt=e&startAt=s",
      .answer = std::string(kUsage),
      .scope = Scope::None},
     {.name = "GetOrganizationUsageMetadata",
      .call = Op([](auto& c, auto& ctx) { return c.BillingApi->GetOrganizationUsageMetadata(ctx, "s", "e"); }),
      .method = "GET",
      .target = "/usage-metadata?endAt=e&startAt=s",
      .answer = std::string(kUsageMetadata),
      .scope = Scope::None},
     {.name = "GetOrganizationUsageMetrics",
      .call = Op([](auto& c, auto& ctx) {
        // ProjectIds with two entries gives projectIds=p1&projectIds=p2, and Offset "0" is still
        // sent because it is set, not because it is non-zero.
        BillingApiGetOrganizationUsageMetricsOpts o{.CloudProviderIds = ModelOf(R"(["aws"])"),
                                                    .ClusterArchitecturesIds = ModelOf(R"(["single"])"),
                                                    .VxdmDataGroupCounts = ModelOf(R"(["2"])"),
                                                    .ProjectIds = ModelOf(R"(["p1","p2"])"),
                                                    .Limit = "10",
                                                    .Offset = "0"};
        return c.BillingApi->GetOrganizationUsageMetrics(ctx, "s", "e", &o);
      }),
      .method = "GET",
      .target = "/usage-metrics?cloudProviderIds=aws&clusterArchitecturesIds=single&endAt=e"
                "&limit=10&offset=0&projectIds=p1&projectIds=p2&startAt=s&vxdmDataGroupCounts=2",
      .answer = R"({"data":[{"id":"decoded","name":"n","totals":1,"unit":"u"}]})",
      .scope = Scope::None},
     {.name = "GetOrganizationUsageReportFile",
      .call = Op([](auto& c, auto& ctx) {
        // Starts from the shared filters and titles, then adds the four options that only the
        // organization report takes; each appears once in the target, e.g. totalCostTitle=Cost and
        // unitPriceTitle=Price.
        auto o = EveryReportOption<BillingApiGetOrganizationUsageReportFileOpts>();
        o.ProjectIds = ModelOf(R"(["p1"])");
        o.ContractId = "k";
        o.UnitPriceTitle = "Price";
        o.TotalCostTitle = "Cost";
        // "t2" reaches endAt and "t1" reaches startAt, the reverse of the GetUsage row below.
        return c.BillingApi->GetOrganizationUsageReportFile(ctx, "t2", "t1", &o);
      }),
      .method = "GET",
      .target = "/usage-csv?cloudProviderIds=aws&cloudProviderTitle=Cloud"
                "&clusterArchitectureTitle=Arch&clusterArchitecturesIds=single"
                "&clusterNameTitle=Name&contractId=k&deletedClusterPrefix=gone-"
                "&deploymentTitle=Dep&endAt=t2&pgTypeIds=pg&pgTypeTitle=Type&projectIds=p1"
                "&projectTitle=Proj&q=q&qzwTitle=Qzw&sort=s&startAt=t1&totalCostTitle=Cost"
                "&unitPriceTitle=Price&vcpuHoursTitle=Vcpu&vxdmDataGroupCounts=2",
      .answer = std::string(kReport),
      .scope = Scope::None},
     {.name = "GetPaymentMethods",
      .call = Op([](auto& c, auto& ctx) { return c.BillingApi->GetPaymentMethods(ctx); }),
      .method = "GET",
      .target = "/payment-methods",
      .answer = R"({"data":{"cards":[],"defaultPaymentMethod":"decoded"}})",
      .scope = Scope::None},
     {.name = "GetProjectUsageMetadata",
      .call = Op([](auto& c, auto& ctx) { return c.BillingApi->GetProjectUsageMetadata(ctx, "s", "e"); }),
      .method = "GET",
      .target = "/projects/prj%201/usage-metadata?endAt=e&startAt=s",
      .answer = std::string(kUsageMetadata)},
     {.name = "GetUpcomingInvoice",
      .call = Op([](auto& c, auto& ctx) { return c.BillingApi->GetUpcomingInvoice(ctx); }),
      .method = "GET",
      .target = "/upcoming-invoice",
      .answer = R"({"data":{"runningInvoiceTotal":12}})",
      .scope = Scope::None,
      .kept = R"("runningInvoiceTotal":12)"},
     {.name = "GetUsage",
      .call = Op([](auto& c, auto& ctx) {
        // No project id is passed, so the prj%201 segment of the target can only come from the
        // context the table runs with; its space is escaped as %20.
        BillingApiGetUsageOpts o{.CloudProviderIds = ModelOf(R"(["aws"])"),
                                 .PgTypeIds = ModelOf(R"(["pg"])"),
                                 .ClusterArchitecturesIds = ModelOf(R"(["single"])"),
                                 .VxdmDataGroupCounts = ModelOf(R"(["1"])"),
                                 .Q = "q",
                                 .Sort = "s"};
        // Start first: "t1" becomes startAt=t1 and "t2" becomes endAt=t2.
        return c.BillingApi->GetUsage(ctx, "t1", "t2", &o);
      }),
      .method = "GET",
      .target = "/projects/prj%201/usage?cloudProviderIds=aws&clusterArchitecturesIds=single"
                "&endAt=t2&pgTypeIds=pg&q=q&sort=s&startAt=t1&vxdmDataGroupCounts=1",
      .answer = std::string(kUsage)},
     {.name = "GetUsageReportFile",
      .call = Op([](auto& c, auto& ctx) {
        // Only the shared set, so unlike the organization report the target has no contractId,
        // projectIds, totalCostTitle or unitPriceTitle.
        auto o = EveryReportOption<BillingApiGetUsageReportFileOpts>();
        // Same end-first order as the organization report: endAt=t2 and startAt=t1.
        return c.BillingApi->GetUsageReportFile(ctx, "t2", "t1", &o);
      }),
      .method = "GET",
      .target = "/projects/prj%201/usage-csv?cloudProviderIds=aws&cloudProviderTitle=Cloud"
                "&clusterArchitectureTitle=Arch&clusterArchitecturesIds=single"
                "&clusterNameTitle=Name&deletedClusterPrefix=gone-&deploymentTitle=Dep&endAt=t2"
                "&pgTypeIds=pg&pgTypeTitle=Type&projectTitle=Proj&q=q&qzwTitle=Qzw&sort=s"
                "&startAt=t1&vcpuHoursTitle=Vcpu&vxdmDataGroupCounts=2",
      .answer = std::string(kReport)},
     {.name = "GetUsageReportFileWithoutOptions",
      .call = Op([](auto& c, auto& ctx) { return c.BillingApi->GetUsageReportFile(ctx, "t2", "t1", nullptr); }),
      .method = "GET",
      .target = "/projects/prj%201/usage-csv?endAt=t2&startAt=t1",
      .answer = std::string(kReport)}});

}  // namespace skyherd::apiv3::optable
