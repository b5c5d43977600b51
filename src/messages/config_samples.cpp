// The commented samples of the YAML configuration files, built at compile time.
//
// Each line of a sample is a YAML text with its comment beside it. A line is written as a
// backspace, the indented YAML text filled with blanks to 70 columns (longer texts are neither
// filled nor cut), the comment and a line break. The parts of a sample (the opening "\n---\n",
// the lines, the closing "---") are joined with one blank and followed by a line break; on a
// terminal the backspace takes back the joining blank, so the YAML texts start in the first
// column and the comments line up in column 71. Header lines carry no comment and no backspace.
#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "messages/literal.hpp"
#include "messages/messages.hpp"

namespace skyherd::messages {
namespace {

// Blanks are added until indent plus YAML text reach this width, so the comment begins after 70
// columns; "clusterArchitecture: ha" is 23 bytes and gets 47 blanks.
constexpr std::size_t kCommentColumn = 70;

// One row of a sample. Brace initialisation with three values leaves header false; Header() sets
// it for comment-only lines.
struct Line {
  // Blanks written before yaml by Render; they count toward the 70-column width.
  std::size_t indent = 0;
  std::string_view yaml;
  // Written right after the fill; Render ignores it for header lines.
  std::string_view comment;
  // When true, Render writes yaml alone after the joining blank, with no backspace, indent, fill
  // or comment.
  bool header = false;
};

// Indent 0 and an empty comment; Render reads neither for a header.
constexpr Line Header(std::string_view text) { return {0, text, {}, true}; }

// Example values used in the samples.
constexpr detail::Literal kServiceAccountAddress =
    "skyherd-logs-service-account@skyherd-example-project.iam.gserviceaccount.com";
// Tail of the create-cluster sample's "# refer ..." line, joined at compile time after the fixed
// lead text; kBlank is that line's comment.
constexpr detail::Literal kIamDocsAddress = "https://docs.skyherd.example/security/iam-authentication-for-postgres";

// The comments beside the YAML texts.
constexpr std::string_view kArchitecture = "# <string:  cluster architecture, valid values [\"single\" | \"ha\" ]>";
// Beside "haStandbyReplicas: 2" in the create-cluster sample; that text is 20 bytes, so Render
// adds 50 blanks before this comment.
constexpr std::string_view kStandbyReplicas =
    "# <number:  Number of standby replicas. Field must be specified if user has selected Primary/Standby High "
    "Availability cluster type. Default value is 2, valid values [1, 2].>";
// Beside the provider lines of the create-cluster, analytical and vxdm samples and the witness "-
// provider" lines; "provider: azure" is 15 bytes, so 55 blanks.
constexpr std::string_view kProviderId =
    "# <string:  cloud provider id, valid values - Deployment: Your Cloud Account [\"azure\", \"aws\", \"gcp\"], "
    "Deployment: Skyherd [\"hsky:azure\", \"hsky:aws\", \"hsky:gcp\"]>";
// Beside "cspSubscriptionIDs: " in the create-cluster and analytical samples; the trailing blank
// counts, giving 20 bytes and 50 blanks.
constexpr std::string_view kSubscriptionIdsHosted =
    "# <list:  cloud provider subscription/account ID, required when cluster is Skyherd hosted>";
// Beside each list item. "- 123123123" at indent 2 is 13 columns wide and gets 57 blanks; the
// commented "#      - 123123123" at indent 0 is 18 wide and gets 52.
constexpr std::string_view kString = "# <string>";
// Beside "serviceAccountIds: " in the create-cluster sample; 19 bytes with the trailing blank, so
// 51 blanks.
constexpr std::string_view kServiceAccountsHosted =
    "# <list: A Google Cloud Service Account is used for logs. If you leave this blank, then you will be unable to "
    "access log details for this cluster. Required when cluster is Skyherd hosted>";
// Beside "clusterName: skyherd_cluster" (28 bytes, 42 blanks) in the create-cluster, analytical,
// vxdm, update and restore samples.
constexpr std::string_view kClusterName = "# <string:  cluster name>";
// Beside the password line of every sample except the replica one; 22 bytes of text, so 48 blanks.
constexpr std::string_view kPassword = "# <string:  cluster password (must be at least 12 characters)>";
// Beside "tags:" in every sample except the add-group one; five bytes, so 65 blanks.
constexpr std::string_view kTags =
    "# <list: Group clusters and organize across different resource types. This will help to manage resources "
    "effectively.>";
// Goes with kTag1Color, kTag2Property and kTag2Color in the create-cluster and analytical samples;
// "- name: tag1" at indent 2 is 14 columns and gets 56 blanks.
constexpr std::string_view kTag1Property = "# <string: assign \"tag1\" property to the cluster>";
// Beside the first tag's quoted color at indent 4: 16 bytes counting both quote marks, so 20
// columns and 50 blanks.
constexpr std::string_view kTag1Color = "# <string: color for \"tag1\">";
// Same layout as kTag1Property: "- name: tag2" at indent 2 is 14 columns and gets 56 blanks.
constexpr std::string_view kTag2Property = "# <string: assign \"tag2\" property to the cluster>";
// Beside the second tag's quoted color, which is 20 columns wide like the first and so also gets
// 50 blanks.
constexpr std::string_view kTag2Color = "# <string: color for \"tag2\">";
// A single blank used as the comment of the create-cluster IAM link line, so that line still takes
// the backspace and, when shorter than 70 columns, the fill.
constexpr std::string_view kBlank = " ";
// Beside the top-level "iamAuthentication: true" of the create-cluster sample (23 bytes, 47
// blanks) and the data-group iamAuthentication lines of the vxdm, update, restore and add-group
// samples.
constexpr std::string_view kIamAuthentication =
    "# <bool:  Identity and Access Management, enabling IAM authentication will allow database users to authenticate "
    "to Postgres using your cloud provider's IAM(currently supported only for AWS). You can set up IAM authentication "
    "after your cluster is provisioned.>";
// Beside "postgresType: ozyr" in the create-cluster sample; the analytical and vxdm samples pair
// the same 18-byte text with their own comments.
constexpr std::string_view kPostgresType =
    "# <string:  postgresType id, valid values [\"postgres\" | \"ozyr\" | \"marrowfern\"]>";
// Beside "postgresVersion: 14" in the create-cluster, analytical and vxdm samples; 19 bytes, so 51
// blanks.
constexpr std::string_view kPostgresVersion = "# <string:  postgres version>";
// Beside region lines. "region: eastus" at indent 0 is 14 columns and gets 56 blanks; "region:
// westus2" at indent 4 is 19 columns and gets 51.
constexpr std::string_view kRegion = "# <string:  provider region id>";
// "instanceType: azure:Standard_E2s_v3" is 35 bytes, so it gets 35 blanks at indent 0 and 31 at
// indent 4 inside data groups.
constexpr std::string_view kInstanceType = "# <string:  instance type id>";
// "volumeType: azurepremiumstorage" is 31 bytes, so it gets 39 blanks at top level and 35 inside
// data groups.
constexpr std::string_view kVolumeType = "# <string:  volume type id>";
// "volumeProperties: P1" is 20 bytes, so it gets 50 blanks at top level and 46 at indent 4.
constexpr std::string_view kVolumeProperties =
    "# <string:  Applicable to Azure Premium Storage only, volume properties id>";
// The size line is 24 bytes unquoted. The replica sample quotes the value, which makes it 26 bytes
// and the fill 44 blanks instead of 46.
constexpr std::string_view kVolumeSize =
    "# <string:  Not Applicable to Azure Premium Storage, volume size in Gibibytes or Tebibytes, you may append unit "
    "suffix Ti,Gi(the default unit).>";
// "volumePropertyIOPS: 1000" is 24 bytes, so it gets 46 blanks at top level and 42 at indent 4.
constexpr std::string_view kVolumeIops =
    "# <number>: Not Applicable to Azure Premium Storage and GCP:[pd-ssd], volume Input/Output Operations Per Second>";
// "networking: public" is 18 bytes, so it gets 52 blanks at indent 0 and 48 at indent 4.
constexpr std::string_view kNetworking = "# <string:  input \"private\" or \"public\" network>";
// Beside "allowIpRangeMap:" (16 bytes), which gets 54 blanks at top level and 50 inside data
// groups.
constexpr std::string_view kAllowIpRanges =
    "# <list: IP Range to allow network traffic to your cluster from the public Internet>";
// Beside both cidr items. At indent 2 the first is 20 columns and the second 24, so fills of 50
// and 46 blanks start both comments after column 70.
constexpr std::string_view kCidr = "# <string: CIDR of allowed source IP range>";
// Beside the description lines: 37 bytes at indent 4 make 41 columns and 29 blanks; at indent 8
// inside data groups they make 45 columns and 25 blanks.
constexpr std::string_view kCidrDescription = "# <string: The description of this allowed ip range>";
// Beside "readOnlyWorkloads: true" in the create-cluster sample; 23 bytes, so 47 blanks.
constexpr std::string_view kReadOnlyWorkloads =
    "# <bool: Set True to enable read-only connection and route all read-only queries to standby replicas and reduce "
    "the workload on primary>";
// Shared by pgConfigMap (12 bytes, 58 blanks) and, in the create-cluster sample, by
// pgBouncerRWSettings and pgBouncerROSettings (20 bytes each, 50 blanks).
constexpr std::string_view kPostgresConfig = "# <Object: Postgres configuration>";
// "application_name: test_app" is 26 bytes, so it gets 42 blanks at indent 2 and 38 at indent 6.
constexpr std::string_view kApplicationName =
    "# <string: set the database \"application_name\" property to \"test_app\">";
// "array_nulls: true" is 17 bytes, so it gets 51 blanks at indent 2 and 47 at indent 6.
constexpr std::string_view kArrayNulls = "# <bool: set the database \"array_nulls\" property to True>";
// Beside the backupRetentionPeriod line of every sample. The text keeps a trailing blank, so it is
// 27 bytes and gets 43 blanks at indent 0 and 39 at indent 4.
constexpr std::string_view kBackupRetention =
    "# <string: Retention period must be between 1-180 days or 1-25 weeks or 1-6 months. Using strings like \"7d\" or "
    "\"2w\" or \"3m\" to specify days, weeks and months respectively.>";
// Beside the top-level customMaintenanceWindow of the create-cluster and analytical samples; 24
// bytes, so 46 blanks.
constexpr std::string_view kMaintenanceWindow = "# <Object:  Schedule a custom maintenance window>";
// Beside "isEnabled: true" at indent 2 in those same two samples; 17 columns, so 53 blanks.
constexpr std::string_view kMaintenanceWindowEnable = "# <bool: Set True to enable custom maintenance window>";
// "maintenanceStartDay: Monday" at indent 2 is 29 columns and gets 41 blanks; the lowercase
// "monday" lines have the same length.
constexpr std::string_view kMaintenanceStartDay =
    "# <string:  Select desired day (e.g. monday) from a week for maintenance activities>";
// Every start-time text is 27 bytes, since each time has five characters; that gives 41 blanks at
// indent 2 and 37 at indent 6.
constexpr std::string_view kMaintenanceStartTime =
    "# <string:  Set a start time in 24 hour format in UTC (e.g. 15:00) of day to initiate>";
// Beside "superuserAccess: true " in the create-cluster sample; its trailing blank makes 22 bytes,
// so 48 blanks.
constexpr std::string_view kSuperuserAccess =
    "# <bool: Set True to grant superuser access to the nrvl_admin role. Supported when cluster is Skyherd hosted>";
// Beside "pgvector: true" (14 bytes, 56 blanks) in the create-cluster sample.
constexpr std::string_view kPgvector =
    "# <bool: Set True to enable pgvector extension. Adds support for vector storage and vector similarity search to "
    "Postgres.>";
// Beside "postgis: true" (13 bytes, 57 blanks) in the create-cluster sample.
constexpr std::string_view kPostgis =
    "# <bool: Set True to enable postgis extension. PostGIS extends the capabilities of the PostgreSQL relational "
    "database by adding support storing, indexing and querying geographic data.>";
// Beside "pgBouncer: true" (15 bytes, 55 blanks); the RW and RO settings blocks follow it in the
// same sample.
constexpr std::string_view kPgBouncer =
    "# <bool: Set True to enable PgBouncer and manage connections to database more efficiently>";
// First item under pgBouncerRWSettings: 31 bytes at indent 2, so 33 columns and 37 blanks.
constexpr std::string_view kApplicationNameAddHost =
    "# <bool: set the database \"application_name_add_host\" property to \"true\">";
// Second item under pgBouncerRWSettings: "max_client_conn: 100" at indent 2 is 22 columns, so 48
// blanks.
constexpr std::string_view kMaxClientConn = "# <string: set the database \"max_client_conn\" property to \"100\">";
// First item under pgBouncerROSettings: 28 bytes at indent 2, so 30 columns and 40 blanks.
constexpr std::string_view kIdleTransactionTimeout =
    "# <string: set the database \"idle_transaction_timeout\" property to \"20\">";
// Second item under pgBouncerROSettings: "log_stats: true" at indent 2 is 17 columns, so 53
// blanks.
constexpr std::string_view kLogStats = "# <bool: set the database \"log_stats\" property to \"true\"\">";
// The analytical sample's comment for its 18-byte postgresType line, which gets 52 blanks.
constexpr std::string_view kAnalyticsPostgresType =
    "# <string:  postgresType id, valid values [\"ozyr\" | \"marrowfern\"]>";
// Beside the first line of the replica sample, "sourceClusterId: skyherd_cluster_id": 35 bytes, so
// 35 blanks.
constexpr std::string_view kSourceClusterId = "# <string: source cluster id>";
// The replica sample's comment for the same 28-byte clusterName line that the other samples pair
// with kClusterName.
constexpr std::string_view kReplicaClusterName = "# <string: replica cluster name>";
// kTag1 through kTag2Hex serve the replica, vxdm, update and restore tag blocks; "- name: tag1" at
// indent 2 is 14 columns and gets 56 blanks.
constexpr std::string_view kTag1 = "# <string: assign \"tag1\"  to the cluster>";
// Beside the unquoted "color: blue" at indent 4: 15 columns, so 55 blanks.
constexpr std::string_view kTag1Blue = "# <string: assign \"blue\" color to the tag>";
// Same 14-column layout for "- name: tag2", so again 56 blanks.
constexpr std::string_view kTag2 = "# <string: assign \"tag2\"  to the cluster>";
// Beside the quoted hex color at indent 4: 16 bytes with the quote marks, so 20 columns and 50
// blanks.
constexpr std::string_view kTag2Hex = "# <string: assign color associated with the hex code to the tag>";
// Beside the replica sample's top-level "iamAuthentication: true": 23 bytes, so 47 blanks.
constexpr std::string_view kReplicaIamAuthentication =
    "# <bool: Identity and Access Management, enabling IAM authentication will allow database users to authenticate to "
    "Postgres using your cloud provider's IAM(currently supported only for AWS). You can set up IAM authentication "
    "after your cluster is provisioned.>";
// Beside the replica sample's pgConfigMap (12 bytes, 58 blanks), whose items are max_connections
// and max_wal_senders.
constexpr std::string_view kReplicaPostgresConfig =
    "# <map object: Postgres configuration, The following parameters are configurable: max_connections, "
    "max_locks_per_transaction, max_prepared_transactions, max_wal_senders, max_worker_processes. And requires restart "
    "when changed.>";
// "max_connections: 100" at indent 2 is 22 columns, so 48 blanks.
constexpr std::string_view kMaxConnections = "# <string: set the database \"max_connections\" property to \"100\">";
// "max_wal_senders: 10" at indent 2 is 21 columns, so 49 blanks.
constexpr std::string_view kMaxWalSenders = "# <string: set the database \"max_wal_senders\" property to \"10\">";
// Beside customMaintenanceWindow at top level in the replica sample (24 columns, 46 blanks) and at
// indent 4 inside data groups (28 columns, 42 blanks).
constexpr std::string_view kGroupMaintenanceWindow =
    "# <Object:  Schedule a custom maintenance window, data-groups maintenance windows must not overlap>";
// Beside the replica sample's "isEnabled: true" at indent 2: 17 columns, so 53 blanks.
constexpr std::string_view kReplicaMaintenanceWindowEnable = "# <bool:  Enable custom maintenance window>";
// Beside the vxdm sample's "postgresType: ozyr": 18 bytes, so 52 blanks.
constexpr std::string_view kVxdmPostgresType =
    "# <string:  postgresType id, valid values [\"postgres\" | \"ozyr\" | \"marrowfern\"]> (only ozyr is supported in "
    "vxdm preview)";
// Beside "dataNodes: 3" in the vxdm, update and restore samples: 12 bytes, so 58 blanks.
constexpr std::string_view kDataNodes = "# <number:  data nodes, valid values [2 | 3]>";
// Beside "dataGroups:" in the vxdm, update, restore and add-group samples: 11 bytes, so 59 blanks.
constexpr std::string_view kDataGroups = "# <list: vxdm data groups";
// Beside the YAML-commented "#    cspSubscriptionIds: " line of the vxdm, update and add-group
// samples. Its indent sits inside the text at indent 0, so it is 25 bytes and gets 45 blanks.
constexpr std::string_view kSubscriptionIdsDeployment =
    "# <list:  cloud provider subscription/account ID, required when cluster is Skyherd deployment.>";
// Beside the matching commented serviceAccountIds line: 24 bytes including its four inner blanks,
// so 46 blanks of fill.
constexpr std::string_view kServiceAccountsDeployment =
    "# <list: A Google Cloud Service Account is used for logs. If you leave this blank, then you will be unable to "
    "access log details for this cluster. Required when cluster is Skyherd deployment>";
// Beside "witnessGroups:" in the vxdm and update samples: 14 bytes, so 56 blanks.
constexpr std::string_view kWitnessGroups = "# <list: vxdm witness groups";
// Beside the witness group's customMaintenanceWindow at indent 4 in the vxdm, update and add-group
// samples: 28 columns, so 42 blanks.
constexpr std::string_view kWitnessMaintenanceWindow =
    "# <Object:  Schedule a custom maintenance window for witness group>";
// Beside "clusterId: p-*****" in the update and add-group samples: 18 bytes, so 52 blanks.
constexpr std::string_view kClusterId = "# <string:  cluster id>";
// Beside "- groupId: p-*****" at indent 2 in the update sample: 20 columns, so 50 blanks.
constexpr std::string_view kDataGroupId = "# <string:  data group id>";
// Beside the restore sample's clusterId line, which keeps a trailing blank: 19 bytes, so 51
// blanks.
constexpr std::string_view kRestoreClusterId = "# <string: cluster id of the cluster you want to restore>";
// Beside "- sourceGroupId: p-***** " at indent 2: 25 bytes make 27 columns, so 43 blanks.
constexpr std::string_view kRestoreGroupId = "# <string: group id of the group you want to restore>";

// Sample of CREATE_CLUSTER_CONFIG_SAMPLE.
constexpr Line kCreateClusterLines[] = {
    {0, "clusterArchitecture: ha", kArchitecture},
    {0, "haStandbyReplicas: 2", kStandbyReplicas},
    {0, "provider: azure", kProviderId},
    {0, "cspSubscriptionIDs: ", kSubscriptionIdsHosted},
    {2, "- 123123123", kString},
    {2, "- 456456456", kString},
    {0, "serviceAccountIds: ", kServiceAccountsHosted},
    {2, detail::Join<"- ", kServiceAccountAddress>, kString},
    {2, detail::Join<"- ", kServiceAccountAddress>, kString},
    {0, "clusterName: skyherd_cluster", kClusterName},
    {0, "password: ************", kPassword},
    {0, "tags:", kTags},
    {2, "- name: tag1", kTag1Property},
    {4, "color: \"#c5eae7\"", kTag1Color},
    {2, "- name: tag2", kTag2Property},
    {4, "color: \"#0b6ff4\"", kTag2Color},
    {0, detail::Join<"# refer following link for steps to setup IAM:  ", kIamDocsAddress>, kBlank},
    {0, "iamAuthentication: true", kIamAuthentication},
    {0, "postgresType: ozyr", kPostgresType},
    {0, "postgresVersion: 14", kPostgresVersion},
    {0, "region: eastus", kRegion},
    {0, "instanceType: azure:Standard_E2s_v3", kInstanceType},
    {0, "volumeType: azurepremiumstorage", kVolumeType},
    {0, "volumeProperties: P1", kVolumeProperties},
    {0, "volumePropertySize: 32Gi", kVolumeSize},
    {0, "volumePropertyIOPS: 1000", kVolumeIops},
    {0, "networking: public", kNetworking},
    {0, "allowIpRangeMap:", kAllowIpRanges},
    {2, "- cidr: 9.9.9.9/28", kCidr},
    {4, "description: Allow traffic from App A", kCidrDescription},
    {2, "- cidr: 10.10.10.10/27", kCidr},
    {4, "description: Allow traffic from App B", kCidrDescription},
    {0, "readOnlyWorkloads: true", kReadOnlyWorkloads},
    {0, "pgConfigMap:", kPostgresConfig},
    {2, "application_name: test_app", kApplicationName},
    {2, "array_nulls: true", kArrayNulls},
    {0, "backupRetentionPeriod: 30d ", kBackupRetention},
    {0, "customMaintenanceWindow:", kMaintenanceWindow},
    {2, "isEnabled: true", kMaintenanceWindowEnable},
    {2, "maintenanceStartDay: Monday", kMaintenanceStartDay},
    {2, "maintenanceStartTime: 02:00", kMaintenanceStartTime},
    {0, "superuserAccess: true ", kSuperuserAccess},
    {0, "pgvector: true", kPgvector},
    {0, "postgis: true", kPostgis},
    {0, "pgBouncer: true", kPgBouncer},
    {0, "pgBouncerRWSettings:", kPostgresConfig},
    {2, "application_name_add_host: true", kApplicationNameAddHost},
    {2, "max_client_conn: 100", kMaxClientConn},
    {0, "pgBouncerROSettings:", kPostgresConfig},
    {2, "idle_transaction_timeout: 20", kIdleTransactionTimeout},
    {2, "log_stats: true", kLogStats},
};

// Sample of CREATE_ANALYTICAL_CONFIG_SAMPLE.
constexpr Line kCreateAnalyticalLines[] = {
    {0, "provider: azure", kProviderId},
    {0, "cspSubscriptionIDs: ", kSubscriptionIdsHosted},
    {2, "- 123123123", kString},
    {2, "- 456456456", kString},
    {0, "clusterName: skyherd_cluster", kClusterName},
    {0, "password: ************", kPassword},
    {0, "postgresType: ozyr", kAnalyticsPostgresType},
    {0, "postgresVersion: 14", kPostgresVersion},
    {0, "region: eastus", kRegion},
    {0, "instanceType: azure:Standard_E2s_v3", kInstanceType},
    {0, "networking: public", kNetworking},
    {0, "allowIpRangeMap:", kAllowIpRanges},
    {2, "- cidr: 9.9.9.9/28", kCidr},
    {4, "description: Allow traffic from App A", kCidrDescription},
    {2, "- cidr: 10.10.10.10/27", kCidr},
    {4, "description: Allow traffic from App B", kCidrDescription},
    {0, "backupRetentionPeriod: 30d ", kBackupRetention},
    {0, "customMaintenanceWindow:", kMaintenanceWindow},
    {2, "isEnabled: true", kMaintenanceWindowEnable},
    {2, "maintenanceStartDay: Monday", kMaintenanceStartDay},
    {2, "maintenanceStartTime: 02:00", kMaintenanceStartTime},
    {0, "tags:", kTags},
    {2, "- name: tag1", kTag1Property},
    {4, "color: \"#c5eae7\"", kTag1Color},
    {2, "- name: tag2", kTag2Property},
    {4, "color: \"#0b6ff4\"", kTag2Color},
};

// Sample of CREATE_FA_REPLICA_CONFIG_SAMPLE.
constexpr Line kCreateFaReplicaLines[] = {
    {0, "sourceClusterId: skyherd_cluster_id", kSourceClusterId},
    {0, "clusterName: skyherd_cluster", kReplicaClusterName},
    {0, "tags:", kTags},
    {2, "- name: tag1", kTag1},
    {4, "color: blue", kTag1Blue},
    {2, "- name: tag2", kTag2},
    {4, "color: \"#FF0000\"", kTag2Hex},
    {0, "iamAuthentication: true", kReplicaIamAuthentication},
    {0, "region: eastus", kRegion},
    {0, "instanceType: azure:Standard_E2s_v3", kInstanceType},
    {0, "volumeType: azurepremiumstorage", kVolumeType},
    {0, "volumeProperties: P1", kVolumeProperties},
    {0, "volumePropertySize: \"32Gi\"", kVolumeSize},
    {0, "volumePropertyIOPS: 1000", kVolumeIops},
    {0, "networking: public", kNetworking},
    {0, "allowIpRangeMap:", kAllowIpRanges},
    {2, "- cidr: 9.9.9.9/28", kCidr},
    {4, "description: Allow traffic from App A", kCidrDescription},
    {2, "- cidr: 10.10.10.10/27", kCidr},
    {4, "description: Allow traffic from App B", kCidrDescription},
    {0, "pgConfigMap:", kReplicaPostgresConfig},
    {2, "max_connections: 100", kMaxConnections},
    {2, "max_wal_senders: 10", kMaxWalSenders},
    {0, "backupRetentionPeriod: 30d ", kBackupRetention},
    {0, "customMaintenanceWindow:", kGroupMaintenanceWindow},
    {2, "isEnabled: true", kReplicaMaintenanceWindowEnable},
    {2, "maintenanceStartTime: 15:00", kMaintenanceStartTime},
    {2, "maintenanceStartDay: monday", kMaintenanceStartDay},
};

// Sample of CREATE_VXDM_CONFIG_SAMPLE.
constexpr Line kCreateVxdmLines[] = {
    {0, "clusterName: skyherd_cluster", kClusterName},
    {0, "password: ************", kPassword},
    {0, "postgresType: ozyr", kVxdmPostgresType},
    {0, "postgresVersion: 14", kPostgresVersion},
    {0, "provider: azure", kProviderId},
    {0, "dataNodes: 3", kDataNodes},
    {0, "tags:", kTags},
    {2, "- name: tag1", kTag1},
    {4, "color: blue", kTag1Blue},
    {2, "- name: tag2", kTag2},
    {4, "color: \"#FF0000\"", kTag2Hex},
    {0, "dataGroups:", kDataGroups},
    {2, "- iamAuthentication: false", kIamAuthentication},
    {4, "region: westus2", kRegion},
    {4, "instanceType: azure:Standard_E2s_v3", kInstanceType},
    {4, "volumeType: azurepremiumstorage", kVolumeType},
    {4, "volumeProperties: P1", kVolumeProperties},
    {4, "volumePropertySize: 32Gi", kVolumeSize},
    {4, "volumePropertyIOPS: 1000", kVolumeIops},
    {4, "customMaintenanceWindow:", kGroupMaintenanceWindow},
    {6, "maintenanceStartTime: 15:00", kMaintenanceStartTime},
    {6, "maintenanceStartDay: monday", kMaintenanceStartDay},
    {4, "networking: public", kNetworking},
    {4, "allowIpRangeMap:", kAllowIpRanges},
    {6, "- cidr: 9.9.9.9/28", kCidr},
    {8, "description: Allow traffic from App A", kCidrDescription},
    {6, "- cidr: 10.10.10.10/27", kCidr},
    {8, "description: Allow traffic from App B", kCidrDescription},
    {4, "pgConfigMap:", kPostgresConfig},
    {6, "application_name: test_app", kApplicationName},
    {6, "array_nulls: true", kArrayNulls},
    {4, "backupRetentionPeriod: 30d ", kBackupRetention},
    {2, "- iamAuthentication: false", kIamAuthentication},
    {4, "region: canadacentral", kRegion},
    {4, "instanceType: azure:Standard_E2s_v3", kInstanceType},
    {4, "volumeType: azurepremiumstorage", kVolumeType},
    {4, "volumeProperties: P1", kVolumeProperties},
    {4, "volumePropertySize: 32Gi", kVolumeSize},
    {4, "volumePropertyIOPS: 1000", kVolumeIops},
    {4, "customMaintenanceWindow:", kGroupMaintenanceWindow},
    {6, "maintenanceStartTime: 17:00", kMaintenanceStartTime},
    {6, "maintenanceStartDay: tuesday", kMaintenanceStartDay},
    {4, "networking: public", kNetworking},
    {4, "allowIpRangeMap:", kAllowIpRanges},
    {6, "- cidr: 9.9.9.9/28", kCidr},
    {8, "description: Allow traffic from App A", kCidrDescription},
    {6, "- cidr: 10.10.10.10/27", kCidr},
    {8, "description: Allow traffic from App B", kCidrDescription},
    {4, "pgConfigMap:", kPostgresConfig},
    {6, "application_name: test_app", kApplicationName},
    {6, "array_nulls: true", kArrayNulls},
    {4, "backupRetentionPeriod: 30d ", kBackupRetention},
    {0, "#    cspSubscriptionIds: ", kSubscriptionIdsDeployment},
    {0, "#      - 123123123", kString},
    {0, "#      - 456456456", kString},
    {0, "#    serviceAccountIds: ", kServiceAccountsDeployment},
    {0, detail::Join<"#      - ", kServiceAccountAddress>, kString},
    {0, detail::Join<"#      - ", kServiceAccountAddress>, kString},
    {0, "witnessGroups:", kWitnessGroups},
    {2, "- provider: azure", kProviderId},
    {4, "region: uksouth", kRegion},
    {4, "customMaintenanceWindow:", kWitnessMaintenanceWindow},
    {6, "maintenanceStartTime: 18:00", kMaintenanceStartTime},
    {6, "maintenanceStartDay: monday", kMaintenanceStartDay},
};

// Sample of UPDATE_VXDM_CONFIG_SAMPLE.
constexpr Line kUpdateVxdmLines[] = {
    Header("# clusterId and groupId are mandatory fields. All other fields are optional"),
    Header("# removing/unspecified optional fields means no change is intended for them"),
    {0, "clusterId: p-*****", kClusterId},
    {0, "clusterName: skyherd_cluster", kClusterName},
    {0, "password: ************", kPassword},
    {0, "tags:", kTags},
    {2, "- name: tag1", kTag1},
    {4, "color: blue", kTag1Blue},
    {2, "- name: tag2", kTag2},
    {4, "color: \"#FF0000\"", kTag2Hex},
    {0, "dataNodes: 3", kDataNodes},
    {0, "dataGroups:", kDataGroups},
    {2, "- groupId: p-*****", kDataGroupId},
    {4, "iamAuthentication: false", kIamAuthentication},
    {4, "instanceType: azure:Standard_E2s_v3", kInstanceType},
    {4, "volumeType: azurepremiumstorage", kVolumeType},
    {4, "volumeProperties: P1", kVolumeProperties},
    {4, "volumePropertySize: 32Gi", kVolumeSize},
    {4, "volumePropertyIOPS: 1000", kVolumeIops},
    {4, "customMaintenanceWindow:", kGroupMaintenanceWindow},
    {6, "maintenanceStartTime: 15:00", kMaintenanceStartTime},
    {6, "maintenanceStartDay: monday", kMaintenanceStartDay},
    {4, "networking: public", kNetworking},
    {4, "allowIpRangeMap:", kAllowIpRanges},
    {6, "- cidr: 9.9.9.9/28", kCidr},
    {8, "description: Allow traffic from App A", kCidrDescription},
    {6, "- cidr: 10.10.10.10/27", kCidr},
    {8, "description: Allow traffic from App B", kCidrDescription},
    {4, "pgConfigMap:", kPostgresConfig},
    {6, "application_name: test_app", kApplicationName},
    {6, "array_nulls: true", kArrayNulls},
    {4, "backupRetentionPeriod: 30d ", kBackupRetention},
    {0, "#    cspSubscriptionIds: ", kSubscriptionIdsDeployment},
    {0, "#      - 123123123", kString},
    {0, "#      - 456456456", kString},
    {0, "#    serviceAccountIds: ", kServiceAccountsDeployment},
    {0, detail::Join<"#      - ", kServiceAccountAddress>, kString},
    {0, detail::Join<"#      - ", kServiceAccountAddress>, kString},
    {0, "witnessGroups:", kWitnessGroups},
    {2, "- groupId: p-fpb5730uqb-c", kRegion},
    {4, "customMaintenanceWindow:", kWitnessMaintenanceWindow},
    {6, "maintenanceStartTime: 18:00", kMaintenanceStartTime},
    {6, "maintenanceStartDay: monday", kMaintenanceStartDay},
};

// Sample of RESTORE_VXDM_CONFIG_SAMPLE.
constexpr Line kRestoreVxdmLines[] = {
    Header("# clusterId, sourceGroupId and password are mandatory fields. All other fields are optional"),
    Header("# removing optional fields will use the corresponding source group field instead"),
    {0, "clusterName: skyherd_cluster", kClusterName},
    {0, "password: ************", kPassword},
    {0, "dataNodes: 3", kDataNodes},
    {0, "clusterId: p-***** ", kRestoreClusterId},
    {0, "tags:", kTags},
    {2, "- name: tag1", kTag1},
    {4, "color: blue", kTag1Blue},
    {2, "- name: tag2", kTag2},
    {4, "color: \"#FF0000\"", kTag2Hex},
    {0, "dataGroups:", kDataGroups},
    {2, "- sourceGroupId: p-***** ", kRestoreGroupId},
    {4, "iamAuthentication: false", kIamAuthentication},
    {4, "region: westus2", kRegion},
    {4, "instanceType: azure:Standard_E2s_v3", kInstanceType},
    {4, "volumeType: azurepremiumstorage", kVolumeType},
    {4, "volumeProperties: P1", kVolumeProperties},
    {4, "volumePropertySize: 32Gi", kVolumeSize},
    {4, "volumePropertyIOPS: 1000", kVolumeIops},
    {4, "customMaintenanceWindow:", kGroupMaintenanceWindow},
    {6, "maintenanceStartTime: 15:00", kMaintenanceStartTime},
    {6, "maintenanceStartDay: monday", kMaintenanceStartDay},
    {4, "allowIpRangeMap:", kAllowIpRanges},
    {6, "- cidr: 9.9.9.9/28", kCidr},
    {8, "description: Allow traffic from App A", kCidrDescription},
    {6, "- cidr: 10.10.10.10/27", kCidr},
    {8, "description: Allow traffic from App B", kCidrDescription},
    {4, "pgConfigMap:", kPostgresConfig},
    {6, "application_name: test_app", kApplicationName},
    {6, "array_nulls: true", kArrayNulls},
    {4, "backupRetentionPeriod: 30d ", kBackupRetention},
};

// Sample of CHANGE_STATE_ADD_GROUP_VXDM_CONFIG_SAMPLE.
constexpr Line kAddGroupVxdmLines[] = {
    {0, "clusterId: p-*****", kClusterId},
    {0, "password: ************", kPassword},
    {0, "dataGroups:", kDataGroups},
    {2, "- iamAuthentication: false", kIamAuthentication},
    {4, "region: centralus", kRegion},
    {4, "instanceType: azure:Standard_E2s_v3", kInstanceType},
    {4, "volumeType: azurepremiumstorage", kVolumeType},
    {4, "volumeProperties: P1", kVolumeProperties},
    {4, "volumePropertySize: 32Gi", kVolumeSize},
    {4, "volumePropertyIOPS: 1000", kVolumeIops},
    {4, "customMaintenanceWindow:", kGroupMaintenanceWindow},
    {6, "maintenanceStartTime: 18:00", kMaintenanceStartTime},
    {6, "maintenanceStartDay: monday", kMaintenanceStartDay},
    {4, "networking: public", kNetworking},
    {4, "allowIpRangeMap:", kAllowIpRanges},
    {6, "- cidr: 9.9.9.9/28", kCidr},
    {8, "description: Allow traffic from App A", kCidrDescription},
    {6, "- cidr: 10.10.10.10/27", kCidr},
    {8, "description: Allow traffic from App B", kCidrDescription},
    {4, "pgConfigMap:", kPostgresConfig},
    {6, "application_name: test_app", kApplicationName},
    {6, "array_nulls: true", kArrayNulls},
    {4, "backupRetentionPeriod: 30d ", kBackupRetention},
    {0, "#    cspSubscriptionIds: ", kSubscriptionIdsDeployment},
    {0, "#      - 123123123", kString},
    {0, "#      - 456456456", kString},
    {0, "#    serviceAccountIds: ", kServiceAccountsDeployment},
    {0, detail::Join<"#      - ", kServiceAccountAddress>, kString},
    {0, detail::Join<"#      - ", kServiceAccountAddress>, kString},
    {0, "witnessGroups:", kDataGroups},
    {2, "- provider: aws", kProviderId},
    {4, "region: ap-south-1", kRegion},
    {4, "customMaintenanceWindow:", kWitnessMaintenanceWindow},
    {6, "maintenanceStartTime: 19:00", kMaintenanceStartTime},
    {6, "maintenanceStartDay: monday", kMaintenanceStartDay},
};

// Writes the sample's parts to `put`; run once to measure and once to fill.
template <class Put>
constexpr void Render(std::span<const Line> lines, std::string_view closing, Put&& put) {
  // The text starts with a line break and then "---" on its own line; the first sample line
  // follows directly.
  put("\n---\n");
  for (const Line& line : lines) {
    // Every line, header or not, gets a joining blank; only the backspace of a non-header line
    // takes it back.
    put(" ");
    if (line.header) {
      // With no backspace, a header's joining blank stays visible, so on a terminal its text
      // starts in column 2.
      put(line.yaml);
    } else {
      // The backspace comes before the indent, so the indent blanks count from column 1; indent 2
      // starts the YAML text in column 3.
      put("\b");
      // Width is indent plus text, measured before writing: for {2, "- 123123123"} it is 13, so 57
      // blanks follow.
      std::size_t width = line.indent + line.yaml.size();
      for (std::size_t i = 0; i < line.indent; ++i) put(" ");
      put(line.yaml);
      // When width is already 70 or more the loop adds nothing, and the comment follows the text
      // directly.
      for (; width < kCommentColumn; ++width) put(" ");
      put(line.comment);
    }
    // Each line ends in a line break, so the next part's joining blank opens the following line.
    put("\n");
  }
  // The closing gets its own joining blank but no backspace. With the analytical closing "\n---",
  // this makes a line of one blank followed by a "---" line.
  put(" ");
  put(closing);
  put("\n");
}

// Lines refers to a Line array with static storage. Closing is the text after the last line, "---"
// by default.
template <const auto& Lines, detail::Literal Closing = "---">
struct Sample {
  // First pass only sums the part lengths, so the array below gets exactly the right size.
  static constexpr std::size_t size = [] {
    std::size_t n = 0;
    Render(Lines, Closing.view(), [&](std::string_view part) { n += part.size(); });
    return n;
  }();
  // Second pass copies the same parts byte by byte. Both passes run the same Render on the same
  // input, so n ends exactly at size.
  static constexpr auto chars = [] {
    // Zero-filled and exactly size bytes long, so no terminating NUL follows the text.
    std::array<char, size> out{};
    std::size_t n = 0;
    Render(Lines, Closing.view(), [&](std::string_view part) {
      for (char c : part) out[n++] = c;
    });
    return out;
  }();
  // Views the static array, so the text lasts for the whole program and is never built at run
  // time.
  static constexpr std::string_view text{chars.data(), chars.size()};
};

}  // namespace

// constinit forces these views to be set during compilation, so other static initialisers can read
// them in any order.
constinit const std::string_view CREATE_CLUSTER_CONFIG_SAMPLE = Sample<kCreateClusterLines>::text;
// Among these samples, only the analytical one passes its own closing, "\n---", so it ends with a
// line of one blank and then "---".
constinit const std::string_view CREATE_ANALYTICAL_CONFIG_SAMPLE = Sample<kCreateAnalyticalLines, "\n---">::text;
constinit const std::string_view CREATE_FA_REPLICA_CONFIG_SAMPLE = Sample<kCreateFaReplicaLines>::text;
constinit const std::string_view CREATE_VXDM_CONFIG_SAMPLE = Sample<kCreateVxdmLines>::text;
constinit const std::string_view UPDATE_VXDM_CONFIG_SAMPLE = Sample<kUpdateVxdmLines>::text;
constinit const std::string_view RESTORE_VXDM_CONFIG_SAMPLE = Sample<kRestoreVxdmLines>::text;
constinit const std::string_view CHANGE_STATE_ADD_GROUP_VXDM_CONFIG_SAMPLE = Sample<kAddGroupVxdmLines>::text;

}  // namespace skyherd::messages
