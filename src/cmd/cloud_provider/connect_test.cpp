/*
 * Tests two things: how a passport file becomes the body of the register request, and the connect
 * command run end to end against a fake service. PassportBody keeps only the keys the provider
 * needs and renames them, and the table checks each body or the exact refusal text. The ConnectCmd
 * fixture answers the projects listing and the Beta registration, and writes a valid AWS passport
 * into the working folder. Each test feeds answers, runs the command, then inspects the printed
 * screen and the register requests the transport recorded.
 */
#include "platform/json/writer.hpp"
#include "support/onboarding_fixture.hpp"

namespace skyherd::cmd::cloud_provider {
namespace {

// The encode error must be empty, so the expected bodies in the table are compact JSON with no
// trailing newline, unlike the request body checked in RegistersTheAccountOfThePassport.
std::string bodyText(const value::Value& body) {
  std::string text;
  EXPECT_FALSE(apiv3::Encode(body, json::WriterOptions{}, text));
  return text;
}

// The extra AWS keys ("policyArn", "other") are dropped. An empty externalID still passes, because
// AWS checks only presence and type. Azure refuses an empty client_secret and lists every failing
// field, each ending in a newline. The GCP key's escaped \n becomes real newlines and is escaped
// again in the body.
TEST(Passport, BodiesAndRefusals) {
  struct Case {
    std::string provider, passport, body, error;
  } cases[] = {
      {"aws", R"({"externalID": "ext", "roleArn": "arn:aws:iam::1:role/r", "policyArn": "p", "other": 1})",
       R"({"externalId":"ext","roleArn":"arn:aws:iam::1:role/r"})", ""},
      {"aws", R"({"externalID": "", "roleArn": "arn"})", R"({"externalId":"","roleArn":"arn"})", ""},
      {"aws", R"({"roleArn": "arn"})", "", "passport file misses required key(s) [externalID]"},
      {"aws", R"({})", "", "passport file misses required key(s) [externalID roleArn]"},
      {"aws", R"({"externalID": 7, "roleArn": "arn"})", "", R"(the passport key "externalID" must hold a text)"},
      {"aws", R"({"externalID": "e", "roleArn": null})", "", R"(the passport key "roleArn" must hold a text)"},
      {"aws", R"(["externalID"])", "", "the passport file does not hold a JSON object"},
      {"azure", R"({"client_id": "c", "client_secret": "s", "subscription_id": "sub", "tenant_id": "t"})",
       R"({"clientId":"c","clientSecret":"s","subscriptionId":"sub","tenantId":"t"})", ""},
      {"azure", R"({"client_id": "c", "client_secret": "", "subscription_id": "sub"})", "",
       "validation error: field validation for 'client_secret' is failed, this field is required\n"
       "field validation for 'tenant_id' is failed, this field is required\n"},
      {"gcp",
       R"({"gcpProject": "g", "serviceAccountName": "sa", "roleName": "r", "serviceAccountKey": ")" +
           std::string("-----BEGIN KEY-----\\nline one\\nline two\\n-----END KEY-----\\n") + R"("})",
       R"({"credentials":"-----BEGIN KEY-----\nline one\nline two\n-----END KEY-----\n","gcpProjectId":"g","role":"r","serviceAccount":"sa"})",
       ""},
  };
  // The message must match exactly, empty when the passport is accepted; the body is compared only
  // then.
  for (const auto& c : cases) {
    value::Value body;
    auto err = PassportBody(c.provider, c.passport, body);
    EXPECT_EQ(err.message(), c.error) << c.passport;
    if (!err) {
      EXPECT_EQ(bodyText(body), c.body);
    }
  }
  // Refusals whose text is not pinned: a GCP passport with a number and missing keys, and Azure
  // input that is not JSON.
  value::Value body;
  EXPECT_TRUE(PassportBody("gcp", R"({"gcpProject": 1})", body));
  EXPECT_TRUE(PassportBody("azure", "{not json", body));
}

class ConnectCmd : public testing::OnboardingTest {
 protected:
  // Both routes are marked optional, since several tests end before any request is sent; only
  // project prj_2 (Beta) has a register answer.
  void SetUp() override {
    OnboardingTest::SetUp();
    on("GET", "/projects", R"({"data": [{"projectId": "prj_1", "projectName": "Alpha", "cloudProviders": []},
                                     {"projectId": "prj_2", "projectName": "Beta", "cloudProviders": []}]})")
        .optional();
    on("POST", "/projects/prj_2/cloud-providers/aws/register", R"({"status": "ok"})").optional();
    core::testing::writeFile(dir + "/skhd-passport.json",
                             R"({"externalID": "ext-1", "roleArn": "arn:aws:iam::1:role/r"})");
  }
  // Filters by URL suffix so the projects lookup is not counted as a registration.
  std::vector<http::Request> registrations() const {
    std::vector<http::Request> out;
    for (const auto& r : transport->requests())
      if (r.url.ends_with("/register")) out.push_back(r);
    return out;
  }
};

