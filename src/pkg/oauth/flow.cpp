#include "pkg/oauth/flow.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <system_error>
#include <thread>

#include "pkg/utils/process.hpp"
#include "platform/fmt/fmt.hpp"
#include "platform/fmt/printable.hpp"

namespace skyherd::oauth {
namespace {

errors::Error serverNotSet() { return errors::New("DeviceFlow: server is not set"); }

errors::Error openInBrowser(const std::string& url) { return utils::OpenBrowser(url); }

errors::Error systemError(std::string_view what) {
  return errors::New(std::string(what) + ": " + std::system_category().message(errno));
}

// Waits for a line end on `in`, one byte at a time so that nothing after it is taken from later
// readers. `stopped` tells that `stop` became readable first.
errors::Error waitForEnter(int in, int stop, bool& stopped) {
  stopped = false;
  for (;;) {
    pollfd fds[2] = {{in, POLLIN, 0}, {stop, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return systemError("poll");
    }
    if (fds[1].revents != 0) {
      stopped = true;
      return {};
    }
    if (fds[0].revents & POLLNVAL) {
      errno = EBADF;
      return systemError("read");
    }
    char c = 0;
    ssize_t n = ::read(in, &c, 1);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) return systemError("read");
    if (n == 0 || c == '\n') return {};
  }
}

// The Enter-and-browser task, stopped and joined when it goes out of scope: a user who opened
// the address by hand must not lose the next line typed to the program.
class EnterTask {
 public:
  EnterTask(int in, std::function<errors::Error(const std::string&)> browse, std::string url) {
    if (::pipe2(stop_, O_CLOEXEC) != 0) {
      std::cout << fmt::Sprintf("error waiting for enter: %v", systemError("pipe")) << std::flush;
      stop_[0] = stop_[1] = -1;
      return;
    }
    thread_ = std::thread([in, stop = stop_[0], browse = std::move(browse), url = std::move(url)] {
      WaitAndBrowse(in, stop, browse, url, std::cout);
    });
  }
  ~EnterTask() {
    if (stop_[1] < 0) return;
    char c = 1;
    while (::write(stop_[1], &c, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
    ::close(stop_[0]);
    ::close(stop_[1]);
  }
  EnterTask(const EnterTask&) = delete;
  EnterTask& operator=(const EnterTask&) = delete;

 private:
  int stop_[2];
  std::thread thread_;
};

// The default display: the address, the user code on the next line when the address does not
// carry it, and the Enter hint. Both texts come from the identity provider and are shown through
// the terminal sanitiser.
std::function<errors::Error(const std::string&, const std::string&)> defaultDisplay(std::ostream& out, bool showCode) {
  return [out = &out, showCode](const std::string& userCode, const std::string& url) {
    *out << fmt::Sprintf("Visit this URL to login: %s\n", fmt::Printable(url));
    if (showCode) *out << fmt::Sprintf("and enter the code: %s\n", fmt::Printable(userCode));
    *out << "or press [Enter] to continue in the web browser \n" << std::flush;
    return errors::Error();
  };
}

}  // namespace

Server ServerOAuth(std::string_view host) {
  std::string h(host.empty() ? DefaultProviderHost : host);
  return {.DeviceCodeURL = fmt::Sprintf("https://%s/oauth/device/code", h),
          .AuthorizeURL = fmt::Sprintf("https://%s/oauth/authorize", h),
          .TokenURL = fmt::Sprintf("https://%s/oauth/token", h)};
}

void WaitAndBrowse(int in, int stop, const std::function<errors::Error(const std::string&)>& browse,
                   const std::string& url, std::ostream& out) {
  bool stopped = false;
  if (auto err = waitForEnter(in, stop, stopped)) {
    out << fmt::Sprintf("error waiting for enter: %v", err) << std::flush;
    return;
  }
  if (stopped) return;
  if (browse(url))
    out << "Browser can't opened in your current environment, please copy above url to an "
           "available browser and continue the authentication process...\n"
        << std::flush;
}

void Flow::InitWith(const std::string& host, const std::string& clientID, const std::string& audience,
                    const std::vector<std::string>& scopes) {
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
  std::ostream& stdout_ = Stdout ? *Stdout : std::cout;
  if (!Server) return serverNotSet();

  CodeResponse code;
  if (auto err = RequestCode(client, Server->DeviceCodeURL, ClientID, Scopes, Audience, code)) return err;
  code.timeNow = TimeNow;
  code.timeSleep = TimeSleep;

  // "verification_uri_complete" is optional (RFC 8628): without it the user goes to
  // "verification_uri" and types the user code there, so the code is shown as well.
  const bool carriesCode = !code.VerificationURIComplete.empty();
  const std::string& address = carriesCode ? code.VerificationURIComplete : code.VerificationURI;
  const auto display = DisplayCode ? DisplayCode : defaultDisplay(stdout_, !carriesCode);
  if (auto err = display(code.UserCode, address)) return err;

  EnterTask enter(Stdin, BrowseURL ? BrowseURL : openInBrowser, address);
  return PollToken(client, Server->TokenURL, ClientID, code, out);
}

errors::Error Flow::RefreshToken(const std::string& refreshToken, Token& out) {
  FormPoster& client = poster();
  if (!Server) return serverNotSet();
  return oauth::RefreshToken(client, Server->TokenURL, ClientID, refreshToken, out);
}

}  // namespace skyherd::oauth
