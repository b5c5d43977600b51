#include "pkg/oauth/flow.hpp"

#include <iostream>
#include <thread>

#include "pkg/utils/process.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::oauth {
namespace {

errors::Error serverNotSet() { return errors::New("DeviceFlow: server is not set"); }

errors::Error openInBrowser(const std::string& url) { return utils::OpenBrowser(url); }

}  // namespace

Server ServerOAuth(std::string_view host) {
  std::string h(host.empty() ? DefaultProviderHost : host);
  return {.DeviceCodeURL = fmt::Sprintf("https://%s/oauth/device/code", h),
          .AuthorizeURL = fmt::Sprintf("https://%s/oauth/authorize", h),
          .TokenURL = fmt::Sprintf("https://%s/oauth/token", h)};
}

void WaitAndBrowse(std::istream& in, const std::function<errors::Error(const std::string&)>& browse,
                   const std::string& url, std::ostream& out) {
  if (auto err = utils::WaitForEnter(in)) {
    out << fmt::Sprintf("error waiting for enter: %v", err) << std::flush;
    return;
  }
  if (browse(url))
    out << "Browser can't opened in your current environment, please copy above url to an "
           "available browser and continue the authentication process...\n"
        << std::flush;
}

void Flow::InitWith(const std::string& host, const std::string& clientID,
                    const std::string& audience, const std::vector<std::string>& scopes) {
  Server = ServerOAuth(host);
  ClientID = clientID;
  Scopes = scopes;
  Audience = audience;
}

errors::Error Flow::DetectFlow(Token& out) { return DeviceFlow(out); }

FormPoster& Flow::poster() {
  if (!HTTPClient) HTTPClient = std::make_shared<HTTPFormPoster>();
  return *HTTPClient;
}

errors::Error Flow::DeviceFlow(Token& out) {
  FormPoster& client = poster();
  if (!Stdin) Stdin = std::shared_ptr<std::istream>(&std::cin, [](std::istream*) {});
  std::ostream& stdout_ = Stdout ? *Stdout : std::cout;
  if (!Server) return serverNotSet();

  CodeResponse code;
  if (auto err = RequestCode(client, Server->DeviceCodeURL, ClientID, Scopes, Audience, code))
    return err;
  code.timeNow = TimeNow;
  code.timeSleep = TimeSleep;

  if (!DisplayCode) {
    DisplayCode = [out = &stdout_](const std::string&, const std::string& url) {
      *out << fmt::Sprintf("Visit this URL to login: %s\n", url)
              << "or press [Enter] to continue in the web browser \n"
              << std::flush;
      return errors::Error();
    };
  }
  if (auto err = DisplayCode(code.UserCode, code.VerificationURIComplete)) return err;

  // Left behind when polling ends first: it waits for input until the process ends.
  auto browse = BrowseURL ? BrowseURL : openInBrowser;
  std::thread([in = Stdin, browse, url = code.VerificationURIComplete] {
    WaitAndBrowse(*in, browse, url, std::cout);
  }).detach();

  return PollToken(client, Server->TokenURL, ClientID, code, out);
}

errors::Error Flow::RefreshToken(const std::string& refreshToken, Token& out) {
  FormPoster& client = poster();
  if (!Server) return serverNotSet();
  return oauth::RefreshToken(client, Server->TokenURL, ClientID, refreshToken, out);
}

}  // namespace skyherd::oauth
