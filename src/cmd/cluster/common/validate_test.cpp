/*
 * Tests the cluster validators with table-driven cases. Text validators are checked by their exact
 * error message, where an empty expected message means the input passes, and a long-value table
 * shows that inputs tens of thousands of bytes long are handled. Flag validators run against a
 * RestoreState that registers the restore flags and holds a ClusterDetails whose options the
 * validators read and write. Each case sets flags through the flag set and often fills in the
 * options directly, because the volume and allow-list checks judge values already in the options.
 */
#include "cmd/cluster/common/validate.hpp"

#include <gtest/gtest.h>

namespace skyherd::cmd::cluster::common {
namespace {

struct TextCase {
  std::string input;
  std::string error;  // empty: passes
};

// Relies on a passing check giving an error whose message() is empty.
void expectAll(errors::Error (*check)(const std::string&), const std::vector<TextCase>& cases) {
  for (const auto& c : cases) EXPECT_EQ(check(c.input).message(), c.error) << "input: " << c.input;
}

const std::string kSizeMsg =
    "Invalid volume size format '%s'. volume size is an int in Gibibytes or Tebibytes, you may append unit suffix "
    "Ti,Gi(the default unit). e.g. '4Gi'";
// Fills the "%s" in kSizeMsg. The first 28 characters are the text up to and including the opening
// quote, and the next two characters are the "%s" being replaced.
std::string sizeErr(const std::string& s) { return kSizeMsg.substr(0, 28) + s + kSizeMsg.substr(30); }

TEST(ValidateVolumeSize, Forms) {
  expectAll(ValidateVolumeSize, {{"4Gi", ""},
                                 {"4", ""},
                                 {"2.5Ti", ""},
                                 {"1.5 Ti", ""},
                                 {".5Gi", ""},
                                 {"4GiGi", ""},
                                 {"4GB", sizeErr("4GB")},
                                 {"4 gi", sizeErr("4 gi")},
                                 {"Gi", sizeErr("Gi")},
                                 {"-1", sizeErr("-1")},
                                 {"", sizeErr("")}});
}

// Values far longer than any real one are matched in bounded stack and time.
TEST(TextValidators, LongValues) {
  // With n = 40000, gis holds 20000 copies of "Gi", 40000 bytes in all.
  const std::size_t n = 40000;
  std::string gis;
  for (std::size_t i = 0; i < n / 2; ++i) gis += "Gi";
  const std::string pgBad =
      "Invalid format \"key,value\" input received, expected: "
      "\"pgConfigProperty1=propertyValue1&pgConfigProperty2=propertyValue2\"";
  struct Case {
    errors::Error (*check)(const std::string&);
    std::string input;
    bool passes;
  } cases[] = {
      {ValidateVolumeSize, "1" + gis, true},
      {ValidateVolumeSize, "1" + gis + "G", false},
      {ValidateVolumeSize, std::string(n, '7') + "." + std::string(n, '5') + std::string(n, ' ') + "Ti", true},
      {ValidateVolumeSize, std::string(n, '.'), false},
      {ValidateVolumeSize, "4\vGi", false},  // white space is blank, tab, line end and form feed
      {ValidateVolumeSize, "4\t\n\r\f Gi", true},
      {ValidateBackupRetentionPeriod, std::string(n, '1') + "d", false},
      {ValidatePgConfig, std::string(n, 'a') + "=" + std::string(n, 'b'), true},
      {ValidatePgConfig, "a=" + std::string(n, '&') + std::string(n, '='), false},
      {ValidatePgConfig, std::string(n, '=') + "&" + std::string(n - 2, '&'), false},
      {ValidatePgConfig, "a=1&" + std::string(n, ' ') + "b=2", true},
      {ValidatePgConfig, "a=\n", false},  // "=" then a character other than a line end
      {ValidatePgConfig, "a=\r", true},
      {ValidatePgConfig, "-x=1", true},  // the name need only end in a word character
      {ValidateCIDR, std::string(n, '1') + "/8", false},
  };
  for (const auto& c : cases) {
    auto err = c.check(c.input);
    EXPECT_EQ(!err, c.passes) << c.input.substr(0, 40) << " (" << c.input.size() << " bytes)";
    // A failing size must repeat the whole input in its message; a failing setting list gives one
    // fixed text.
    if (c.check == ValidateVolumeSize && err) {
      EXPECT_EQ(err.message(), sizeErr(c.input));
    }
    if (c.check == ValidatePgConfig && err) {
      EXPECT_EQ(err.message(), pgBad);
    }
  }
}

std::string periodErr(const std::string& s) {
  return "Invalid backup retention period \"" + s +
         "\", the retention period must be between 1-180 days or 1-25 weeks or 1-6 months. Using strings like "
         "'7d' or '2w' or '3m' to specify days, weeks and months respectively.";
}

TEST(ValidateBackupRetentionPeriod, Forms) {
  std::vector<TextCase> cases;
  for (const char* ok : {"7d", "180D", "1d", "99d", "179d", "25w", "6M", "1m"}) cases.push_back({ok, ""});
  // "07d" fails on the leading zero and "30" lacks a unit. Spaces fail anywhere, because the
  // number part must be all digits and the unit must be the last character.
  for (const char* bad : {"0d", "181d", "07d", "26w", "7m", "m", "3 m", "30", " 7d", "7d "})
    cases.push_back({bad, periodErr(bad)});
  expectAll(ValidateBackupRetentionPeriod, cases);
}

TEST(ValidateVolume, TypeAllowsSizeAndIops) {
  struct Case {
    std::string type;
    std::optional<std::string> iops, size;
    std::string error;
  } cases[] = {
      {"PD-SSD", std::nullopt, "100Gi", ""},
      {"pd-ssd", "3000", std::nullopt,
       "operation not allowed, volume-iops ID cannot be set for \"pd-ssd\" volume type"},
      {"azurepremiumstorage", std::nullopt, "4Gi",
       "Invalid config, the volume type 'azurepremiumstorage' does not support custom volume properties"},
      {"azurepremiumstorage", std::nullopt, std::nullopt, ""},
      {"GP3", "3000", "4Gi", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ValidateVolume(c.type, c.iops, c.size).message(), c.error) << c.type;
}

TEST(ValidatePgConfig, Forms) {
  const std::string bad =
      "Invalid format \"key,value\" input received, expected: "
      "\"pgConfigProperty1=propertyValue1&pgConfigProperty2=propertyValue2\"";
  expectAll(
      ValidatePgConfig,
      {{"", ""}, {"a=1&b=2", ""}, {"work_mem=4MB", ""}, {"a=1&b", bad}, {"a=1=2", bad}, {"=x", bad}, {"a=1&", bad}});
}

TEST(ValidateCIDR, Forms) {
  const std::string format =
      "invalid format input received expected: \"192.168.1.1/16=Sample Description\" or \"192.168.1.1/16\"";
  expectAll(ValidateCIDR, {{"", ""},
                           {"10.0.0.0/8=office", ""},
                           {"192.168.1.1/16", ""},
                           {"2001:db8::/32", ""},
                           {"10.0.0.0/8=a=b", format},
                           {" 10.0.0.0/8", "Invalid CIDR Block:  10.0.0.0/8"},
                           {"10.0.0.0/33", "Invalid CIDR Block: 10.0.0.0/33"},
                           {"10.0.0.0", "Invalid CIDR Block: 10.0.0.0"},
                           {"10.0.0.0/-1", "Invalid CIDR Block: 10.0.0.0/-1"},
                           {"::1/129", "Invalid CIDR Block: ::1/129"}});
}

// A restore-like command: flags registered as restore registers them, the record seeded.
struct RestoreState {
  // Registers each flag the validators read, so that Changed and GetString find it; ha-replicas
  // defaults to 2.
  RestoreState() {
    flags.StringVar(nullptr, "cluster-architecture", "A", "", "");
    flags.IntVar(nullptr, "ha-replicas", "", 2, "");
    flags.StringVar(nullptr, "password", "W", "", "");
    flags.StringVar(nullptr, "volume-type", "", "", "");
    flags.StringVar(nullptr, "volume-properties", "", "", "");
    flags.StringVar(nullptr, "volume-size", "", "", "");
    flags.IntVar(nullptr, "volume-iops", "", 0, "");
    flags.StringVar(nullptr, "cidr-blocks", "", "", "");
    flags.StringVar(nullptr, "backup-retention-period", "", "", "");
    flags.StringVar(nullptr, "restore-point", "R", "", "");
    flags.StringVar(nullptr, "networking", "", "", "");
  }
  // Fails the test at once when Set reports an error.
  void set(const std::string& name, const std::string& value) { ASSERT_FALSE(flags.Set(name, value)); }
  ClusterOptions& opts() { return serv.GetClusterOptions(); }
  cli::FlagSet flags;
  ClusterDetails serv;
};

// Each TEST_F gets its own fresh flags and options.
class FlagValidators : public ::testing::Test, public RestoreState {};

TEST_F(FlagValidators, ArchitectureRules) {
  struct Case {
    std::string source, requested;
    std::string error, arch;
    double nodes;
  } cases[] = {
      {"single", "single", "", "", 0},
      {"single", "ha", "", "ha", 3},
      {"ha", "single", "", "single", 1},
      {"ha", "ha", "", "ha", 3},
      {"single", "HA",
       "Invalid value for cluster architecture \"HA\" is not supported, you can only restore to a "
       "cluster with identical architecture as the source cluster, or restore from a 'single' "
       "cluster to 'ha' cluster, or from 'ha' to 'single'",
       "", 0},
      {"vxdm", "ha",
       "Invalid value for cluster architecture, note restoring a vxdm cluster on skyherd cluster "
       "restore command is not supported please use skyherd vxdm restore command",
       "", 0},
      {"vxdm", "vxdm", "", "", 0},
  };
  for (const auto& c : cases) {
    // A fresh state for each case, so options stored by one case cannot leak into the next.
    RestoreState f;
    ASSERT_FALSE(f.flags.Set("cluster-architecture", c.requested));
    EXPECT_EQ(ValidateCluster(f.serv, c.source, false, f.flags, 3).message(), c.error) << c.source << c.requested;
    EXPECT_EQ(f.opts().ClusterArchitecture, c.arch) << c.source << c.requested;
    EXPECT_EQ(f.opts().ClusterNodes, c.nodes) << c.source << c.requested;
  }
}

TEST_F(FlagValidators, HaToHaFollowsReplicaFlag) {
  set("cluster-architecture", "ha");
  set("ha-replicas", "1");
  // With ha-replicas at 1 the node count becomes 2 rather than the 3 seen with the default, so ha
  // to ha follows the flag.
  ASSERT_FALSE(ValidateCluster(serv, "ha", false, flags, 3));
  EXPECT_EQ(opts().ClusterNodes, 2);
}

TEST_F(FlagValidators, Password) {
  set("password", "12345678901");
  // Eleven characters fail; twelve pass and are stored.
  EXPECT_EQ(ValidateCluster(serv, "single", false, flags, 1).message(), "Password must be 12 characters or more");
  set("password", "123456789012");
  ASSERT_FALSE(ValidateCluster(serv, "single", false, flags, 1));
  EXPECT_EQ(opts().Password, "123456789012");
}

TEST_F(FlagValidators, VolumeProperties) {
  set("volume-type", "pd-ssd");
  set("volume-size", "100Gi");
  // The options are filled in by hand because the volume checks judge the type and size held
  // there, not the flag values.
  opts().VolumeType = "pd-ssd";
  opts().VolumePropertySize = "100Gi";
  ASSERT_FALSE(ValidateCluster(serv, "single", false, flags, 1));
  EXPECT_EQ(opts().VolumeProperties, "pd-ssd");

  set("volume-iops", "3000");
  // pd-ssd allows a size but not IOPS, so the newly set IOPS flag fails.
  EXPECT_EQ(ValidateCluster(serv, "single", false, flags, 1).message(),
            "operation not allowed, volume-iops ID cannot be set for \"pd-ssd\" volume type");

  opts().VolumePropertySize = "100GB";
  opts().VolumeType = "gp3";
  // gp3 gets past the IOPS and size checks and reaches the format check of the stored "100GB".
  EXPECT_EQ(ValidateCluster(serv, "single", false, flags, 1).message(), sizeErr("100GB"));
}

TEST_F(FlagValidators, PresetVolumeTypeClearsProperties) {
  set("volume-type", "azurepremiumstorage");
  opts().VolumeType = "azurepremiumstorage";
  opts().VolumeProperties = "P1";
  opts().VolumePropertySize = "4Gi";
  opts().VolumePropertyIOPS = "100";
  // A type without configurable properties drops the stored size and IOPS but keeps
  // VolumeProperties.
  ASSERT_FALSE(ValidateCluster(serv, "single", false, flags, 1));
  EXPECT_FALSE(opts().VolumePropertySize);
  EXPECT_FALSE(opts().VolumePropertyIOPS);
  EXPECT_EQ(opts().VolumeProperties, "P1");
  set("volume-size", "4Gi");
  // Once the volume-size flag is also given, the same type fails.
  EXPECT_EQ(ValidateCluster(serv, "single", false, flags, 1).message(),
            "Invalid config, the volume type 'azurepremiumstorage' does not support custom volume properties");
}

TEST_F(FlagValidators, VolumePropertiesFlagRefusedForConfigurableType) {
  set("volume-type", "gp3");
  set("volume-properties", "P1");
  opts().VolumeType = "gp3";
  // For a configurable type VolumeProperties is the type itself, so the volume-properties flag is
  // refused.
  EXPECT_EQ(ValidateCluster(serv, "single", false, flags, 1).message(),
            "operation not allowed, volume-properties ID cannot be set for \"gp3\" volume type");
}

TEST_F(FlagValidators, AllowList) {
  set("cidr-blocks", "10.0.0.0/8");
  // Entries are read from AllowIpRangeMap, not from the flag text.
  opts().AllowIpRangeMap.Data = PairList{{"10.0.0.0/8", ""}};
  // Private networking refuses any allow-list.
  EXPECT_EQ(ValidateCluster(serv, "single", true, flags, 1).message(),
            "Invalid config, IP Allowlists is only applicable to public networking");
  ASSERT_FALSE(ValidateCluster(serv, "single", false, flags, 1));
  opts().AllowIpRangeMap.Data->push_back({"10.0.0.0/40", "x"});
  // Only the block of the new pair is checked; its "x" description is ignored.
  EXPECT_EQ(ValidateCluster(serv, "single", false, flags, 1).message(), "Invalid CIDR Block: 10.0.0.0/40");
}

TEST_F(FlagValidators, RetentionIsStoredLowerCase) {
  // With the flag unset, nothing is checked or stored.
  ASSERT_FALSE(ValidateRestoreBackupRetentionPeriod(serv, flags));
  EXPECT_EQ(opts().BackupRetentionPeriod, "");
  set("backup-retention-period", "4W");
  ASSERT_FALSE(ValidateRestoreBackupRetentionPeriod(serv, flags));
  EXPECT_EQ(opts().BackupRetentionPeriod, "4w");
  set("backup-retention-period", "40W");
  // The error repeats the lower-cased value.
  EXPECT_EQ(ValidateRestoreBackupRetentionPeriod(serv, flags).message(), periodErr("40w"));
}

TEST_F(FlagValidators, RestoreTime) {
  ASSERT_FALSE(ValidateRestoreTime(serv, flags));
  // An unset flag leaves the optional empty. An explicit empty string, below, passes and is
  // stored.
  EXPECT_FALSE(opts().SelectedRestorePointInTime);
  set("restore-point", "");
  ASSERT_FALSE(ValidateRestoreTime(serv, flags));
  EXPECT_EQ(opts().SelectedRestorePointInTime, "");
  set("restore-point", "2024-01-02T03:04:05");
  // A time without an offset fails, and the parser's message is wrapped in the restore-point
  // message.
  EXPECT_EQ(ValidateRestoreTime(serv, flags).message(),
            "cannot parse \"2024-01-02T03:04:05\", expected format is: 'yyyy-mm-ddTHH:MM:SS-0Z00', Expected "
            "Format: YYYY-MM-DDTHH:MM:SS+ZZZZ");
  set("restore-point", "2024-01-02T03:04:05.5+0100");
  // Fractional seconds with an offset pass and are stored as given.
  ASSERT_FALSE(ValidateRestoreTime(serv, flags));
  EXPECT_EQ(opts().SelectedRestorePointInTime, "2024-01-02T03:04:05.5+0100");
}

TEST_F(FlagValidators, Networking) {
  ASSERT_FALSE(ValidateNetworking(flags));
  set("networking", "Public");
  // "Public" passes even though it is capitalised, while "internal" fails.
  ASSERT_FALSE(ValidateNetworking(flags));
  set("networking", "internal");
  EXPECT_EQ(ValidateNetworking(flags).message(),
            "Invalid value for network setting \"internal\", please choose from \"private\" or \"public\"");
}

}  // namespace
}  // namespace skyherd::cmd::cluster::common
