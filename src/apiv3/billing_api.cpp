/*
 * Implements BillingApi by building one Operation per call and handing it to the client together
 * with the answer type: Call<T> for records and Call<std::string> for report files. Each operation
 * starts from get or WindowGet; ids go in as path params, and option records that are not null add
 * query pairs through the helpers below. Options shared by several calls are grouped so that the
 * organization and project variants send the same names. Only the organization variants add
 * projectIds and contractId, plus two price titles for its report.
 */
#include "apiv3/billing_api.hpp"

namespace skyherd::apiv3 {
namespace {

// A bodyless GET of the path template; path params default to none for paths without placeholders.
Operation get(std::string_view path, std::vector<PathParam> pathParams = {}) {
  return {.method = "GET", .path = path, .pathParams = std::move(pathParams)};
}

// A report file: CSV or JSON text, asked for as JSON.
Operation reportFile(Operation op) {
  // The assignment replaces whatever accepts the operation had, listing CSV before JSON.
  op.accepts = {"text/csv", "application/json"};
  return op;
}

// Used by ledgers, trend metrics, contracts and usage metrics; limit and offset are texts, passed
// as given.
template <class Opts>
void addPaging(QueryParams& q, const Opts& o) {
  q.Opt("limit", o.Limit);
  q.Opt("offset", o.Offset);
}

// The filters that the usage of the organization and of the project share.
template <class Opts>
void addUsageFilters(QueryParams& q, const Opts& o) {
  q.Opt("cloudProviderIds", o.CloudProviderIds);
  q.Opt("pgTypeIds", o.PgTypeIds);
  q.Opt("clusterArchitecturesIds", o.ClusterArchitecturesIds);
  q.Opt("vxdmDataGroupCounts", o.VxdmDataGroupCounts);
  q.Opt("q", o.Q);
  q.Opt("sort", o.Sort);
}

// The filters and column titles that both usage reports take.
template <class Opts>
void addReportOptions(QueryParams& q, const Opts& o) {
  // Adds the filters first, then the column titles and the deleted-cluster prefix.
  addUsageFilters(q, o);
  q.Opt("qzwTitle", o.QzwTitle);
  q.Opt("clusterNameTitle", o.ClusterNameTitle);
  q.Opt("pgTypeTitle", o.PgTypeTitle);
  q.Opt("deploymentTitle", o.DeploymentTitle);
  q.Opt("cloudProviderTitle", o.CloudProviderTitle);
  q.Opt("clusterArchitectureTitle", o.ClusterArchitectureTitle);
  q.Opt("vcpuHoursTitle", o.VcpuHoursTitle);
  q.Opt("projectTitle", o.ProjectTitle);
  q.Opt("deletedClusterPrefix", o.DeletedClusterPrefix);
}

}  // namespace

// Reads without parameters: the whole operation is the path, and the template argument names the
// answer record.
Result<BalanceResponse> BillingApiService::GetBalance(const RequestContext& ctx) {
  return client_.Call<BalanceResponse>(ctx, get("/balance"));
}

Result<BillingProfileDetailResponse> BillingApiService::GetBillingProfile(const RequestContext& ctx) {
  return client_.Call<BillingProfileDetailResponse>(ctx, get("/billing-profile"));
}

Result<ContractDetailResponse> BillingApiService::GetContract(const RequestContext& ctx,
                                                              const std::string& contractId) {
  return client_.Call<ContractDetailResponse>(ctx, get("/contracts/{contractId}", {{"contractId", contractId}}));
}

Result<ContractBalanceDetailResponse> BillingApiService::GetContractBalance(const RequestContext& ctx,
                                                                            const std::string& contractId) {
  return client_.Call<ContractBalanceDetailResponse>(
      ctx, get("/contracts/{contractId}/balance", {{"contractId", contractId}}));
}

Result<ContractLedgers> BillingApiService::GetContractLedgers(const RequestContext& ctx, const std::string& contractId,
                                                              const BillingApiGetContractLedgersOpts* opts) {
  Operation op = get("/contracts/{contractId}/ledgers", {{"contractId", contractId}});
  // A null options pointer sends no limit or offset.
  if (opts) addPaging(op.query, *opts);
  return client_.Call<ContractLedgers>(ctx, op);
}

Result<ContractTrendMetricResponse> BillingApiService::GetContractTrendMetrics(
    const RequestContext& ctx, const std::string& contractId, const std::string& trendMetricId,
    const std::string& startAt, const std::string& endAt, const BillingApiGetContractTrendMetricsOpts* opts) {
  // The path params are assigned after WindowGet, so they replace any it set; both ids fill the
  // template.
  Operation op = WindowGet("/contracts/{contractId}/trend-metrics/{trendMetricId}", startAt, endAt);
  op.pathParams = {{"contractId", contractId}, {"trendMetricId", trendMetricId}};
  if (opts) {
    // Only this operation takes bucketCount; paging follows through the shared helper.
    op.query.Opt("bucketCount", opts->BucketCount);
    addPaging(op.query, *opts);
  }
  return client_.Call<ContractTrendMetricResponse>(ctx, op);
}

Result<Contracts> BillingApiService::GetContracts(const RequestContext& ctx, const BillingApiGetContractsOpts* opts) {
  Operation op = get("/contracts");
  if (opts) addPaging(op.query, *opts);
  // Paging is the only option of the contracts list.
  return client_.Call<Contracts>(ctx, op);
}

Result<CustomerPortalUrl> BillingApiService::GetCustomerPortalUrl(const RequestContext& ctx) {
  return client_.Call<CustomerPortalUrl>(ctx, get("/customer-portal-url"));
}

Result<InvoiceDetailResponse> BillingApiService::GetInvoice(const RequestContext& ctx, const std::string& invoiceId) {
  return client_.Call<InvoiceDetailResponse>(ctx, get("/invoices/{invoiceId}", {{"invoiceId", invoiceId}}));
}

Result<std::string> BillingApiService::GetInvoiceReportFile(const RequestContext& ctx, const std::string& invoiceId) {
  // The invoice file path is /invoices-csv rather than a path under /invoices, and the answer is
  // returned as the text received.
  return client_.Call<std::string>(ctx, reportFile(get("/invoices-csv/{invoiceId}", {{"invoiceId", invoiceId}})));
}

Result<Invoices> BillingApiService::GetInvoices(const RequestContext& ctx) {
  return client_.Call<Invoices>(ctx, get("/invoices"));
}

Result<InvoiceUsageResponse> BillingApiService::GetOrganizationInvoiceUsage(const RequestContext& ctx,
                                                                            const std::string& startAt,
                                                                            const std::string& endAt) {
  // The window is the only query; this call takes no options.
  return client_.Call<InvoiceUsageResponse>(ctx, WindowGet("/invoice-usage", startAt, endAt));
}

Result<std::string> BillingApiService::GetOrganizationInvoiceUsageReportFile(const RequestContext& ctx,
                                                                             const std::string& startAt,
                                                                             const std::string& endAt) {
  return client_.Call<std::string>(ctx, reportFile(WindowGet("/invoice-usage-csv", startAt, endAt)));
}

Result<UsageResponse> BillingApiService::GetOrganizationUsage(const RequestContext& ctx, const std::string& startAt,
                                                              const std::string& endAt,
                                                              const BillingApiGetOrganizationUsageOpts* opts) {
  Operation op = WindowGet("/usage", startAt, endAt);
  if (opts) {
    addUsageFilters(op.query, *opts);
    // Only the organization usage can be narrowed to projects and a contract.
    op.query.Opt("projectIds", opts->ProjectIds);
    op.query.Opt("contractId", opts->ContractId);
  }
  return client_.Call<UsageResponse>(ctx, op);
}

Result<UsageMetadataResponse> BillingApiService::GetOrganizationUsageMetadata(const RequestContext& ctx,
                                                                              const std::string& startAt,
                                                                              const std::string& endAt) {
  return client_.Call<UsageMetadataResponse>(ctx, WindowGet("/usage-metadata", startAt, endAt));
}

Result<UsageMetrics> BillingApiService::GetOrganizationUsageMetrics(
    const RequestContext& ctx, const std::string& startAt, const std::string& endAt,
    const BillingApiGetOrganizationUsageMetricsOpts* opts) {
  Operation op = WindowGet("/usage-metrics", startAt, endAt);
  if (opts) {
    // There are no pgTypeIds, q or sort here, so addUsageFilters is not used; paging comes
    // instead.
    op.query.Opt("cloudProviderIds", opts->CloudProviderIds);
    op.query.Opt("clusterArchitecturesIds", opts->ClusterArchitecturesIds);
    op.query.Opt("vxdmDataGroupCounts", opts->VxdmDataGroupCounts);
    op.query.Opt("projectIds", opts->ProjectIds);
    addPaging(op.query, *opts);
  }
  return client_.Call<UsageMetrics>(ctx, op);
}

Result<std::string> BillingApiService::GetOrganizationUsageReportFile(
    const RequestContext& ctx, const std::string& endAt, const std::string& startAt,
    const BillingApiGetOrganizationUsageReportFileOpts* opts) {
  // endAt arrives before startAt, but WindowGet is given startAt first, so the swapped parameter
  // order stays inside this method.
  Operation op = reportFile(WindowGet("/usage-csv", startAt, endAt));
  if (opts) {
    addReportOptions(op.query, *opts);
    op.query.Opt("projectIds", opts->ProjectIds);
    op.query.Opt("contractId", opts->ContractId);
    // The price titles exist only in the organization report options.
    op.query.Opt("unitPriceTitle", opts->UnitPriceTitle);
    op.query.Opt("totalCostTitle", opts->TotalCostTitle);
  }
  // A null options pointer leaves the window as the whole query.
  return client_.Call<std::string>(ctx, op);
}

Result<PaymentMethodsResponse> BillingApiService::GetPaymentMethods(const RequestContext& ctx) {
  return client_.Call<PaymentMethodsResponse>(ctx, get("/payment-methods"));
}

Result<UsageMetadataResponse> BillingApiService::GetProjectUsageMetadata(const RequestContext& ctx,
                                                                         const std::string& startAt,
                                                                         const std::string& endAt) {
  // No value for {projectId} is passed here, so the path relies on the project of the request
  // context.
  return client_.Call<UsageMetadataResponse>(ctx, WindowGet("/projects/{projectId}/usage-metadata", startAt, endAt));
}

Result<UpcomingInvoiceResponse> BillingApiService::GetUpcomingInvoice(const RequestContext& ctx) {
  return client_.Call<UpcomingInvoiceResponse>(ctx, get("/upcoming-invoice"));
}

Result<UsageResponse> BillingApiService::GetUsage(const RequestContext& ctx, const std::string& startAt,
                                                  const std::string& endAt, const BillingApiGetUsageOpts* opts) {
  Operation op = WindowGet("/projects/{projectId}/usage", startAt, endAt);
  // The project path already fixes the project, so only the shared filters apply.
  if (opts) addUsageFilters(op.query, *opts);
  return client_.Call<UsageResponse>(ctx, op);
}

Result<std::string> BillingApiService::GetUsageReportFile(const RequestContext& ctx, const std::string& endAt,
                                                          const std::string& startAt,
                                                          const BillingApiGetUsageReportFileOpts* opts) {
  // Uses the same end-first parameter order as the organization report, swapped back for
  // WindowGet. The options add filters and titles but no project, contract or price fields.
  Operation op = reportFile(WindowGet("/projects/{projectId}/usage-csv", startAt, endAt));
  if (opts) addReportOptions(op.query, *opts);
  return client_.Call<std::string>(ctx, op);
}

}  // namespace skyherd::apiv3
