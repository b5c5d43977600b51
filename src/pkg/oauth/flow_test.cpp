/*
 * Tests Flow and WaitAndBrowse. FlowFixture wires a Flow to a scripted provider, a fake clock, a
 * pipe standing in for the keyboard and a browser hook that fulfils a promise. UntilBrowsed sits
 * in front of the provider so that token polls wait until the Enter-and-browser task has opened
 * the address. Because the fake clock does not really wait, the polling could otherwise finish and
 * stop that task before it reads the Enter line. The WaitAndBrowse cases call it directly, with
 * pipes for the input and for the stop signal.
 */
#include "pkg/oauth/flow.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <future>
#include <sstream>

#include "pkg/oauth/oauth_testing.hpp"
#include "pkg/utils/process.hpp"

namespace skyherd::oauth {
namespace {

using testing::CodeAnswer;
using testing::FakeClock;
using testing::Granted;
using testing::JSONAnswer;
using testing::Pending;
using testing::ScriptedProvider;

// A flow against a scripted provider, reading a pipe for the Enter key; the browser opener
// records the addresses it was given.
struct FlowFixture {
  // Held by shared_ptr so the Flow, and an UntilBrowsed put in front of it, can both post through
  // the same recorded provider.
  std::shared_ptr<ScriptedProvider> provider;
  FakeClock clock;
  std::ostringstream out;
  testing::Pipe input;
  // The promise lives in a shared_ptr so the BrowseURL lambda can hold it while it runs on the
  // Enter task's thread. A second set_value would throw std::future_error, so each fixture expects
  // at most one open.
  std::shared_ptr<std::promise<std::string>> browsed = std::make_shared<std::promise<std::string>>();
  Flow flow;

  explicit FlowFixture(std::vector<http::Response> answers)
      : provider(std::make_shared<ScriptedProvider>(std::move(answers))) {
    flow.InitWith("idp.test:8443", "client-1", "https://api.test", {"openid", "offline_access"});
    flow.HTTPClient = provider;
    // DeviceFlow reads Enter from the pipe's read end instead of the process's standard input.
    flow.Stdin = input.readEnd();
    flow.Stdout = &out;
    flow.TimeNow = clock.Now();
    flow.TimeSleep = clock.Sleep();
    flow.BrowseURL = [browsed = browsed](const std::string& url) {
      browsed->set_value(url);
      return errors::Error();
    };
  }
};

// Holds every poll of the token endpoint until the browser has been opened.
class UntilBrowsed : public FormPoster {
 public:
  UntilBrowsed(std::shared_ptr<FormPoster> inner, std::shared_future<std::string> browsed)
      : inner_(std::move(inner)), browsed_(std::move(browsed)) {}
  // Only token-endpoint posts are held back; the device-code request goes through at once. The 30
  // s bound turns a browser that never opens into an error instead of a hang.
  errors::Error PostForm(const std::string& url, const FormValues& values, http::Response& resp) override {
    if (url.ends_with("/oauth/token") && browsed_.wait_for(std::chrono::seconds(30)) != std::future_status::ready)
      return errors::New("the browser was not opened");
    return inner_->PostForm(url, values, resp);
  }

 private:
  std::shared_ptr<FormPoster> inner_;
  std::shared_future<std::string> browsed_;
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
  // get_future can be called only once, so it is shared between UntilBrowsed and the checks below.
  std::shared_future<std::string> browsed = f.browsed->get_future().share();
  f.flow.HTTPClient = std::make_shared<UntilBrowsed>(f.provider, browsed);
  // The Enter line is followed by more text, which must still be unread when the flow ends.
  f.input.write("\nnext answer\n");
  Token tok;
  ASSERT_FALSE(f.flow.DetectFlow(tok));
  EXPECT_EQ(tok.AccessToken, "at-1");
  EXPECT_EQ(f.out.str(),
            "Visit this URL to login: https://idp.test/activate?user_code=ABCD-EFGH\n"
            "or press [Enter] to continue in the web browser \n");
  EXPECT_EQ(browsed.get(), "https://idp.test/activate?user_code=ABCD-EFGH");
  // The task reads one byte at a time and stops at the first line feed, so "next answer\n" is
  // still in the pipe.
  EXPECT_EQ(f.input.rest(), "next answer\n") << "only the Enter line is read";