// Answering "y" sends exactly one POST whose body matches the passport's AWS keys plus a newline.
// Its deadline lies more than 200 and at most 240 seconds ahead, the elapsed test time having been
// taken off.
TEST_F(ConnectCmd, RegistersTheAccountOfThePassport) {
  props["confirm_mode"] = "on";
  feed("y\n");
  ASSERT_FALSE(run({"connect", "-p", "aws", "--project", "Beta", "--passport", "skhd-passport.json"}));
  auto sent = registrations();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "POST");
  EXPECT_EQ(*sent[0].body, R"({"externalId":"ext-1","roleArn":"arn:aws:iam::1:role/r"})"
                           "\n");
  ASSERT_TRUE(sent[0].deadline);
  auto left = *sent[0].deadline - http::Clock::now();
  EXPECT_GT(left, std::chrono::seconds(200));
  EXPECT_LE(left, std::chrono::seconds(240));
  EXPECT_EQ(out.str(), "Confirm to connect to aws? [y/N]: Connected to the cloud provider aws\n");
}

// Both "n" and a bare Enter (the N default) decline. newTree and the cleared output make each run
// start fresh, so the screen holds only the question.
TEST_F(ConnectCmd, DeclinedSendsAndPrintsNothing) {
  props["confirm_mode"] = "on";
  for (std::string answer : {"n\n", "\n"}) {
    newTree();
    out.str("");
    feed(answer);
    ASSERT_FALSE(run({"connect", "-p", "aws", "--project", "Alpha", "--passport", "skhd-passport.json"}));
    EXPECT_EQ(out.str(), "Confirm to connect to aws? [y/N]: ");
  }
  EXPECT_TRUE(registrations().empty());
}

// The project name is matched case-sensitively ("alpha" misses "Alpha"). The provider is checked
// before the passport file is read ("missing.json" is never reached). A broken passport is refused
// even with --yes. A stray positional word is refused too.
TEST_F(ConnectCmd, RefusalsComeBeforeTheQuestion) {
  props["confirm_mode"] = "on";
  core::testing::writeFile(dir + "/broken.json", R"({"roleArn": "arn"})");
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"-p", "aws"},
       "required flag(s) \"project\", \"passport\" not set\nif you want to use \"connect\" interactively, please run "
       "\"skyherd config set interactive_mode on\""},
      {{"-p", "aws", "--project", "alpha", "--passport", "x"}, R"(not found the project "alpha")"},
      {{"-p", "aws", "--project", "", "--passport", "x"}, "project is required"},
      {{"-p", "hsky:aws", "--project", "Alpha", "--passport", "missing.json"},
       R"(the cloud provider "hsky:aws" not in available list [aws azure gcp])"},
      {{"-p", "aws", "--project", "Alpha", "--passport", "broken.json", "--yes"},
       "passport file misses required key(s) [externalID]"},
      {{"-p", "aws", "--project", "Alpha", "--passport", "extra", "word"},
       "unknown command \"word\" for \"skyherd cloud-provider connect\""},
  };
  for (const auto& c : cases) {
    newTree();
    std::vector<std::string> args = {"connect"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(run(args).message(), c.error);
  }
  // A missing passport file with valid flags also fails. Across all these runs nothing is printed,
  // not even the question, and nothing is registered.
  EXPECT_TRUE(run({"connect", "-p", "aws", "--project", "Alpha", "--passport", "missing.json"}));
  EXPECT_EQ(out.str(), "");
  EXPECT_TRUE(registrations().empty());
}

// The provider and project come from flags, so only the passport is asked; its default path in the
// working folder is shown and an empty answer takes it.
TEST_F(ConnectCmd, AsksOnlyForWhatIsMissing) {
  setInteractive(true);
  feed("\n");  // the default passport: skhd-passport.json in the working directory
  ASSERT_FALSE(run({"connect", "--provider", "aws", "--project", "Beta"}));
  std::string screen = out.str();
  EXPECT_EQ(screen.find("Cloud service provider"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Passport file"), std::string::npos) << screen;
  EXPECT_NE(screen.find(dir + "/skhd-passport.json"), std::string::npos) << screen;
  EXPECT_EQ(registrations().size(), 1u);
}

// A 403 from the register call comes back as a GenericSwaggerError, with nothing printed because
// confirm mode is left unset here.
TEST_F(ConnectCmd, AServiceErrorIsReturned) {
  on("POST", "/projects/prj_2/cloud-providers/aws/register", R"({"error": {"message": "denied", "status": 403}})", 403);
  auto err = run({"connect", "-p", "aws", "--project", "Beta", "--passport", "skhd-passport.json"});
  ASSERT_TRUE(err);
  EXPECT_TRUE(err.as<apiv3::GenericSwaggerError>());
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace skyherd::cmd::cloud_provider
