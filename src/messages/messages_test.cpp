/*
 * Pins the exact wording and layout of the message constants and YAML config samples, comparing
 * each one against literal text or structural rules. Single texts are checked through a table of
 * name, value and expected text, and the question prompts are checked as a group. The config
 * samples are cut into lines by SplitLines and each line is classified as keyed or header.
 * Per-sample counts in SampleCase fix how many lines of each kind exist and how many lack the
 * padded comment column.
 */
#include "messages/messages.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace skyherd::messages {
namespace {

// The name is streamed with each failure, since a mismatch of two string_views alone does not say
// which constant broke.
struct TextCase {
  const char* name;
  std::string_view text;
  std::string_view expected;
};

// A sample of texts whose exact form is easy to get wrong: names with typos, trailing and
// doubled blanks, line breaks, and texts built from a template.
TEST(Messages, TextsReadExactly) {
  const TextCase cases[] = {
      {"ABORT_CREATE_CLUSER", ABORT_CREATE_CLUSER, "Create Cluster operation is canceled"},
      {"ABORT_PROMOTE_CLUSER", ABORT_PROMOTE_CLUSER, "Promote faraway replica to cluster operation is canceled"},
      {"PROMPT_VOLUME_SiZE", PROMPT_VOLUME_SiZE, "Volume size (range: %s - %s)"},
      {"RESTORE_CLUSTER_PROMPT_INTSANCE", RESTORE_CLUSTER_PROMPT_INTSANCE, "Instance type"},
      {"SETUP_CSP_PROMPT_NETWOKRING", SETUP_CSP_PROMPT_NETWOKRING, "Networking"},
      {"CONFIRM_CREATE_CLUSTER", CONFIRM_CREATE_CLUSTER, "Are you sure you want to Create Cluster "},
      {"CONFIRM_DELETE_CLUSTER", CONFIRM_DELETE_CLUSTER, "Are you sure you want to delete the above cluster ? "},
      {"CONFIRM_DELETE_CRED", CONFIRM_DELETE_CRED, "Are you sure you want to Delete Credential "},
      {"STARTED_SET_MAINT_WIN", STARTED_SET_MAINT_WIN, "Configure custom maintenance window operation succeeded"},
      {"STARTED_DELETE_DATA_GROUP", STARTED_DELETE_DATA_GROUP, "Delete data-group operation has started"},
      {"FAILED_TO_BUILD_PAYLOAD", FAILED_TO_BUILD_PAYLOAD,
       "Failed to build payload for faraway replica operation failed"},
      {"SUCCESS_CREATE_CRED", SUCCESS_CREATE_CRED, "Credential %q is created operation succeeded"},
      {"SUCCESS_IMPORT_ACCESS_APIKEY", SUCCESS_IMPORT_ACCESS_APIKEY, "Access key %q is imported, operation succeeded"},
      {"NOT_FOUND_CREDENTIAL", NOT_FOUND_CREDENTIAL,
       "Credential %q is not found for specified input, please verify if the input parameters "
       "are correct"},
      {"INVALID_NETWORK_TYPE", INVALID_NETWORK_TYPE,
       "Invalid value for network setting %q, please choose from \"private\" or \"public\""},
      {"INVALID_PGBOUNCER_UPDATE", INVALID_PGBOUNCER_UPDATE,
       "Invalid value for PgBouncer config, note: PgBouncer should be enabled to configure "
       "PgBouncer settings"},
      {"INVALID_REPLICA_ARCH", INVALID_REPLICA_ARCH,
       "Updating replicas is only supported if cluster architecture Id is 'ha' "},
      {"SETUP_CSP_ERR_TOOLS", SETUP_CSP_ERR_TOOLS,
       "This command requires  %s CLI and Jq json parser available in your current working "
       "environment."},
      {"INVALID_PITR_FORMAT", INVALID_PITR_FORMAT, "%w, Expected Format: YYYY-MM-DDTHH:MM:SS+ZZZZ"},
      {"ERROR_REFRESH_TOKEN_EXPIRED", ERROR_REFRESH_TOKEN_EXPIRED,
       "Your token %q has expired, please refresh it by command 'skyherd credential reset %[1]s' "
       "or create new token."},
      {"SUCCESS_SWITCH_CONTEXT", SUCCESS_SWITCH_CONTEXT, "Switched the context credential to %q.\n"},
      {"SETUP_CSP_OUTPUT_2", SETUP_CSP_OUTPUT_2,
       "\nThe \"%[1]s\" script has been downloaded to %[2]s.\nPlease follow two steps to complete "
       "your account setup:\n1. chmod u+x \"%[1]s\"\n2. ./%[1]s %[3]s\n"},
      {"PROMPT_SUPERUSER_ACCESS", PROMPT_SUPERUSER_ACCESS, "Enable superuser access to the \"nrvl_admin\" role"},
      {"INVALID_SHELL_TYPE", INVALID_SHELL_TYPE, "Unsupported shell type %q"},
  };
  // EXPECT_EQ keeps going after a mismatch, so every wrong text in the table is reported in one
  // run.
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected) << c.name;
}

