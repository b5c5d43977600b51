/*
 * Builds API v3 clients against a credential. NewAPIV3Client lets an access key from the
 * environment override the given credential. When no access key remains, it refreshes the token
 * under a per-credential file lock, then fills in the base path, user agent and auth headers.
 * Factory reaches storage, clock and process exit through its members, and DefaultFactory wires
 * the save, load and exit hooks. The free functions at the end route through that shared instance.
 */
#include "pkg/apiclient/factory.hpp"

#include "core/exit.hpp"
#include "core/lock.hpp"
#include "pkg/apiclient/retry.hpp"
#include "pkg/auth/expiry.hpp"
#include "pkg/build/build.hpp"
#include "platform/fmt/fmt.hpp"
#include "platform/http/url.hpp"

namespace skyherd::apiclient {
namespace {

using credential::Credential;

// The environment variable's value; unset and empty alike give empty text.
std::string env(const core::EnvLookup& lookup, std::string_view name) { return lookup(std::string(name).c_str()); }

}  // namespace

// A function-local static is built once, even under concurrent first calls, so every caller shares
// one client with the retrying transport and timeout.
std::shared_ptr<http::Client> ProcessHTTPClient() {
  static const auto client =
      std::make_shared<http::Client>(std::make_shared<retryRoundTrip>(http::DefaultClient()->transport()),
                                     std::chrono::duration_cast<std::chrono::milliseconds>(ClientTimeout));
  return client;
}

// out is written only on success. A name whose lock file would equal the credentials file name
// plus ".lock" gets "-refresh" appended, keeping the two paths apart.
errors::Error RefreshLockPath(const std::string& dir, std::string_view name, std::string& out) {
  if (auto err = credential::ValidateName(name)) return err;
  if (dir.empty()) return errors::New("application directory not set");
  std::string file = fmt::Sprintf("%s.lock", name);
  if (file == fmt::Sprintf("%s.lock", core::CredentialsFileName)) file += "-refresh";
  out = dir + "/" + file;
  return {};
}

std::shared_ptr<apiv3::APIClient> Factory::NewAPIV3Client(const Credential& given) const {
  Credential cred = given;
  auto cfg = apiv3::NewConfiguration();
  // A non-empty access key in the environment replaces the given key, address and port; an unset
  // or empty address or port falls back to the production values.
  if (std::string key = env(Env, definitions::AccessKeyEnvVar); !key.empty()) {
    cred.AccessKey = key;
    std::string address = env(Env, AddressEnvVar);
    std::string port = env(Env, PortEnvVar);
    cred.Address = address.empty() ? std::string(definitions::ProdAddress) : address;
    cred.Port = port.empty() ? std::string(definitions::ProdPort) : port;
  }
  // The refresh works on a copy, so on failure cred is left as given and Exit receives the error.
  if (cred.AccessKey.empty()) {
    Credential refreshed = cred;
    if (auto err = lockedRefresh(refreshed)) {
      Exit(core::ExitGeneralError, err);
    } else {
      cred = std::move(refreshed);
    }
  }
  configure(*cfg, cred);
  return apiv3::NewAPIClient(cfg);
}

void Factory::configure(apiv3::Configuration& cfg, const Credential& cred) const {
  cfg.HTTPClient = HTTPClient();
  // The scheme, host and port are put in front of whatever path the configuration already held.
  cfg.BasePath = fmt::Sprintf("https://%s:%s%s", http::EscapeHost(cred.Address), http::EscapeHost(cred.Port), cfg.BasePath);
  cfg.UserAgent = fmt::Sprintf("Skyherd CLI %v", build::Version());
  // Clearing first means only the headers set here are sent; the access key and the Authorization
  // header are never both added.
  cfg.DefaultHeader.clear();
  cfg.AddDefaultHeader("x-skhd-version", "true");
  cfg.AddDefaultHeader("x-skhd-cli-version", std::string(build::Version()));
  if (!cred.AccessKey.empty()) {
    cfg.AddDefaultHeader("x-access-key", cred.AccessKey);
  } else {
    cfg.AddDefaultHeader("Authorization", fmt::Sprintf("%s %s", cred.TokenType, cred.SKHDToken));
  }
}

errors::Error Factory::lockedRefresh(Credential& cred) const {
  std::string path;
  if (auto err = RefreshLockPath(LockDir(), cred.Name, path)) return err;
  core::FileLock lock;
  if (auto err = lock.Open(path)) return err;
  bool locked = false;
  if (auto err = lock.TryLock(locked)) return err;
  if (locked) {
    // The credential was read before the lock was ours: another process may have refreshed and
    // saved it in between, and released the lock already. What is stored now is what counts.
    reload(cred);
    auto err = EnsureTokenUnexpired(cred);
    lock.Unlock();
    return err;
  }
  // Another process is refreshing this credential: wait for it, then use what it saved.
  if (auto err = lock.Lock()) return err;
  // Lock blocks until the refreshing process releases it, and is released at once because only the
  // wait is needed. The expiry check is not repeated on this path.
  lock.Unlock();
  reload(cred);
  return {};
}

// A failed load or an unknown name leaves cred unchanged.
void Factory::reload(Credential& cred) const {
  std::map<std::string, Credential> stored;
  if (!Load(stored)) {
    auto it = stored.find(cred.Name);
    if (it != stored.end()) cred = it->second;
  }
}

errors::Error Factory::EnsureTokenUnexpired(Credential& cred) const {
  bool expiring = false;
  auto checkErr = auth::TokenIsExpiring(cred.SKHDToken, expiring, Now());
  // A failed expiry check is treated like an expiring token and leads to a refresh.
  if (!checkErr && !expiring) return {};
  if (cred.RefreshToken.empty()) {
    return errors::Wrap(fmt::Sprintf("RefreshToken is empty %s", checkErr ? checkErr.message() : ""), checkErr);
  }
  definitions::Token tok;
  if (auto err = RefreshToken(cred, tok)) return err;
  cred.SKHDToken = tok.SKHDToken;
  cred.Auth0Token = tok.Auth0Token;
  cred.RefreshToken = tok.RefreshToken;
  cred.IdToken = tok.IdToken;
  // The refreshed tokens are persisted, and the result of the save is what the caller gets.
  return Save(cred);
}

Factory& DefaultFactory() {
  static Factory factory{
      .Save = [](const Credential& c) { return credential::Set(c); },
      .Load = [](std::map<std::string, Credential>& out) { return credential::getWithMigration(out); },
      .Exit = [](int code, const errors::Error& err) { core::ExitFailureFunc(code, err); },
  };
  return factory;
}

std::shared_ptr<apiv3::APIClient> NewAPIV3Client(const Credential& cred) {
  return DefaultFactory().NewAPIV3Client(cred);
}

errors::Error EnsureTokenUnexpired(Credential& cred) { return DefaultFactory().EnsureTokenUnexpired(cred); }

}  // namespace skyherd::apiclient
