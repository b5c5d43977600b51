/*
 * Table-driven tests of the validators: each case pairs an input with the exact expected error
 * text, or "" for acceptance, and check runs every case through one validator, reporting each
 * failing input. The cases probe the edges of each rule, such as length limits, leap days,
 * separator whitespace and trailing characters, and the last test feeds inputs tens of thousands
 * of characters long.
 */
#include "pkg/prompt/validators.hpp"

#include <gtest/gtest.h>

#include "platform/fmt/fmt.hpp"

namespace skyherd::prompt {
namespace {

struct Case {
  std::string input;
  std::string want;  // "" accepted, else the error text
};

void check(const Validator& v, const std::vector<Case>& cases) {
  // An accepted input must yield an error whose message() equals the empty string; PrintToString
  // shows the failing input quoted.
  for (const auto& c : cases) EXPECT_EQ(v(c.input).message(), c.want) << "input " << ::testing::PrintToString(c.input);
}

TEST(Validators, EmptyAndPassword) {
  // A single space is not empty, so only "" is refused.
  check(ValidateEmpty, {{"", "cannot be empty"}, {" ", ""}, {"x", ""}});
  const std::string tooShort = "Password must be 12 characters or more";
  // The limit counts bytes: 11 fail, 12 pass, and the last case is twelve bytes, so it passes
  // whatever characters they spell.
  check(ValidatePassword, {{"", tooShort},
                           {"12345678901", tooShort},
                           {"123456789012", ""},
                           {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", ""}});
}

TEST(Validators, RestoreTime) {
  auto bad = [](const std::string& in) {
    return "cannot parse \"" + in + "\", expected format is: 'yyyy-mm-ddTHH:MM:SS-0Z00'";
  };
  // Accepted are an optional fraction, a one-digit hour and a leap day; refused are a three-digit
  // or missing hour, a space for T, a missing or colon-split offset, a nonexistent date, month 13,
  // hour 24 and a trailing newline, shown escaped as \n.
  check(ValidateRestoreTime, {
                                 {"", ""},
                                 {"2024-05-01T10:00:00+0200", ""},
                                 {"2024-05-01T10:00:00.123456-0530", ""},
                                 {"2024-02-29T23:59:59+0000", ""},
                                 {"2024-05-01T7:00:00+0200", ""},
                                 {"2024-05-01T07:00:00+0200", ""},
                                 {"2024-05-01T123:00:00+0200", bad("2024-05-01T123:00:00+0200")},
                                 {"2024-05-01T:00:00+0200", bad("2024-05-01T:00:00+0200")},
                                 {"2024-05-01 10:00", bad("2024-05-01 10:00")},
                                 {"2024-05-01T10:00:00", bad("2024-05-01T10:00:00")},
                                 {"2024-05-01T10:00:00+02:00", bad("2024-05-01T10:00:00+02:00")},
                                 {"2023-02-29T10:00:00+0200", bad("2023-02-29T10:00:00+0200")},
                                 {"2024-13-01T10:00:00+0200", bad("2024-13-01T10:00:00+0200")},
                                 {"2024-05-01T24:00:00+0200", bad("2024-05-01T24:00:00+0200")},
                                 {"2024-05-01T10:00:00+0200\n", bad("2024-05-01T10:00:00+0200\\n")},
                             });
}

TEST(Validators, TwentyFourHourTime) {
  auto bad = [](const std::string& in) {
    return "cannot parse \"" + in + "\", expected format is: 'HH:MM' e.g. 22:00";
  };
  // Exactly two hour digits are required, so "9:00" fails though it is a valid time; the last case
  // is seven bytes, not five, and is refused too.
  check(Validate24HourTimeFormat, {{"00:00", ""},
                                   {"23:59", ""},
                                   {"19:30", ""},
                                   {"24:00", bad("24:00")},
                                   {"9:00", bad("9:00")},
                                   {"12:60", bad("12:60")},
                                   {"", bad("")},
                                   {"\xd9\xa1\xd9\xa2:00", bad("\xd9\xa1\xd9\xa2:00")}});  // Arabic-Indic digits
}

TEST(Validators, TagColorPair) {
  // Whitespace around the text is trimmed first, so "   " passes like "" and " blue=red " like
  // "blue=red".
  check(ValidateTagColorPair, {{"", ""},
                               {"   ", ""},
                               {"blue", ""},
                               {"blue=red", ""},
                               {" blue=red ", ""},
                               {"=red", "invalid input format: each tag must have at least a name"},
                               {"a=b=c", "invalid input format: each tag must have at most a name and a color"},
                               {"blue=", "invalid input format: color cannot be empty if provided"}});
}

TEST(Validators, CloudAccountIds) {
  const std::string aws = "error: input should be AWS account(s) separated by comma";
  // The "hsky:" prefix is stripped, a comma may be followed by whitespace, a trailing comma leaves
  // an empty id that fails, and empty input passes for Public networking.
  check(ValidateCSPSubscriptionIDs("hsky:aws", "Public"), {{"123456789012, 210987654321", ""},
                                                           {"123456789012,210987654321", ""},
                                                           {"12345", aws},
                                                           {"123456789012,", aws},
                                                           {"", ""}});
  // Private networking turns empty input into an error naming that type.
  check(ValidateCSPSubscriptionIDs("hsky:aws", "Private"), {{"", "required for \"Private\" networking type"}});
  check(ValidateCSPSubscriptionIDs("gcp", "Public"),
        {{"my-project-1", ""},
         {"my-project-1, other-proj", ""},
         {"1abcd", "error: input should be GCP project ID(s) separated by comma"}});
  check(ValidateCSPSubscriptionIDs("azure", "Public"),
        {{"0123abcd-0123-4567-89ab-0123456789AB", ""},
         {"0123abcd-0123-4567-89ab", "error: input should be Azure subscription(s) separated by comma"}});
  // An unknown provider accepts any non-empty text but still requires input for Private
  // networking.
  check(ValidateCSPSubscriptionIDs("hsky:other", "Private"),
        {{"anything, at all", ""}, {"", "required for \"Private\" networking type"}});
}

TEST(Validators, IdFormsAtTheirEdges) {
  const std::string gcp = "error: input should be GCP project ID(s) separated by comma";
  const std::string azure = "error: input should be Azure subscription(s) separated by comma";
  // "abcdef" and "a", 28 dashes, "z" are the shortest and longest valid ids at 6 and 30
  // characters; after a comma only leading space, tab, newline, return and form feed are skipped,
  // so \v fails, as does whitespace at the start, before a comma or inside an id.
  check(ValidateCSPSubscriptionIDs("gcp", "Public"), {{"abcdef", ""},
                                                      {"a" + std::string(28, '-') + "z", ""},
                                                      {"a" + std::string(29, '-') + "z", gcp},
                                                      {"abcde", gcp},
                                                      {"abcde-", gcp},
                                                      {"Abcdef", gcp},
                                                      {" abcdef", gcp},
                                                      {"abcdef,\t\n abcdef", ""},
                                                      {"abcdef,\vabcdef", gcp},
                                                      {"abcdef ,abcdef", gcp},
                                                      {"abc def", gcp}});
  // Azure ids are exactly 36 characters with dashes at fixed places; an extra character, a moved
  // dash and a non-hex 'g' each fail.
  check(ValidateCSPSubscriptionIDs("azure", "Public"), {{"0123abcd-0123-4567-89ab-0123456789ab", ""},
                                                        {"0123abcd-0123-4567-89ab-0123456789abc", azure},
                                                        {"0123abcd-0123-4567-89ab0-123456789ab", azure},
                                                        {"0123abcg-0123-4567-89ab-0123456789ab", azure}});
}

// Values far longer than any real one are matched in bounded stack and time.
TEST(Validators, LongValues) {
  const std::size_t n = 40000;
  // Repeats ", 123456789012" until the list reaches 40000 characters.
  std::string accounts = "123456789012";
  while (accounts.size() < n) accounts += ", 123456789012";
  const std::string aws = "error: input should be AWS account(s) separated by comma";
  // A trailing comma, commas alone and one 40000-digit run each fail the account form.
  check(ValidateCSPSubscriptionIDs("aws", "Public"),
        {{accounts, ""}, {accounts + ",", aws}, {std::string(n, ','), aws}, {std::string(n, '1'), aws}});
  // A 40000-digit fraction is still a valid restore time; without the offset the same text fails,
  // its message quoting it with fmt::Quote.
  const std::string fraction = "2024-05-01T10:00:00." + std::string(n, '5') + "+0200";
  const std::string noZone = "2024-05-01T10:00:00." + std::string(n, '5');
  check(ValidateRestoreTime,
        {{fraction, ""},
         {noZone, "cannot parse " + fmt::Quote(noZone) + ", expected format is: 'yyyy-mm-ddTHH:MM:SS-0Z00'"}});
  const std::string longTime(n, '1');
  check(Validate24HourTimeFormat,
        {{longTime, "cannot parse \"" + longTime + "\", expected format is: 'HH:MM' e.g. 22:00"}});
  // A long name and a long color still form one valid pair.
  check(ValidateTagColorPair, {{std::string(n, 'a') + "=" + std::string(n, 'b'), ""}});
}

}  // namespace
}  // namespace skyherd::prompt