TEST(Messages, ConfirmationsEndWithOneBlank) {
  for (std::string_view q :
       {CONFIRM_CREATE_CLUSTER, CONFIRM_UPDATE_CLUSTER, CONFIRM_RESTORE_CLUSTER, CONFIRM_DELETE_CLUSTER,
        CONFIRM_PAUSE_CLUSTER, CONFIRM_RESUME_CLUSTER, CONFIRM_PROMOTE_CLUSTER, CONFIRM_FA_REPLICA,
        CONFIRM_SET_MAINT_WIN, CONFIRM_STATE_CHANGE_ADD_GROUP, CONFIRM_DELETE_CRED}) {
    EXPECT_TRUE(q.starts_with("Are you sure you want to ")) << q;
    // Exactly one trailing blank is required: "...the above cluster ? " passes, while a text
    // ending in two blanks or none fails.
    EXPECT_TRUE(q.ends_with(" ") && !q.ends_with("  ")) << q;
  }
}

TEST(Messages, TextsThatEndInAnAddress) {
  EXPECT_TRUE(ERROR_NO_CRED.starts_with(
      "No credential found, please use \"skyherd credential create\" to create a credential.\n. "
      "If the error persists, please contact skyherd support at "));
  // 11 is the length of "support at ", so the sum is the index just past that phrase; a larger
  // size means at least one character follows it.
  EXPECT_GT(ERROR_NO_CRED.size(), ERROR_NO_CRED.find("support at ") + 11);
  // Equality against a std::string built at run time, so the tip must be exactly the fixed lead-in
  // followed by the link constant.
  EXPECT_EQ(VXDM_CLI_DOCS_TIP,
            "To take advantage of all the features distributed high availability powered by NRVL "
            "Vexorium offers, check out the VXDM CLI documentation at: \n " +
                std::string(VXDM_CLI_DOCS_LINK));
  EXPECT_TRUE(INFO_CREATE_CLUSTER_WITH_TDE_KEY_AWS.starts_with(
      "\nPlease update your KMS key policy to grant this cluster encrypt and decrypt permissions "
      "on your key.\n"));
  // Only requires that a link starts on the line after "information."; the rest of the text is not
  // pinned.
  EXPECT_TRUE(INFO_CREATE_CLUSTER_WITH_TDE_KEY_AZURE.find("information.\nhttps://") != std::string_view::npos);
  EXPECT_TRUE(MONITORING_URLS_GCP_MESSAGE.starts_with(
      "Skyherd sends all metrics and logs from Postgres clusters to your GCP cloud provider at "
      "https://console.cloud.google.com/. Please reference following page for more "
      "information. https://"));
}

// Splits on '\n' only, so a leading newline gives an empty first element while a final newline
// adds no empty last one: "\n---\nab\n" gives "", "---" and "ab". Empty text gives no lines.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    // When no newline remains, end equals the size and start passes it, which ends the loop.
    start = end + 1;
  }
  return lines;
}

