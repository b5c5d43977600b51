#pragma once
// Billing of the organization: balance, billing profile, contracts with their balances,
// ledgers and trend metrics, invoices and invoice usage with their report files, payment
// methods, the upcoming invoice, the customer portal, and usage over a time window (of the
// organization or of the current project) with its metadata, metrics and report files.
#include <optional>
#include <string>

#include "apiv3/client.hpp"
#include "apiv3/models_billing.hpp"
#include "platform/value/value.hpp"

namespace skyherd::apiv3 {

// Counts are texts, sent as given.
struct BillingApiGetContractLedgersOpts {
  std::optional<std::string> Limit{};   // query "limit"
  std::optional<std::string> Offset{};  // query "offset"
};

struct BillingApiGetContractTrendMetricsOpts {
  std::optional<std::string> BucketCount{};  // query "bucketCount"
  std::optional<std::string> Limit{};        // query "limit"
  std::optional<std::string> Offset{};       // query "offset"
};

struct BillingApiGetContractsOpts {
  std::optional<std::string> Limit{};   // query "limit"
  std::optional<std::string> Offset{};  // query "offset"
};

// Lists give one query pair per element; a value that is no list gives one pair.
struct BillingApiGetOrganizationUsageOpts {
  std::optional<value::Value> CloudProviderIds{};         // query "cloudProviderIds"
  std::optional<value::Value> PgTypeIds{};                // query "pgTypeIds"
  std::optional<value::Value> ClusterArchitecturesIds{};  // query "clusterArchitecturesIds"
  std::optional<value::Value> VxdmDataGroupCounts{};      // query "vxdmDataGroupCounts"
  std::optional<std::string> Q{};                         // query "q"
  std::optional<std::string> Sort{};                      // query "sort"
  std::optional<value::Value> ProjectIds{};               // query "projectIds"
  std::optional<std::string> ContractId{};                // query "contractId"
};

struct BillingApiGetUsageOpts {
  std::optional<value::Value> CloudProviderIds{};         // query "cloudProviderIds"
  std::optional<value::Value> PgTypeIds{};                // query "pgTypeIds"
  std::optional<value::Value> ClusterArchitecturesIds{};  // query "clusterArchitecturesIds"
  std::optional<value::Value> VxdmDataGroupCounts{};      // query "vxdmDataGroupCounts"
  std::optional<std::string> Q{};                         // query "q"
  std::optional<std::string> Sort{};                      // query "sort"
};

struct BillingApiGetOrganizationUsageMetricsOpts {
  std::optional<value::Value> CloudProviderIds{};         // query "cloudProviderIds"
  std::optional<value::Value> ClusterArchitecturesIds{};  // query "clusterArchitecturesIds"
  std::optional<value::Value> VxdmDataGroupCounts{};      // query "vxdmDataGroupCounts"
  std::optional<value::Value> ProjectIds{};               // query "projectIds"
  std::optional<std::string> Limit{};                     // query "limit"
  std::optional<std::string> Offset{};                    // query "offset"
};

// The filters of a usage report and the titles of its columns.
struct BillingApiGetOrganizationUsageReportFileOpts {
  std::optional<std::string> QzwTitle{};                  // query "qzwTitle"
  std::optional<value::Value> CloudProviderIds{};         // query "cloudProviderIds"
  std::optional<value::Value> ClusterArchitecturesIds{};  // query "clusterArchitecturesIds"
  std::optional<std::string> Q{};                         // query "q"
  std::optional<value::Value> PgTypeIds{};                // query "pgTypeIds"
  std::optional<std::string> Sort{};                      // query "sort"
  std::optional<value::Value> ProjectIds{};               // query "projectIds"
  std::optional<value::Value> VxdmDataGroupCounts{};      // query "vxdmDataGroupCounts"
  std::optional<std::string> ContractId{};                // query "contractId"
  std::optional<std::string> ClusterNameTitle{};          // query "clusterNameTitle"
  std::optional<std::string> PgTypeTitle{};               // query "pgTypeTitle"
  std::optional<std::string> DeploymentTitle{};           // query "deploymentTitle"
  std::optional<std::string> CloudProviderTitle{};        // query "cloudProviderTitle"
  std::optional<std::string> ClusterArchitectureTitle{};  // query "clusterArchitectureTitle"
  std::optional<std::string> VcpuHoursTitle{};            // query "vcpuHoursTitle"
  std::optional<std::string> ProjectTitle{};              // query "projectTitle"
  std::optional<std::string> DeletedClusterPrefix{};      // query "deletedClusterPrefix"
  std::optional<std::string> UnitPriceTitle{};            // query "unitPriceTitle"
  std::optional<std::string> TotalCostTitle{};            // query "totalCostTitle"
};

struct BillingApiGetUsageReportFileOpts {
  std::optional<std::string> QzwTitle{};                  // query "qzwTitle"
  std::optional<value::Value> CloudProviderIds{};         // query "cloudProviderIds"
  std::optional<value::Value> ClusterArchitecturesIds{};  // query "clusterArchitecturesIds"
  std::optional<std::string> Q{};                         // query "q"
  std::optional<value::Value> PgTypeIds{};                // query "pgTypeIds"
  std::optional<std::string> Sort{};                      // query "sort"
  std::optional<value::Value> VxdmDataGroupCounts{};      // query "vxdmDataGroupCounts"
  std::optional<std::string> ClusterNameTitle{};          // query "clusterNameTitle"
  std::optional<std::string> PgTypeTitle{};               // query "pgTypeTitle"
  std::optional<std::string> DeploymentTitle{};           // query "deploymentTitle"
  std::optional<std::string> CloudProviderTitle{};        // query "cloudProviderTitle"
  std::optional<std::string> ClusterArchitectureTitle{};  // query "clusterArchitectureTitle"
  std::optional<std::string> VcpuHoursTitle{};            // query "vcpuHoursTitle"
  std::optional<std::string> ProjectTitle{};              // query "projectTitle"
  std::optional<std::string> DeletedClusterPrefix{};      // query "deletedClusterPrefix"
};

// Every operation reads the organization's billing except GetProjectUsageMetadata, GetUsage and
// GetUsageReportFile, which read the current project's. Option records may be null. A report
// file is the answer's text (CSV as sent; a JSON text answer gives its text).
class BillingApi {
 public:
  virtual ~BillingApi() = default;
  // GET /balance
  virtual Result<BalanceResponse> GetBalance(const RequestContext& ctx) = 0;
  // GET /billing-profile
  virtual Result<BillingProfileDetailResponse> GetBillingProfile(const RequestContext& ctx) = 0;
  // GET /contracts/{contractId}
  virtual Result<ContractDetailResponse> GetContract(const RequestContext& ctx, const std::string& contractId) = 0;
  // GET /contracts/{contractId}/balance
  virtual Result<ContractBalanceDetailResponse> GetContractBalance(const RequestContext& ctx,
                                                                   const std::string& contractId) = 0;
  // GET /contracts/{contractId}/ledgers
  virtual Result<ContractLedgers> GetContractLedgers(const RequestContext& ctx, const std::string& contractId,
                                                     const BillingApiGetContractLedgersOpts* opts) = 0;
  // GET /contracts/{contractId}/trend-metrics/{trendMetricId}
  virtual Result<ContractTrendMetricResponse> GetContractTrendMetrics(
      const RequestContext& ctx, const std::string& contractId, const std::string& trendMetricId,
      const std::string& startAt, const std::string& endAt, const BillingApiGetContractTrendMetricsOpts* opts) = 0;
  // GET /contracts
  virtual Result<Contracts> GetContracts(const RequestContext& ctx, const BillingApiGetContractsOpts* opts) = 0;
  // GET /customer-portal-url
  virtual Result<CustomerPortalUrl> GetCustomerPortalUrl(const RequestContext& ctx) = 0;
  // GET /invoices/{invoiceId}
  virtual Result<InvoiceDetailResponse> GetInvoice(const RequestContext& ctx, const std::string& invoiceId) = 0;
  // GET /invoices-csv/{invoiceId}
  virtual Result<std::string> GetInvoiceReportFile(const RequestContext& ctx, const std::string& invoiceId) = 0;
  // GET /invoices
  virtual Result<Invoices> GetInvoices(const RequestContext& ctx) = 0;
  // GET /invoice-usage
  virtual Result<InvoiceUsageResponse> GetOrganizationInvoiceUsage(const RequestContext& ctx,
                                                                   const std::string& startAt,
                                                                   const std::string& endAt) = 0;
  // GET /invoice-usage-csv
  virtual Result<std::string> GetOrganizationInvoiceUsageReportFile(const RequestContext& ctx,
                                                                    const std::string& startAt,
                                                                    const std::string& endAt) = 0;
  // GET /usage
  virtual Result<UsageResponse> GetOrganizationUsage(const RequestContext& ctx, const std::string& startAt,
                                                     const std::string& endAt,
                                                     const BillingApiGetOrganizationUsageOpts* opts) = 0;
  // GET /usage-metadata
  virtual Result<UsageMetadataResponse> GetOrganizationUsageMetadata(const RequestContext& ctx,
                                                                     const std::string& startAt,
                                                                     const std::string& endAt) = 0;
  // GET /usage-metrics: one page, as the options ask.
  virtual Result<UsageMetrics> GetOrganizationUsageMetrics(const RequestContext& ctx, const std::string& startAt,
                                                           const std::string& endAt,
                                                           const BillingApiGetOrganizationUsageMetricsOpts* opts) = 0;
  // GET /usage-csv; the end of the window comes first.
  virtual Result<std::string> GetOrganizationUsageReportFile(
      const RequestContext& ctx, const std::string& endAt, const std::string& startAt,
      const BillingApiGetOrganizationUsageReportFileOpts* opts) = 0;
  // GET /payment-methods
  virtual Result<PaymentMethodsResponse> GetPaymentMethods(const RequestContext& ctx) = 0;
  // GET /projects/{projectId}/usage-metadata
  virtual Result<UsageMetadataResponse> GetProjectUsageMetadata(const RequestContext& ctx, const std::string& startAt,
                                                                const std::string& endAt) = 0;
  // GET /upcoming-invoice
  virtual Result<UpcomingInvoiceResponse> GetUpcomingInvoice(const RequestContext& ctx) = 0;
  // GET /projects/{projectId}/usage
  virtual Result<UsageResponse> GetUsage(const RequestContext& ctx, const std::string& startAt,
                                         const std::string& endAt, const BillingApiGetUsageOpts* opts) = 0;
  // GET /projects/{projectId}/usage-csv; the end of the window comes first.
  virtual Result<std::string> GetUsageReportFile(const RequestContext& ctx, const std::string& endAt,
                                                 const std::string& startAt,
                                                 const BillingApiGetUsageReportFileOpts* opts) = 0;
};

class BillingApiService : public BillingApi {
 public:
  explicit BillingApiService(const APIClient& client) : client_(client) {}
  Result<BalanceResponse> GetBalance(const RequestContext& ctx) override;
  Result<BillingProfileDetailResponse> GetBillingProfile(const RequestContext& ctx) override;
  Result<ContractDetailResponse> GetContract(const RequestContext& ctx, const std::string& contractId) override;
  Result<ContractBalanceDetailResponse> GetContractBalance(const RequestContext& ctx,
                                                           const std::string& contractId) override;
  Result<ContractLedgers> GetContractLedgers(const RequestContext& ctx, const std::string& contractId,
                                             const BillingApiGetContractLedgersOpts* opts) override;
  Result<ContractTrendMetricResponse> GetContractTrendMetrics(
      const RequestContext& ctx, const std::string& contractId, const std::string& trendMetricId,
      const std::string& startAt, const std::string& endAt, const BillingApiGetContractTrendMetricsOpts* opts) override;
  Result<Contracts> GetContracts(const RequestContext& ctx, const BillingApiGetContractsOpts* opts) override;
  Result<CustomerPortalUrl> GetCustomerPortalUrl(const RequestContext& ctx) override;
  Result<InvoiceDetailResponse> GetInvoice(const RequestContext& ctx, const std::string& invoiceId) override;
  Result<std::string> GetInvoiceReportFile(const RequestContext& ctx, const std::string& invoiceId) override;
  Result<Invoices> GetInvoices(const RequestContext& ctx) override;
  Result<InvoiceUsageResponse> GetOrganizationInvoiceUsage(const RequestContext& ctx, const std::string& startAt,
                                                           const std::string& endAt) override;
  Result<std::string> GetOrganizationInvoiceUsageReportFile(const RequestContext& ctx, const std::string& startAt,
                                                            const std::string& endAt) override;
  Result<UsageResponse> GetOrganizationUsage(const RequestContext& ctx, const std::string& startAt,
                                             const std::string& endAt,
                                             const BillingApiGetOrganizationUsageOpts* opts) override;
  Result<UsageMetadataResponse> GetOrganizationUsageMetadata(const RequestContext& ctx, const std::string& startAt,
                                                             const std::string& endAt) override;
  Result<UsageMetrics> GetOrganizationUsageMetrics(const RequestContext& ctx, const std::string& startAt,
                                                   const std::string& endAt,
                                                   const BillingApiGetOrganizationUsageMetricsOpts* opts) override;
  Result<std::string> GetOrganizationUsageReportFile(const RequestContext& ctx, const std::string& endAt,
                                                     const std::string& startAt,
                                                     const BillingApiGetOrganizationUsageReportFileOpts* opts) override;
  Result<PaymentMethodsResponse> GetPaymentMethods(const RequestContext& ctx) override;
  Result<UsageMetadataResponse> GetProjectUsageMetadata(const RequestContext& ctx, const std::string& startAt,
                                                        const std::string& endAt) override;
  Result<UpcomingInvoiceResponse> GetUpcomingInvoice(const RequestContext& ctx) override;
  Result<UsageResponse> GetUsage(const RequestContext& ctx, const std::string& startAt, const std::string& endAt,
                                 const BillingApiGetUsageOpts* opts) override;
  Result<std::string> GetUsageReportFile(const RequestContext& ctx, const std::string& endAt,
                                         const std::string& startAt,
                                         const BillingApiGetUsageReportFileOpts* opts) override;

 private:
  const APIClient& client_;
};

}  // namespace skyherd::apiv3
