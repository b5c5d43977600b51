#include "pkg/oauth/flow.hpp"

#include <gtest/gtest.h>

#include <future>
#include <sstream>

#include "pkg/oauth/oauth_testing.hpp"

namespace skyherd::oauth {
namespace {

using testing::CodeAnswer;
using testing::FakeClock;
using testing::Granted;
using testing::JSONAnswer;
using testing::Pending;
using testing::ScriptedProvider;


// A flow against a scripted provider whose browser opener reports the address it was given.
struct FlowFixture {
  std::shared_ptr<ScriptedProvider> provider;
  FakeClock clock;
  std::ostringstream out;
  std::shared_ptr<std::promise<std::string>> browsed = std::make_shared<std::promise<std::string>>();
  Flow flow;

  explicit FlowFixture(std::vector<http::Response> answers, std::string input = "\n")
      : provider(std::make_shared<ScriptedProvider>(std::move(answers))) {
    flow.InitWith("idp.test:8443", "client-1", "https://api.test", {"openid", "offline_access"});
    flow.HTTPClient = provider;
    flow.Stdin = std::make_shared<std::istringstream>(std::move(input));
    flow.Stdout = &out;
    flow.TimeNow = clock.Now();
    flow.TimeSleep = clock.Sleep();
    flow.BrowseURL = [browsed = browsed](const std::string& url) {
      browsed->set_value(url);
      return errors::Error();
    };
  }
};

TEST(ServerOAuth, EndpointsOfTheHost) {
  Server s = ServerOAuth("idp.test:8443");
  EXPECT_EQ(s.DeviceCodeURL, "https://idp.test:8443/oauth/device/code");
  EXPECT_EQ(s.AuthorizeURL, "https://idp.test:8443/oauth/authorize");
  EXPECT_EQ(s.TokenURL, "https://idp.test:8443/oauth/token");
  EXPECT_EQ(ServerOAuth("").TokenURL, "https://" + std::string(DefaultProviderHost) + "/oauth/token");
}

TEST(DeviceFlow, ShowsTheAddressOpensTheBrowserOnEnterAndPolls) {
  FlowFixture f({CodeAnswer(), Pending(), Granted()});
  Token tok;
  ASSERT_FALSE(f.flow.DetectFlow(tok));
  EXPECT_EQ(tok.AccessToken, "at-1");
  EXPECT_EQ(f.out.str(),
            "Visit this URL to login: https://idp.test/activate?user_code=ABCD-EFGH\n"
            "or press [Enter] to continue in the web browser \n");
  EXPECT_EQ(f.browsed->get_future().get(), "https://idp.test/activate?user_code=ABCD-EFGH");

  auto posts = f.provider->posts();
  ASSERT_EQ(posts.size(), 3u);
  EXPECT_EQ(posts[0].url, "https://idp.test:8443/oauth/device/code");
  EXPECT_EQ(posts[0].values, (FormValues{{"audience", "https://api.test"},
                                         {"client_id", "client-1"},
                                         {"scope", "openid offline_access"}}));
  EXPECT_EQ(posts[1].url, "https://idp.test:8443/oauth/token");
  EXPECT_EQ(f.clock.waits, (std::vector<long>{5, 5}));
}

TEST(DeviceFlow, AGivenDisplayHookReplacesTheDefault) {
  FlowFixture f({CodeAnswer(), Granted()});
  std::string shown;
  f.flow.DisplayCode = [&](const std::string& code, const std::string& url) {
    shown = code + " " + url;
    return errors::Error();
  };
  Token tok;
  ASSERT_FALSE(f.flow.DeviceFlow(tok));
  EXPECT_EQ(shown, "ABCD-EFGH https://idp.test/activate?user_code=ABCD-EFGH");
  EXPECT_EQ(f.out.str(), "");

  FlowFixture failing({CodeAnswer(), Granted()});
  failing.flow.DisplayCode = [](const std::string&, const std::string&) {
    return errors::New("no terminal");
  };
  EXPECT_EQ(failing.flow.DeviceFlow(tok).message(), "no terminal");
  EXPECT_EQ(failing.provider->posts().size(), 1u) << "no polling after a failed display";
}

TEST(DeviceFlow, ErrorsOfTheCodeRequestAndOfPolling) {
  http::Response notFound;
  notFound.status = 404;
  FlowFixture unsupported({notFound});
  Token tok;
  EXPECT_EQ(unsupported.flow.DetectFlow(tok).message(), "device flow not supported");
  EXPECT_EQ(unsupported.out.str(), "");

  FlowFixture denied({CodeAnswer(), JSONAnswer(403, R"({"error":"access_denied"})")});
  EXPECT_EQ(denied.flow.DetectFlow(tok).message(), "access_denied");

  Flow empty;
  EXPECT_EQ(empty.DeviceFlow(tok).message(), "DeviceFlow: server is not set");
  EXPECT_EQ(empty.RefreshToken("rt", tok).message(), "DeviceFlow: server is not set");
}

TEST(Flow, RefreshTokenPostsToTheTokenEndpoint) {
  FlowFixture f({Granted()});
  Token tok;
  ASSERT_FALSE(f.flow.RefreshToken("rt-0", tok));
  EXPECT_EQ(tok.RefreshToken, "rt-1");
  auto posts = f.provider->posts();
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].url, "https://idp.test:8443/oauth/token");
  EXPECT_EQ(posts[0].values.at("refresh_token"), "rt-0");
  EXPECT_FALSE(posts[0].values.contains("scope"));
  EXPECT_FALSE(posts[0].values.contains("audience"));
}

TEST(WaitAndBrowse, FailuresAreOnlyShown) {
  struct Case {
    std::string input;
    bool browserFails;
    std::string shown;
    bool browsed;
  };
  const std::string hint =
      "Browser can't opened in your current environment, please copy above url to an available "
      "browser and continue the authentication process...\n";
  const Case cases[] = {
      {"\n", false, "", true},
      {"", false, "", true},  // the end of input counts as Enter
      {"\n", true, hint, true},
      {std::string(70 * 1024, 'x'), false, "error waiting for enter: input line too long", false},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.input);
    std::ostringstream out;
    bool browsed = false;
    WaitAndBrowse(
        in,
        [&](const std::string& url) {
          browsed = url == "https://idp.test/activate";
          return c.browserFails ? errors::New("xdg-open not found") : errors::Error();
        },
        "https://idp.test/activate", out);
    EXPECT_EQ(out.str(), c.shown);
    EXPECT_EQ(browsed, c.browsed);
  }
}

}  // namespace
}  // namespace skyherd::oauth