// keyedLines counts lines opened by a blank and a backspace, headerLines counts lines opened by "
// # ", and closing is the tail stripped before splitting.
struct SampleCase {
  const char* name;
  std::string_view text;
  std::size_t keyedLines;
  std::size_t wideLines;  // YAML text of 70 characters or more: the comment follows directly
  std::size_t headerLines;
  // The default tail; the analytics sample ends with an extra blank line before "---" and
  // overrides it.
  std::string_view closing = "\n ---\n";
};

// Every line after the opening part sits after the joining blank; keyed lines carry a
// backspace and, unless the YAML text is 70 characters or longer, their comment in column 71.
TEST(ConfigSamples, LineLayout) {
  const SampleCase cases[] = {
      {"CREATE_CLUSTER_CONFIG_SAMPLE", CREATE_CLUSTER_CONFIG_SAMPLE, 51, 3, 0},
      {"CREATE_ANALYTICAL_CONFIG_SAMPLE", CREATE_ANALYTICAL_CONFIG_SAMPLE, 26, 0, 0, "\n \n---\n"},
      {"CREATE_FA_REPLICA_CONFIG_SAMPLE", CREATE_FA_REPLICA_CONFIG_SAMPLE, 28, 0, 0},
      {"CREATE_VXDM_CONFIG_SAMPLE", CREATE_VXDM_CONFIG_SAMPLE, 64, 2, 0},
      {"UPDATE_VXDM_CONFIG_SAMPLE", UPDATE_VXDM_CONFIG_SAMPLE, 41, 2, 2},
      {"RESTORE_VXDM_CONFIG_SAMPLE", RESTORE_VXDM_CONFIG_SAMPLE, 30, 0, 2},
      {"CHANGE_STATE_ADD_GROUP_VXDM_CONFIG_SAMPLE", CHANGE_STATE_ADD_GROUP_VXDM_CONFIG_SAMPLE, 35, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The opening "\n---\n" is 5 characters, which is why the body below starts at offset 5.
    ASSERT_TRUE(c.text.starts_with("\n---\n"));
    ASSERT_TRUE(c.text.ends_with(c.closing));
    // The + 1 keeps the closing's first '\n' as the end of the last body line. For "\n---\n \ba\n
    // ---\n" (size 14, default closing 6), the length is 14 - 5 - 6 + 1 = 4, giving " \ba\n" and
    // the single line " \ba".
    std::vector<std::string> lines = SplitLines(c.text.substr(5, c.text.size() - 5 - c.closing.size() + 1));
    std::size_t keyed = 0, padded = 0, headers = 0;
    for (const std::string& line : lines) {
      if (line.starts_with(" \b")) {
        ++keyed;
        std::string_view content = std::string_view(line).substr(2);
        // A padded line has its YAML text filled out to 70 characters, a blank at index 69, and
        // '#' at index 70, which is column 71 counting from one.
        if (content.size() > 70 && content[69] == ' ' && content[70] == '#') ++padded;
      } else if (line.starts_with(" # ")) {
        ++headers;
      } else {
        // Any other line fails the sample, empty lines included, so no unmarked line can slip in.
        ADD_FAILURE() << "unexpected line: " << line;
      }
    }
    EXPECT_EQ(keyed, c.keyedLines);
    // Keyed lines not in the padded form are counted as wide, so lines without a comment land in
    // this count too.
    EXPECT_EQ(keyed - padded, c.wideLines);
    EXPECT_EQ(headers, c.headerLines);
  }
}

TEST(ConfigSamples, AnalyticsBeginningAndEnd) {
  // "provider: azure" is 15 characters, and 15 + 55 = 70 puts '#' at index 70 after the two marker
  // characters.
  const std::string first = std::string("\n---\n \bprovider: azure") + std::string(55, ' ') +
                            "# <string:  cloud provider id, valid values - Deployment: Your Cloud "
                            "Account [\"azure\", \"aws\", \"gcp\"], Deployment: Skyherd "
                            "[\"hsky:azure\", \"hsky:aws\", \"hsky:gcp\"]>\n";
  EXPECT_TRUE(CREATE_ANALYTICAL_CONFIG_SAMPLE.starts_with(first));
  // The colour line's text is 20 characters (4 blanks, "color:", a blank and the quoted value),
  // hence 70 - 20 blanks of padding.
  EXPECT_TRUE(CREATE_ANALYTICAL_CONFIG_SAMPLE.ends_with("    color: \"#0b6ff4\"" + std::string(70 - 20, ' ') +
                                                        "# <string: color for \"tag2\">\n \n---\n"));
  // "  log_stats: true" is 17 characters, hence 70 - 17 blanks before the comment.
  EXPECT_TRUE(CREATE_CLUSTER_CONFIG_SAMPLE.ends_with(
      " \b  log_stats: true" + std::string(70 - 17, ' ') +
      "# <bool: set the database \"log_stats\" property to \"true\"\">\n ---\n"));
}

TEST(ConfigSamples, WideTextsAndHeaders) {
  // A YAML text of 70 characters or more is followed by its comment directly.
  // Line n of the sample is element n + 1: the opening part gives an empty line and "---".
  std::vector<std::string> lines = SplitLines(CREATE_CLUSTER_CONFIG_SAMPLE);
  // at() throws if the sample has fewer lines, so a shortened sample fails the test instead of
  // reading past the vector.
  const std::string& iam = lines.at(1 + 17);
  EXPECT_TRUE(iam.starts_with(" \b# refer following link for steps to setup IAM:  https://"));
  // Longer than the two marker characters plus 70 columns, which makes this a wide line.
  EXPECT_GT(iam.size(), 2u + 70u);
  EXPECT_TRUE(iam.ends_with(" ") && !iam.ends_with("  ")) << iam;
  // 25 is the length of " \biamAuthentication: true": two marker characters, "iamAuthentication:",
  // a blank and "true".
  EXPECT_EQ(lines.at(1 + 18).substr(0, 25), " \biamAuthentication: true");
  const std::string& account = lines.at(1 + 8);
  // The comment is joined straight onto the text with no blank between, as a wide line requires.
  EXPECT_TRUE(account.starts_with(" \b  - ") && account.ends_with("m# <string>")) << account;
  EXPECT_TRUE(UPDATE_VXDM_CONFIG_SAMPLE.starts_with(
      "\n---\n # clusterId and groupId are mandatory fields. All other fields are optional\n # "
      "removing/unspecified optional fields means no change is intended for them\n \bclusterId: "
      "p-*****"));
  EXPECT_NE(
      RESTORE_VXDM_CONFIG_SAMPLE.find("\n # removing optional fields will use the corresponding source group field "
                                      "instead\n \bclusterName: skyherd_cluster "),
      std::string_view::npos);
}

// Each sample keeps its own spelling and case for these keys and values, so a change to one sample
// is not copied silently to another.
TEST(ConfigSamples, KeySpellingsDifferBySample) {
  EXPECT_NE(CREATE_CLUSTER_CONFIG_SAMPLE.find("\bcspSubscriptionIDs: "), std::string_view::npos);
  EXPECT_NE(CREATE_VXDM_CONFIG_SAMPLE.find("\b#    cspSubscriptionIds: "), std::string_view::npos);
  EXPECT_NE(CREATE_FA_REPLICA_CONFIG_SAMPLE.find("volumePropertySize: \"32Gi\" "), std::string_view::npos);
  EXPECT_EQ(CREATE_VXDM_CONFIG_SAMPLE.find("\"32Gi\""), std::string_view::npos);
  EXPECT_NE(CREATE_ANALYTICAL_CONFIG_SAMPLE.find("maintenanceStartDay: Monday "), std::string_view::npos);
  EXPECT_NE(CREATE_FA_REPLICA_CONFIG_SAMPLE.find("maintenanceStartDay: monday "), std::string_view::npos);
  // The text after the markers is 33 characters (6 blanks, the key, a blank and "17:00"), so 37
  // blanks bring '#' to column 71.
  EXPECT_NE(CREATE_VXDM_CONFIG_SAMPLE.find("\n \b      maintenanceStartTime: 17:00" + std::string(70 - 33, ' ') +
                                           "# <string:"),
            std::string_view::npos);
}

}  // namespace
}  // namespace skyherd::messages
