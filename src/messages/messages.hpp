/*
 * Holds every user-facing text as a constant string view, so the catalogue needs no start-up work.
 * Texts that share wording come from a few one-placeholder templates in the detail namespace.
 * detail::Fill swaps the template's single %v or %s for a fixed operand, and detail::Join runs
 * literals end to end; both are resolved when the header compiles. The operand is copied in
 * without being scanned, so an operand that carries %q leaves a format string that the caller
 * still fills with one argument. The configuration samples are only declared here, as extern
 * constants.
 */
#pragma once
// The catalogue of user-facing texts: question labels, confirmation questions, reports of
// operation results, error texts shared by several commands, notes and hints, and the
// configuration-file samples shown at the end of some commands' help.
//
// Most texts are format strings for fmt::Sprintf. A text built from a shared template and a
// fixed operand is filled in at compile time (detail::Fill); where the operand holds a
// directive of its own (such as "Credential %q"), the result is again a format string.
// Every text is a constant: nothing is computed at start-up.
#include <string_view>

#include "messages/literal.hpp"

namespace skyherd::messages {

namespace detail {

// Shared templates of the computed texts.
inline constexpr Literal kConfirm = "Are you sure you want to %v ";
// Each shared template holds exactly one %v, so PlaceholderAt accepts it. Adding a second %
// directive here would make every Fill that uses the template fail to compile. Filling it with
// "Create Cluster" gives "Create Cluster operation has started".
inline constexpr Literal kStarted = "%v operation has started";
// This template is also exposed unfilled as SUCCEEDED_OPERATION, so its wording reaches both the
// compile-time texts and the texts filled when a command runs.
inline constexpr Literal kSucceeded = "%v operation succeeded";
// The ABORT_ constants are built from this template. For example, "Delete Cluster" yields "Delete
// Cluster operation is canceled".
inline constexpr Literal kCanceled = "%v operation is canceled";
// Its one use in this header puts the whole operand before the suffix, giving "Failed to build
// payload for faraway replica operation failed".
inline constexpr Literal kFailed = "%v operation failed";
// Operands may carry %q of their own, and Fill copies them unchecked. So "network setting %q, ..."
// becomes "Invalid value for network setting %q, ...", which still takes one argument.
inline constexpr Literal kInvalidValue = "Invalid value for %v";
// The placeholder sits at position 0, so the prefix copied before the operand is empty and the
// result begins with the operand itself.
inline constexpr Literal kNotFound =
    "%v is not found for specified input, please verify if the input parameters are correct";
// Uses %s rather than %v, which PlaceholderAt accepts equally. The newline and the single blank
// before the placeholder stay in place after filling.
inline constexpr Literal kVxdmCliDocsTip =
    "To take advantage of all the features distributed high availability powered by NRVL Vexorium offers, check out "
    "the VXDM CLI documentation at: \n %s";

// Addresses that texts point to.
inline constexpr Literal kVxdmCliDocsLink = "https://docs.skyherd.example/vxdm/cli/install";
// Kept as a Literal rather than a string_view so it can be a template argument of Join. It is
// appended to all three encryption-key notes, so editing it changes each of them.
inline constexpr Literal kCreateClusterSecurityDocs = "https://docs.skyherd.example/clusters/create-cluster#security";
// Appended by Join as the final part of ERROR_NO_CRED.
inline constexpr Literal kSupportHost = "support.skyherd.example";
// Closes each of the three monitoring messages, after their reference sentence.
inline constexpr Literal kMonitoringDocs = "https://docs.skyherd.example/monitoring-and-logging";
// Joined into MONITORING_URLS_AZURE_MESSAGE between its opening sentence and the reference
// sentence.
inline constexpr Literal kAzurePortal = "https://portal.azure.com/";
// Joined into MONITORING_URLS_AWS_MESSAGE in the same position that the Azure address takes in its
// message.
inline constexpr Literal kAwsConsole = "https://console.aws.amazon.com/";
// Joined into MONITORING_URLS_GCP_MESSAGE in the same position that the Azure address takes in its
// message.
inline constexpr Literal kGcpConsole = "https://console.cloud.google.com/";

}  // namespace detail

// Results and confirmations of the cluster, analytics, faraway-replica and vxdm commands.
// Every confirmation question ends with one blank, after which a command may add a name or id.
inline constexpr std::string_view CONFIRM_CREATE_CLUSTER = detail::Fill<detail::kConfirm, "Create Cluster">;
// The template has no text before the placeholder. The result is "Create Cluster operation has
// started", with no trailing blank, unlike the question above.
inline constexpr std::string_view STARTED_CREATE_CLUSTER = detail::Fill<detail::kStarted, "Create Cluster">;
// Reads "Create Cluster operation is canceled" and takes no argument.
inline constexpr std::string_view ABORT_CREATE_CLUSER = detail::Fill<detail::kCanceled, "Create Cluster">;
// The 28-character template loses its two placeholder characters and gains the 14-character
// operand, giving a 40-character "Are you sure you want to Update Cluster ".
inline constexpr std::string_view CONFIRM_UPDATE_CLUSTER = detail::Fill<detail::kConfirm, "Update Cluster">;
inline constexpr std::string_view STARTED_UPDATE_CLUSTER = detail::Fill<detail::kStarted, "Update Cluster">;
inline constexpr std::string_view ABORT_UPDATE_CLUSER = detail::Fill<detail::kCanceled, "Update Cluster">;
// Only a started text exists for the data-group delete. Its operand keeps the lowercase
// "data-group".
inline constexpr std::string_view STARTED_DELETE_DATA_GROUP = detail::Fill<detail::kStarted, "Delete data-group">;
// Follows the create and update pattern: the question, started and canceled texts all share the
// operand "Restore Cluster".
inline constexpr std::string_view CONFIRM_RESTORE_CLUSTER = detail::Fill<detail::kConfirm, "Restore Cluster">;
inline constexpr std::string_view STARTED_RESTORE_CLUSTER = detail::Fill<detail::kStarted, "Restore Cluster">;
inline constexpr std::string_view ABORT_RESTORE_CLUSER = detail::Fill<detail::kCanceled, "Restore Cluster">;
// The operand already ends in "?", so the template's trailing blank lands after it: "Are you sure
// you want to delete the above cluster ? ".
inline constexpr std::string_view CONFIRM_DELETE_CLUSTER = detail::Fill<detail::kConfirm, "delete the above cluster ?">;
// Delete, pause and resume report success through kSucceeded rather than a start, for example
// "Delete Cluster operation succeeded".
inline constexpr std::string_view SUCCESS_DELETE_CLUSTER = detail::Fill<detail::kSucceeded, "Delete Cluster">;
inline constexpr std::string_view ABORT_DELETE_CLUSER = detail::Fill<detail::kCanceled, "Delete Cluster">;
// Ends like the delete question, with the template's blank after the question mark.
inline constexpr std::string_view CONFIRM_PAUSE_CLUSTER = detail::Fill<detail::kConfirm, "pause the above cluster ?">;
inline constexpr std::string_view SUCCESS_PAUSE_CLUSTER = detail::Fill<detail::kSucceeded, "Pause Cluster">;
inline constexpr std::string_view ABORT_PAUSE_CLUSER = detail::Fill<detail::kCanceled, "Pause Cluster">;
// Lowercase operand, because it continues the sentence after "want to".
inline constexpr std::string_view CONFIRM_RESUME_CLUSTER = detail::Fill<detail::kConfirm, "resume the above cluster ?">;
inline constexpr std::string_view SUCCESS_RESUME_CLUSTER = detail::Fill<detail::kSucceeded, "Resume Cluster">;
inline constexpr std::string_view ABORT_RESUME_CLUSER = detail::Fill<detail::kCanceled, "Resume Cluster">;
// The operand has 34 characters, so the array holds 28 - 2 + 34 = 60 characters.
inline constexpr std::string_view CONFIRM_PROMOTE_CLUSTER =
    detail::Fill<detail::kConfirm, "Promote faraway replica to cluster">;
inline constexpr std::string_view STARTED_PROMOTE_CLUSTER =
    detail::Fill<detail::kStarted, "Promote faraway replica to cluster">;
inline constexpr std::string_view ABORT_PROMOTE_CLUSER =
    detail::Fill<detail::kCanceled, "Promote faraway replica to cluster">;
// The question uses lowercase "create faraway replica", while the started and canceled texts below
// use "Create Faraway Replica".
inline constexpr std::string_view CONFIRM_FA_REPLICA = detail::Fill<detail::kConfirm, "create faraway replica">;
inline constexpr std::string_view STARTED_FA_REPLICA = detail::Fill<detail::kStarted, "Create Faraway Replica">;
inline constexpr std::string_view ABORT_FA_REPLICA = detail::Fill<detail::kCanceled, "Create Faraway Replica">;
// No directive remains, so the text is printed without arguments.
inline constexpr std::string_view FAILED_TO_BUILD_PAYLOAD =
    detail::Fill<detail::kFailed, "Failed to build payload for faraway replica">;
// The operand is lowercase because it follows "want to" in the question.
inline constexpr std::string_view CONFIRM_SET_MAINT_WIN =
    detail::Fill<detail::kConfirm, "set custom maintenance window">;
// Filled from kSucceeded, so it reads "Configure custom maintenance window operation succeeded".
inline constexpr std::string_view STARTED_SET_MAINT_WIN =
    detail::Fill<detail::kSucceeded, "Configure custom maintenance window">;
inline constexpr std::string_view ABORT_SET_MAINT_WIN =
    detail::Fill<detail::kCanceled, "Configure custom maintenance window">;
// The state-change texts share one operand across the question, started and canceled forms.
inline constexpr std::string_view CONFIRM_STATE_CHANGE_ADD_GROUP =
    detail::Fill<detail::kConfirm, "State change add group">;
inline constexpr std::string_view STARTED_STATE_CHANGE_ADD_GROUP =
    detail::Fill<detail::kStarted, "State change add group">;
inline constexpr std::string_view ABORT_STATE_CHANGE_ADD_GROUP =
    detail::Fill<detail::kCanceled, "State change add group">;
// Takes one argument, the cluster id, for its %q.
inline constexpr std::string_view SHOW_CLUSTER_ID = "Cluster ID is %q";
// Same single-argument form as SHOW_CLUSTER_ID, for the replica cluster's id.
inline constexpr std::string_view SHOW_FA_REPLICA_ID = "Replica Cluster ID is %q";
// Arguments: program name and group word joined by a blank; cluster id.
inline constexpr std::string_view CHECK_CLUSTER_STATUS = "To check current state, run: %v show --id %s";
// A view straight into the Literal's own array. It excludes the terminating null, because view()
// uses size, which is N - 1.
inline constexpr std::string_view VXDM_CLI_DOCS_LINK = detail::kVxdmCliDocsLink.view();
// Filling puts the link in place of the %s. The text keeps no directive and takes no argument.
inline constexpr std::string_view VXDM_CLI_DOCS_TIP = detail::Fill<detail::kVxdmCliDocsTip, detail::kVxdmCliDocsLink>;
// Ends with a full stop, while the setting text below does not.
inline constexpr std::string_view GETTING_CMW_INFORMATION = "Getting maintenance window information.";
inline constexpr std::string_view SETTING_CMW_INFORMATION = "Setting maintenance window information";
// Plain text with no directive.
inline constexpr std::string_view DISABLED_CMW_WARNING =
    "Custom maintenance window is disabled, your cluster can get upgraded at any time.";

// Notes after creating a cluster with the customer's own encryption key, one per cloud
// provider; %v receives the principal, service account or workload identity to grant access.
inline constexpr std::string_view INFO_CREATE_CLUSTER_WITH_TDE_KEY_AWS = detail::Join<
    "\nPlease update your KMS key policy to grant this cluster encrypt and decrypt permissions on your key.\nYour "
    "cluster will activate automatically once key permissions are granted.\nPrincipal: %v\nAction: 'KMS:Encrypt', "
    "'KMS:Decrypt'\nPlease see below page for more information.\n",
    detail::kCreateClusterSecurityDocs>;
// Built with Join rather than Fill. The long text keeps its %v for the service account, and the
// security address follows the final newline.
inline constexpr std::string_view INFO_CREATE_CLUSTER_WITH_TDE_KEY_GCP = detail::Join<
    "Action Required: grant key permissions to activate the cluster.\nGrant the following permission to the service "
    "account: %v\n - cloudkms.cryptoKeyVersions.useToEncrypt\n - cloudkms.cryptoKeyVersions.useToDecrypt\nYour cluster "
    "will activate automatically once key permissions are granted.\nPlease see below page for more information.\n",
    detail::kCreateClusterSecurityDocs>;
// Same shape as the GCP note, listing the key vault permissions. Its single %v is the workload
// identity.
inline constexpr std::string_view INFO_CREATE_CLUSTER_WITH_TDE_KEY_AZURE = detail::Join<
    "Action Required: grant key permissions to activate the cluster.\nGrant the following permission to the MSI "
    "workload identity: %v\n - Microsoft.KeyVault/vaults/keys/encrypt/action\n - "
    "Microsoft.KeyVault/vaults/keys/decrypt/action\nThis can be done by modifying the access policy of the key "
    "vault.\nYour cluster will activate automatically once key permissions are granted.\nPlease see below page for "
    "more information.\n",
    detail::kCreateClusterSecurityDocs>;

// Errors of cluster options, configuration files and value checks.
inline constexpr std::string_view INVALID_NETWORK_TYPE =
    detail::Fill<detail::kInvalidValue, "network setting %q, please choose from \"private\" or \"public\"">;
// The filled result keeps the operand's %q, so the rejected architecture is still required as an
// argument.
inline constexpr std::string_view INVALID_CLUSTER_ARCHITECTURE =
    detail::Fill<detail::kInvalidValue, "cluster architecture %q, please choose from \"single\"/\"ha\"">;
// One %q remains for the rejected architecture.
inline constexpr std::string_view INVALID_UPDATE_CLUSTER_ARCH = detail::Fill<
    detail::kInvalidValue,
    "cluster architecture %q, note switching from 'single' to 'ha' is only supported while updating a cluster">;
// The operand has no directive, so the filled text takes no argument even though it comes from a
// template.
inline constexpr std::string_view NOT_SUPPORT_ERR_ARCH_VXDM =
    detail::Fill<detail::kInvalidValue,
                 "cluster architecture, note updating a vxdm cluster is not supported on cluster command please use "
                 "skyherd vxdm update command">;
// Like the update text above, it takes no argument.
inline constexpr std::string_view NOT_SUPPORT_RESTORE_ERR_ARCH_VXDM =
    detail::Fill<detail::kInvalidValue,
                 "cluster architecture, note restoring a vxdm cluster on skyherd cluster restore command is not "
                 "supported please use skyherd vxdm restore command">;
// One %q remains for the architecture that was asked for.
inline constexpr std::string_view INVALID_RESTORE_ARCHITECTURE = detail::Fill<
    detail::kInvalidValue,
    "cluster architecture %q is not supported, you can only restore to a cluster with identical architecture as the "
    "source cluster, or restore from a 'single' cluster to 'ha' cluster, or from 'ha' to 'single'">;
// Takes no argument. The note after the colon is part of the operand.
inline constexpr std::string_view INVALID_PGBOUNCER_RO_SETTINGS = detail::Fill<
    detail::kInvalidValue,
    "PgBouncer config, note: read-only workloads should be enabled to configure PgBouncer read-only settings">;
// Takes no argument.
inline constexpr std::string_view INVALID_PGBOUNCER_UPDATE =
    detail::Fill<detail::kInvalidValue,
                 "PgBouncer config, note: PgBouncer should be enabled to configure PgBouncer settings">;
// Plain text, not built from kInvalidValue.
inline constexpr std::string_view INVALID_CONFIG_FOR_CIDR =
    "Invalid config, IP Allowlists is only applicable to public networking";
// %s receives the rejected block.
inline constexpr std::string_view INVALID_CIDR_FORMAT = "Invalid CIDR Block: %s";
// Arguments: the parse error, kept wrapped.
inline constexpr std::string_view INVALID_PITR_FORMAT = "%w, Expected Format: YYYY-MM-DDTHH:MM:SS+ZZZZ";
// %s receives the volume type.
inline constexpr std::string_view INVALID_VOLUME_PROPERTY_CONFIG =
    "Invalid config, the volume type '%s' does not support custom volume properties";
// %s receives the size text as typed. The quoted example '4Gi' is only part of the text.
inline constexpr std::string_view INVALID_VOLUME_SIZE_FORMAT =
    "Invalid volume size format '%s'. volume size is an int in Gibibytes or Tebibytes, you may append unit suffix "
    "Ti,Gi(the default unit). e.g. '4Gi'";
// %q receives the volume type. The same form is used for size and IOPS below.
inline constexpr std::string_view NOT_ALLOWED_VOLUME_PROPERTIES_ERR =
    "operation not allowed, volume-properties ID cannot be set for %q volume type";
inline constexpr std::string_view NOT_ALLOWED_VOLUME_SIZE_ERR =
    "operation not allowed, volume-size cannot be set for %q volume type";
inline constexpr std::string_view NOT_ALLOWED_VOLUME_IOPS_ERR =
    "operation not allowed, volume-iops ID cannot be set for %q volume type";
// Two %v are filled in order: lowest IOPS, then highest.
inline constexpr std::string_view ERROR_VOLUME_IOPS = "the value of IOPS should be between %v and %v";
// %q receives the rejected period. The ranges here are text only; nothing in this header checks
// them.
inline constexpr std::string_view INVALID_BACKUP_RETENTION_VALUE =
    "Invalid backup retention period %q, the retention period must be between 1-180 days or 1-25 weeks or 1-6 months. "
    "Using strings like '7d' or '2w' or '3m' to specify days, weeks and months respectively.";
// Holds no directive. The backslashes only escape the quotes for C++.
inline constexpr std::string_view INVALID_PG_CONFIG =
    "Invalid format \"key,value\" input received, expected: "
    "\"pgConfigProperty1=propertyValue1&pgConfigProperty2=propertyValue2\"";
// %s receives the rejected day.
inline constexpr std::string_view INVALID_START_DAY_FOR_CMW = "invalid start day for custom maintenance window: %s";
// Takes no argument, and the text ends with a blank.
inline constexpr std::string_view INVALID_REPLICA_ARCH =
    "Updating replicas is only supported if cluster architecture Id is 'ha' ";
inline constexpr std::string_view UNSUPPORTED_CONFIG_FILE_EXTENSION =
    "unsupported config file extension. Only YAML file extension supported";
// %v receives the data group id.
inline constexpr std::string_view VXDM_UPDATE_GROUP_DOES_NOT_EXIST =
    "Data group of ID '%v' does not exist in cluster groups";

// Question labels of the cluster option steps and of the cluster lookup.
inline constexpr std::string_view PROMPT_CLUSTER_NAME = "Cluster Name";
// Question labels hold no directive, so they are shown exactly as written.
inline constexpr std::string_view PROMPT_PROVIDER = "Provider";
inline constexpr std::string_view PROMPT_REGION = "Region";
inline constexpr std::string_view PROMPT_PASSWORD = "Password";
inline constexpr std::string_view PROMPT_CLUSTER_ARCH = "Cluster architecture";
// Plain label; the answer's range is not stated in the text.
inline constexpr std::string_view PROMPT_HA_REPLICAS = "Number of standby replicas";
inline constexpr std::string_view PROMPT_READ_ONLY_CONNECTIONS = "Enable read-only workloads";
inline constexpr std::string_view PROMPT_PG_TYPE = "PostgreSQL type";
inline constexpr std::string_view PROMPT_PG_VERSION = "PostgreSQL version";
inline constexpr std::string_view PROMPT_INSTANCE_TYPE = "Instance type";
inline constexpr std::string_view PROMPT_VOLUME_TYPE = "Volume type";
// Plain label. Only the size and IOPS labels below take arguments.
inline constexpr std::string_view PROMPT_VOLUME_PROP = "Volume properties";
// Arguments: lowest and highest size.
inline constexpr std::string_view PROMPT_VOLUME_SiZE = "Volume size (range: %s - %s)";
// Arguments: lowest and highest IOPS.
inline constexpr std::string_view PROMPT_VOLUME_IOPS = "Volume IOPS (Range: %s - %s)";
inline constexpr std::string_view PROMPT_NETWORK = "Networking";
// Its sample uses the '&'-separated key=value form that INVALID_PG_CONFIG asks for.
inline constexpr std::string_view PROMPT_PG_CONFIG =
    "Add database config in the format \"application_name=sample_app&array_nulls=true\", Leave empty for default "
    "configuration";
// The example suffixes d, w and m match those named in INVALID_BACKUP_RETENTION_VALUE.
inline constexpr std::string_view PROMPT_BACKUP_RETENTION_PERIOD =
    "Backup Retention Period, note backups will incur storage charges from the cloud provider directly. e.g. \"7d\", "
    "\"2w\" or \"3m\"";
inline constexpr std::string_view PROMPT_IAM_AUTHENTICATION =
    "Enable Identity and Access Management (IAM) Authentication";
inline constexpr std::string_view PROMPT_CSP_SUBSCRIPTION_ID = "Cloud Provider Subscription ID";
inline constexpr std::string_view PROMPT_CSP_SERVICE_ACCOUNT_IDS = "Service Account IDs, (leave empty to stop adding)";
inline constexpr std::string_view PROMPT_SUPERUSER_ACCESS = "Enable superuser access to the \"nrvl_admin\" role";
inline constexpr std::string_view PROMPT_PGVECTOR = "Enable pgvector extension";
inline constexpr std::string_view PROMPT_POSTGIS = "Enable PostGIS extension";
inline constexpr std::string_view PROMPT_PGBOUNCER =
    "Enable PgBouncer, (helps manage connections to PostgreSQL databases)";
// Identical to the read-only label below except for the words "read-write".
inline constexpr std::string_view PROMPT_PGBOUNCER_RW_CONFIG =
    "Add PgBouncer read-write config in the format \"application_name_add_host=true&max_client_conn=100\", Leave empty "
    "for default configuration";
inline constexpr std::string_view PROMPT_PGBOUNCER_RO_CONFIG =
    "Add PgBouncer read-only config in the format \"application_name_add_host=true&max_client_conn=100\", Leave empty "
    "for default configuration";
// The label for the key choice follows directly below.
inline constexpr std::string_view PROMPT_ENABLE_TDE = "Enable Transparent Data Encryption (TDE)";
inline constexpr std::string_view PROMPT_TDE_KEY_SELECT = "Select the key to use for Transparent Data Encryption (TDE)";
inline constexpr std::string_view PROMPT_CUSTOM_MAINTENANCE_WINDOW = "Custom Maintenance Window";
inline constexpr std::string_view PROMPT_MAINTENANCE_WINDOW_START_DAY = "Maintenance Start Day";
// Same wording family as the maintenance labels near the end of the next group.
inline constexpr std::string_view PROMPT_MAINTENANCE_WINDOW_START_TIME = "Maintenance Start Time";

// Question labels of restore, promote, faraway-replica create and the maintenance window.
inline constexpr std::string_view PROMPT_SOURCE_CLUSTER_NAME = "Source Cluster Name";
inline constexpr std::string_view PROMPT_SOURCE_PROVIDER_ID = "Source Cluster Provider ID";
inline constexpr std::string_view PROMPT_SOURCE_REGION_ID = "Source Cluster Region ID";
inline constexpr std::string_view PROMPT_FA_REPLICA_CLUSTER_NAME = "Source Replica Name";
inline constexpr std::string_view PROMPT_FA_REPLICA_PROVIDER_ID = "Source Replica Provider ID";
inline constexpr std::string_view PROMPT_FA_REPLICA_REGION_ID = "Source Replica Region ID";
// The restore labels name the new cluster. The source labels above name the cluster it comes from.
inline constexpr std::string_view RESTORE_CLUSTER_PROMPT_CLUSTER_NAME = "Restored cluster name";
inline constexpr std::string_view RESTORE_CLUSTER_PROMPT_CLUSTER_ARCHITECTURE = "Restored cluster architecture";
inline constexpr std::string_view RESTORE_CLUSTER_PROMPT_PASSWORD = "Restored cluster password";
inline constexpr std::string_view RESTORE_CLUSTER_PROMPT_REGION = "Region restore to";
// Same text as PROMPT_INSTANCE_TYPE.
inline constexpr std::string_view RESTORE_CLUSTER_PROMPT_INTSANCE = "Instance type";
inline constexpr std::string_view RESTORE_CLUSTER_PROMPT_CONFIRM_CIDR =
    "By default your cluster allows all inbound communications, add IP allowed list to restrict the access";
// The sample shows a block and its description joined by "=".
inline constexpr std::string_view RESTORE_CLUSTER_PROMPT_CIDR =
    "Add CIDR blocks \"192.168.1.1/16=Sample Description\" leave empty to stop adding";
inline constexpr std::string_view RESTORE_CLUSTER_PROMPT_PG_CONFIG =
    "Add database config in format \"application_name=sample_app&array_nulls=true\"";
inline constexpr std::string_view RESTORE_CLUSTER_PROMPT_POINT =
    "The time point to restore to in format 'yyyy-mm-ddTHH:MM:SS-0Z00', leave empty to restore to the latest "
    "checkpoint";
inline constexpr std::string_view RESTORE_CLUSTER_PROMPT_BACKUP_RETENTION =
    "Backup Retention Period, use strings like '7d' or '2w' or '3m' to specify days, weeks and months respectively.";
inline constexpr std::string_view RESTORE_READ_ONLY_CONNECTIONS_PROMPT =
    "Enable read-only workloads for restored cluster";
inline constexpr std::string_view RESTORE_IAM_AUTHENTICATION_PROMPT =
    "Enable Identity and Access Management (IAM) Authentication for restored cluster";
// Same text as PROMPT_SUPERUSER_ACCESS.
inline constexpr std::string_view RESTORE_SUPERUSER_ACCESS_PROMPT =
    "Enable superuser access to the \"nrvl_admin\" role";
inline constexpr std::string_view PROMOTE_REPLICA_PROMPT_CLUSTER_NAME = "Promoted cluster name";
inline constexpr std::string_view PROMOTE_REPLICA_PROMPT_CLUSTER_ARCHITECTURE = "Promoted cluster architecture";
inline constexpr std::string_view PROMOTE_REPLICA_PROMPT_PASSWORD = "Promoted cluster password";
// Same text as PROMPT_READ_ONLY_CONNECTIONS.
inline constexpr std::string_view READ_ONLY_CONNECTIONS_PROMPT = "Enable read-only workloads";
inline constexpr std::string_view PROMPT_FARAWAY_REPLICA_NAME = "Faraway Replica Name";
inline constexpr std::string_view PROMPT_FARAWAY_REPLICA_REGION = "Faraway Replica Region";
inline constexpr std::string_view PROMPT_CMW_ENABLE = "Enable custom maintenance window";
inline constexpr std::string_view PROMPT_CMW_START_DAY = "Start Day";
// The label asks for hours and minutes in UTC.
inline constexpr std::string_view PROMPT_CMW_START_TIME = "Start Time ('HH:MM' in UTC)";

// Credential texts.
inline constexpr std::string_view PROMPT_CRED_NAME = "Credential Name";
inline constexpr std::string_view PROMPT_CRED_ORGANIZATION = "Organization";
inline constexpr std::string_view PROMPT_ACCESS_APIKEY = "Access Key";
// %q receives the name that is already taken.
inline constexpr std::string_view CRED_NAME_EXISTS = "The credential %q already exists, please use another name";
// Fill keeps the operand's %q, giving "Credential %q is not found for specified input, ...", which
// still needs the credential name.
inline constexpr std::string_view NOT_FOUND_CREDENTIAL = detail::Fill<detail::kNotFound, "Credential %q">;
// Reads "Credential %q is created operation succeeded" and takes the credential name.
inline constexpr std::string_view SUCCESS_CREATE_CRED = detail::Fill<detail::kSucceeded, "Credential %q is created">;
inline constexpr std::string_view SUCCESS_RESET_CRED = detail::Fill<detail::kSucceeded, "Credential %q is reset">;
// The operand's own comma lands before the suffix: "Access key %q is imported, operation
// succeeded".
inline constexpr std::string_view SUCCESS_IMPORT_ACCESS_APIKEY =
    detail::Fill<detail::kSucceeded, "Access key %q is imported,">;
// Ends with a newline, unlike most result texts.
inline constexpr std::string_view SUCCESS_SWITCH_CONTEXT = "Switched the context credential to %q.\n";
// Reads "Are you sure you want to Delete Credential " with the trailing blank kept.
inline constexpr std::string_view CONFIRM_DELETE_CRED = detail::Fill<detail::kConfirm, "Delete Credential">;
inline constexpr std::string_view ABORT_DELETE_CRED = detail::Fill<detail::kCanceled, "Delete Credential">;
// A plain format string, not filled from kSucceeded.
inline constexpr std::string_view SUCCESS_DELETE_CRED = "Credential %q is deleted";
// Arguments: the variable's name, shown in both places.
inline constexpr std::string_view NOTE_USING_ACCESS_KEY_ENV =
    "Note: you are using an access key set in environment variable '%[1]v' as the context credential. This will take "
    "priority over default context credentials. If you want to use default context credentials remove environment "
    "variable '%[1]v' or set it to empty\n";
// The support host follows "at " directly, so the text ends with the host and contains no
// directive.
inline constexpr std::string_view ERROR_NO_CRED = detail::Join<
    "No credential found, please use \"skyherd credential create\" to create a credential.\n. If the error persists, "
    "please contact skyherd support at ",
    detail::kSupportHost>;
// Arguments: the credential name, shown in both places.
inline constexpr std::string_view ERROR_REFRESH_TOKEN_EXPIRED =
    "Your token %q has expired, please refresh it by command 'skyherd credential reset %[1]s' or create new token.";

// Cloud-account onboarding texts of the cloud-provider commands and the catalogue selections.
inline constexpr std::string_view PREFLIGHT_CSP_PROMPT_ENDPOINT = "Network endpoint";
// Yes-or-no question with no directive, as are the two that follow.
inline constexpr std::string_view PREFLIGHT_CSP_PROMPT_ONBOARD_AWS =
    "Check if your aws account is configured appropriately?";
inline constexpr std::string_view PREFLIGHT_CSP_PROMPT_ONBOARD_AZURE =
    "Check if your azure subscription is configured appropriately?";
inline constexpr std::string_view PREFLIGHT_CSP_PROMPT_ONBOARD_GCP =
    "Check if the user and account are configured appropriately?";
// Plain question with no directive.
inline constexpr std::string_view PREFLIGHT_CSP_PROMPT_REGION_ACTIVE = "Would like to check region activation?";
inline constexpr std::string_view PREFLIGHT_CSP_PROMPT_RUN = "Run preflight automatically?";
// Arguments: folder; script arguments.
inline constexpr std::string_view PREFLIGHT_CSP_OUTPUT =
    "\nThe \"skyherd-csp-preflight\" script has been downloaded to %[1]s.\nPlease follow two steps to make "
    "preflight:\n1. chmod u+x \"skyherd-csp-preflight\"\n2. ./skyherd-csp-preflight %[2]s\n";
// Same text as CONNECT_CSP_PROMPT_PROVIDER and UPDATE_CSP_PROMPT_PROVIDER.
inline constexpr std::string_view SETUP_CSP_PROMPT_PROVIDER = "Cloud service provider";
inline constexpr std::string_view SETUP_CSP_PROMPT_PROJECT = "Project";
inline constexpr std::string_view SETUP_CSP_PROMPT_AWS_ACCOUNT = "Account id";
inline constexpr std::string_view SETUP_CSP_PROMPT_AZURE_SUBSCRIPTION = "Subscription id";
inline constexpr std::string_view SETUP_CSP_PROMPT_GCP_PROJECT_ID = "GCP project id";
inline constexpr std::string_view SETUP_CSP_PROMPT_PREFLIGHT_CHECK = "Do you want to do preflight check first";
inline constexpr std::string_view SETUP_CSP_PROMPT_REGION = "Region";
inline constexpr std::string_view SETUP_CSP_PROMPT_INSTANCE = "Instance type";
inline constexpr std::string_view SETUP_CSP_PROMPT_NETWOKRING = "Networking";
inline constexpr std::string_view SETUP_CSP_PROMPT_RUN = "Run setup automatically";
inline constexpr std::string_view SETUP_CSP_PROMPT_INCREASE_QUOTA =
    "Create tickets to request Service Quota in setup scripts";
// %s receives the platform name.
inline constexpr std::string_view SETUP_CSP_ERR_PLATFORM = "can't run on %s platform";
// %q receives the requested provider and %v the available list, in that order.
inline constexpr std::string_view SETUP_CSP_ERR_PROVIDER = "the cloud provider %q not in available list %v";
// %s receives the CLI name. The double blank before it is part of the text.
inline constexpr std::string_view SETUP_CSP_ERR_TOOLS =
    "This command requires  %s CLI and Jq json parser available in your current working environment.";
// Arguments: preflight script; setup script; folder; preflight arguments; setup arguments.
inline constexpr std::string_view SETUP_CSP_OUTPUT_1 =
    "\nThe \"%[1]s\" and \"%[2]s\" script has been downloaded to %[3]s.\nPlease follow these steps to complete your "
    "account setup:\n1. chmod u+x \"%[1]s\" \"%[2]s\"\n2. ./%[1]s %[4]s\n3. ./%[2]s %[5]s\n";
// Arguments: script; folder; arguments.
inline constexpr std::string_view SETUP_CSP_OUTPUT_2 =
    "\nThe \"%[1]s\" script has been downloaded to %[2]s.\nPlease follow two steps to complete your account setup:\n1. "
    "chmod u+x \"%[1]s\"\n2. ./%[1]s %[3]s\n";
// Arguments: folder; provider id.
inline constexpr std::string_view SETUP_CSP_OUTPUT_3 =
    "\nAll entities created on your cloud provider are stored here %[1]s/skhd-passport.json .\nPlease review it, then "
    "use following command to connect your cloud provider to Skyherd:\nskyherd cloud-provider connect --provider %[2]s "
    "--passport %[1]s/skhd-passport.json";
inline constexpr std::string_view CONNECT_CSP_PROMPT_PROVIDER = "Cloud service provider";
inline constexpr std::string_view CONNECT_CSP_PROMPT_FILE = "Passport file";
// Same text as SETUP_CSP_PROMPT_PROJECT.
inline constexpr std::string_view UPDATE_CSP_PROMPT_PROJECT = "Project";
inline constexpr std::string_view UPDATE_CSP_PROMPT_PROVIDER = "Cloud service provider";
// Plain question with no directive.
inline constexpr std::string_view UPDATE_CSP_PROMPT_RUN = "Run update automatically";
// Arguments: script; folder; arguments.
inline constexpr std::string_view UPDATE_CSP_OUTPUT =
    "\nThe \"%[1]s\" script has been downloaded to %[2]s.\nPlease follow two steps to complete csp update:\n1. chmod "
    "u+x \"%[1]s\"\n2. ./%[1]s %[3]s\n";

// Region, project and tag texts.
// Arguments: the past participle of the action: activated, suspended or deleted.
inline constexpr std::string_view REGION_PROMPT_REGION = "Following regions can be %v";
// Plain label.
inline constexpr std::string_view PROJECT_PROMPT_NAME = "Project name";
inline constexpr std::string_view PROMPT_TAG_NAME = "Tag name";
// The label itself shows both accepted forms: a hex code or a colour name.
inline constexpr std::string_view PROMPT_TAG_COLOR = "Tag color hex code or name (e.g. #FF0000 or red)";
inline constexpr std::string_view PROMPT_TAG_ID = "Tag ID";
inline constexpr std::string_view UPDATED_PROMPT_TAG_NAME = "Updated tag name";
// Same text as PROMPT_TAG_COLOR, with "Updated" in front.
inline constexpr std::string_view UPDATED_PROMPT_TAG_COLOR = "Updated tag color hex code or name (e.g. #FF0000 or red)";
inline constexpr std::string_view PROMPT_TAG_DELETE = "Select tag to delete";
inline constexpr std::string_view PROMPT_TAG_SELECT_ASSIGN = "Select existing tags to assign";
// The sample shows a tag name joined to its colour by "=", inside parentheses.
inline constexpr std::string_view PROMPT_TAG_CREATE_ASSIGN_NEW =
    "Create new tags to assign, in format: (tag1=#FF0000), leave empty to stop adding";
// Confirmation and results of an operation named when it runs. Argument: the operation, such as
// "create tag " followed by the tag's name (confirmation) or "create tag" (results).
inline constexpr std::string_view CONFIRM_OPERATION = detail::kConfirm.view();
// The bare template, with %v left for the caller. Formatting it with "create tag" gives "create
// tag operation succeeded", the same text Fill would build at compile time.
inline constexpr std::string_view SUCCEEDED_OPERATION = detail::kSucceeded.view();
// Formatting it with "create tag" gives "create tag operation has started".
inline constexpr std::string_view STARTED_OPERATION = detail::kStarted.view();
// Formatting it with "create tag" gives "create tag operation is canceled".
inline constexpr std::string_view CANCELED_OPERATION = detail::kCanceled.view();

// Monitoring texts.
inline constexpr std::string_view MONITORING_URLS_DISABLED = "Monitoring & Logging are disabled";
// A Join of four parts: opening sentence, console address, reference sentence and docs address. No
// directive remains.
inline constexpr std::string_view MONITORING_URLS_AZURE_MESSAGE =
    detail::Join<"Skyherd sends all metrics and logs from Postgres clusters to your Azure cloud provider at ",
                 detail::kAzurePortal, ". Please reference following page for more information. ",
                 detail::kMonitoringDocs>;
// Same four-part Join as the Azure message, with the AWS console address.
inline constexpr std::string_view MONITORING_URLS_AWS_MESSAGE =
    detail::Join<"Skyherd sends all metrics and logs from Postgres clusters to your AWS cloud provider at ",
                 detail::kAwsConsole, ". Please reference following page for more information. ",
                 detail::kMonitoringDocs>;
// Same four-part Join as the Azure message, with the GCP console address.
inline constexpr std::string_view MONITORING_URLS_GCP_MESSAGE =
    detail::Join<"Skyherd sends all metrics and logs from Postgres clusters to your GCP cloud provider at ",
                 detail::kGcpConsole, ". Please reference following page for more information. ",
                 detail::kMonitoringDocs>;
// Plain text with no directive.
inline constexpr std::string_view MONITORING_URLS_EMPTY_URL_MESSAGE = "Monitoring urls enabled but url is empty";
inline constexpr std::string_view MONITORING_URLS_ERR_UNSUPPORTED_PROVIDER = "Unsupported cloud service provider";
inline constexpr std::string_view MONITORING_URLS_ERR_UNKNOWN_FEATURE = "Unknown monitoring feature";
// Plain text with no directive.
inline constexpr std::string_view MONITORING_URLS_ERR_MISSING_FEATURE_FLAG = "Monitoring feature not enabled";

// Other texts.
inline constexpr std::string_view INVALID_SHELL_TYPE = "Unsupported shell type %q";

// Commented samples of the YAML configuration files read with --config-file, shown at the end of
// the help of cluster create, analytics create, faraway-replica create, vxdm create, vxdm update,
// vxdm restore and vxdm add-group. Built at compile time in config_samples.cpp.
extern const std::string_view CREATE_CLUSTER_CONFIG_SAMPLE;
// Sample for analytics create, declared like the cluster sample above.
extern const std::string_view CREATE_ANALYTICAL_CONFIG_SAMPLE;
extern const std::string_view CREATE_FA_REPLICA_CONFIG_SAMPLE;
// Sample for vxdm create.
extern const std::string_view CREATE_VXDM_CONFIG_SAMPLE;
// Sample for vxdm update.
extern const std::string_view UPDATE_VXDM_CONFIG_SAMPLE;
// Sample for vxdm restore.
extern const std::string_view RESTORE_VXDM_CONFIG_SAMPLE;
// Sample for vxdm add-group.
extern const std::string_view CHANGE_STATE_ADD_GROUP_VXDM_CONFIG_SAMPLE;

}  // namespace skyherd::messages