  auto posts = f.provider->posts();
  ASSERT_EQ(posts.size(), 3u);
  EXPECT_EQ(posts[0].url, "https://idp.test:8443/oauth/device/code");
  // The code request carries the audience and the scopes joined by a space.
  EXPECT_EQ(
      posts[0].values,
      (FormValues{{"audience", "https://api.test"}, {"client_id", "client-1"}, {"scope", "openid offline_access"}}));
  EXPECT_EQ(posts[1].url, "https://idp.test:8443/oauth/token");
  // Two polls, one wait of one interval before each.
  EXPECT_EQ(f.clock.waits, (std::vector<long>{5, 5}));
}

TEST(DeviceFlow, WithoutTheCompleteAddressTheCodeIsShownAndEnterOpensTheAddress) {
  // "verification_uri_complete" is optional: the user then needs the plain address and the code.
  struct Case {
    std::string name;
    std::string members;  // the answer's address and code members
    std::string shown;
    std::string browsed;
  };
  const std::string enter = "or press [Enter] to continue in the web browser \n";
  // In the last case the displayed texts have their control characters escaped, while the browser
  // is still given the address as received.
  const Case cases[] = {
      {"complete address present: as before",
       R"("user_code":"ABCD-EFGH","verification_uri":"https://idp.test/activate",)"
       R"("verification_uri_complete":"https://idp.test/activate?user_code=ABCD-EFGH",)",
       "Visit this URL to login: https://idp.test/activate?user_code=ABCD-EFGH\n" + enter,
       "https://idp.test/activate?user_code=ABCD-EFGH"},
      {"complete address missing", R"("user_code":"ABCD-EFGH","verification_uri":"https://idp.test/activate",)",
       "Visit this URL to login: https://idp.test/activate\nand enter the code: ABCD-EFGH\n" + enter,
       "https://idp.test/activate"},
      {"complete address empty",
       R"("user_code":"ABCD-EFGH","verification_uri":"https://idp.test/activate","verification_uri_complete":"",)",
       "Visit this URL to login: https://idp.test/activate\nand enter the code: ABCD-EFGH\n" + enter,
       "https://idp.test/activate"},
      {"controls in the service's code and address are escaped",
       R"("user_code":"AB\u001b[2JCD\nEF","verification_uri":"https://idp.test/a\u009bctivate",)",
       "Visit this URL to login: https://idp.test/a\\u009bctivate\nand enter the code: AB\\x1b[2JCD\\x0aEF\n" + enter,
       "https://idp.test/a\u009bctivate"},
  };
  for (const auto& c : cases) {
    FlowFixture f({JSONAnswer(200, R"({"device_code":"dc-1",)" + c.members + R"("interval":5,"expires_in":900})"),
                   Pending(), Granted()});
    std::shared_future<std::string> browsed = f.browsed->get_future().share();
    f.flow.HTTPClient = std::make_shared<UntilBrowsed>(f.provider, browsed);
    f.input.write("\n");
    Token tok;
    ASSERT_FALSE(f.flow.DetectFlow(tok)) << c.name;
    EXPECT_EQ(f.out.str(), c.shown) << c.name;
    EXPECT_EQ(browsed.get(), c.browsed) << c.name;
  }
}

// Nothing is written before DetectFlow, so the task is stopped by the EnterTask destructor when
// polling ends, and it never reads.
TEST(DeviceFlow, WithoutEnterTheLaterInputIsLeftAlone) {
  // The user opens the address by hand; what they type afterwards is for other questions.
  FlowFixture f({CodeAnswer(), Pending(), Granted()});
  Token tok;
  ASSERT_FALSE(f.flow.DetectFlow(tok));
  // Written after the task has been joined, so no byte of it can be taken.
  f.input.write("my organization\n");
  EXPECT_EQ(f.input.rest(), "my organization\n");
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
  // A custom DisplayCode replaces the default writer entirely, so nothing reaches Stdout.
  EXPECT_EQ(f.out.str(), "");

  FlowFixture failing({CodeAnswer(), Granted()});
  failing.flow.DisplayCode = [](const std::string&, const std::string&) { return errors::New("no terminal"); };
  EXPECT_EQ(failing.flow.DeviceFlow(tok).message(), "no terminal");
  // The display fails before polling starts, so only the code request was posted.
  EXPECT_EQ(failing.provider->posts().size(), 1u) << "no polling after a failed display";
}

TEST(DeviceFlow, ErrorsOfTheCodeRequestAndOfPolling) {
  http::Response notFound;
  notFound.status = 404;
  // A bare 404 with no body is taken as an unsupported flow, and nothing is shown to the user.
  FlowFixture unsupported({notFound});
  Token tok;
  EXPECT_EQ(unsupported.flow.DetectFlow(tok).message(), "device flow not supported");
  EXPECT_EQ(unsupported.out.str(), "");

  FlowFixture denied({CodeAnswer(), JSONAnswer(403, R"({"error":"access_denied"})")});
  EXPECT_EQ(denied.flow.DetectFlow(tok).message(), "access_denied");

  // Without InitWith, Server stays empty, so both entry points stop before any request.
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
  // The refresh grant sends neither the scopes nor the audience set by InitWith.
  EXPECT_FALSE(posts[0].values.contains("scope"));
  EXPECT_FALSE(posts[0].values.contains("audience"));
}

TEST(WaitAndBrowse, OpensOnEnterAndOnlyShowsFailures) {
  struct Case {
    std::string name;
    std::string input;
    bool closeInput;
    bool browserFails;
    std::string shown;
    bool browsed;
  };
  const std::string hint =
      "Browser can't opened in your current environment, please copy above url to an available "
      "browser and continue the authentication process...\n";
  // When the write end is closed, read returns 0, which counts as Enter just as a line feed does.
  const Case cases[] = {
      {"enter", "\n", false, false, "", true},
      {"a line", "typed\n", false, false, "", true},
      {"end of input counts as enter", "", true, false, "", true},
      {"browser cannot start", "\n", false, true, hint, true},
  };
  for (const auto& c : cases) {
    testing::Pipe in, stop;
    in.write(c.input);
    if (c.closeInput) in.closeWrite();
    std::ostringstream out;
    bool browsed = false;
    WaitAndBrowse(
        in.readEnd(), stop.readEnd(),
        [&](const std::string& url) {
          browsed = url == "https://idp.test/activate";
          // A failing opener only makes the hint appear on `out`; WaitAndBrowse itself returns
          // nothing.
          return c.browserFails ? errors::New("xdg-open not found") : errors::Error();
        },
        "https://idp.test/activate", out);
    EXPECT_EQ(out.str(), c.shown) << c.name;
    EXPECT_EQ(browsed, c.browsed) << c.name;
  }
}

TEST(WaitAndBrowse, AnAddressTheOpenerRefusesIsAFailedOpen) {
  // The system's opener, with a handler that starts: a refused address shows the same hint as a
  // handler that cannot start, instead of nothing happening on Enter.
  const std::string hint =
      "Browser can't opened in your current environment, please copy above url to an available "
      "browser and continue the authentication process...\n";
  struct Case {
    std::string url;
    std::string shown;
  };
  const Case cases[] = {
      {"https://idp.test/activate?user_code=ABCD-EFGH", ""},
      {"http://127.0.0.1:8080/activate", ""},
      {"file:///etc/passwd", hint},
      {"javascript:alert(1)", hint},
      {"http://idp.test/activate", hint},
      {"https://idp.test/activate now", hint},
      {"", hint},
  };
  for (const auto& c : cases) {
    testing::Pipe in, stop;
    in.write("\n");
    std::ostringstream out;
    std::vector<std::string> started;
    auto spawn = [&](const std::vector<std::string>& argv) {
      started = argv;
      return errors::Error();
    };
    WaitAndBrowse(
        in.readEnd(), stop.readEnd(), [&](const std::string& url) { return utils::OpenBrowser(url, spawn); }, c.url,
        out);
    EXPECT_EQ(out.str(), c.shown) << c.url;
    // The spawn hook ran exactly when no hint was shown.
    EXPECT_EQ(started.empty(), !c.shown.empty()) << c.url;
  }
}

TEST(WaitAndBrowse, StopsWhenAskedAndReportsReadErrors) {
  auto never = [](const std::string&) -> errors::Error {
    ADD_FAILURE() << "the browser must not be opened";
    return {};
  };
  testing::Pipe in, stop;
  // The stop pipe is readable before any input arrives, so WaitAndBrowse returns without reading
  // or opening anything.
  stop.write("x");
  std::ostringstream out;
  WaitAndBrowse(in.readEnd(), stop.readEnd(), never, "https://idp.test/activate", out);
  EXPECT_EQ(out.str(), "");

  // poll reports the directory as readable, read then fails with EISDIR, and the failure is only
  // written to `out`.
  int dir = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  testing::Pipe quiet;
  // The stop pipe is never written, so only the read error can end the wait.
  WaitAndBrowse(dir, quiet.readEnd(), never, "https://idp.test/activate", out);
  ::close(dir);
  // `out` was still empty from the first call, so this is the whole text of the read error.
  EXPECT_EQ(out.str(), "error waiting for enter: read: Is a directory");
}

}  // namespace
}  // namespace skyherd::oauth
