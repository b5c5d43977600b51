#pragma once
// The API client factory: turns a credential into a ready API client. The access-key
// environment variables override the credential; a stored login has its service token
// refreshed (under a lock file per credential) when it is about to expire; the client gets the
// service's address, the headers that identify the program and carry the credential, and the
// process-wide HTTP client with its time limit and retrying transport.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "apiv3/client.hpp"
#include "core/appdir.hpp"
#include "definitions/definitions.hpp"
#include "pkg/credential/credential.hpp"
#include "platform/errors/error.hpp"
#include "platform/http/http.hpp"

namespace skyherd::apiclient {

inline constexpr std::string_view AddressEnvVar = "SKHD_ADDRESS";
inline constexpr std::string_view PortEnvVar = "SKHD_PORT";
// The time limit of one call through the process-wide client, all attempts together.
inline constexpr std::chrono::seconds ClientTimeout{300};

using RefreshTokenFunc = std::function<errors::Error(const credential::Credential& cred, definitions::Token& out)>;

// The refresh of a stored login: discovery at the credential's address, the refresh grant with
// its refresh token, and the exchange for its organization. A failure of the grant or the
// exchange is reported as the expired-token message naming the credential.
errors::Error RefreshTokenWithLogin(const credential::Credential& cred, definitions::Token& out);

// The process-wide HTTP client of API clients, made on first use: a 300 s limit per call and a
// retrying transport around the platform's default transport.
std::shared_ptr<http::Client> ProcessHTTPClient();

// The refresh lock file of a credential in `dir`: "<name>.lock". Names that cannot name a file
// there are refused. The one name whose lock file would be the process-id lock file beside
// the credentials file ("credentials.json.lock") gets "<name>.lock-refresh" instead, a name no
// other credential's lock file can have.
errors::Error RefreshLockPath(const std::string& dir, std::string_view name, std::string& out);

// Everything the factory reaches outside itself. The process-wide one uses the real
// environment, application directory, credential store, clock and exit path; tests replace
// members.
struct Factory {
  core::EnvLookup Env = core::ProcessEnv;
  std::function<std::string()> LockDir = core::AppDir;
  std::function<errors::Error(const credential::Credential&)> Save;
  std::function<errors::Error(std::map<std::string, credential::Credential>&)> Load;
  RefreshTokenFunc RefreshToken = RefreshTokenWithLogin;
  std::function<std::chrono::system_clock::time_point()> Now = std::chrono::system_clock::now;
  std::function<void(int code, const errors::Error&)> Exit;
  std::function<std::shared_ptr<http::Client>()> HTTPClient = ProcessHTTPClient;

  // Builds the client for a copy of the credential. Never fails: a refresh that cannot be done
  // goes through the exit path (status 2 for an authentication failure); when that path
  // returns, the client is built from the credential as it was.
  std::shared_ptr<apiv3::APIClient> NewAPIV3Client(const credential::Credential& cred) const;

  // Refreshes and saves the credential's tokens when its service token is empty or expires
  // within 30 minutes; the record is updated in place.
  errors::Error EnsureTokenUnexpired(credential::Credential& cred) const;

  // EnsureTokenUnexpired under the credential's exclusive lock file, for the credential as the
  // store holds it once the lock is taken (a process that refreshed it in between has saved it
  // there). When another process holds the lock, waits for it, releases it at once and reads the
  // credential again from the store (the other process has just refreshed it) without refreshing.
  errors::Error lockedRefresh(credential::Credential& cred) const;
  // The credential's record in the store in place of `cred`, when the store has one.
  void reload(credential::Credential& cred) const;

  // The client settings from a credential.
  void configure(apiv3::Configuration& cfg, const credential::Credential& cred) const;
};

// The process-wide factory.
Factory& DefaultFactory();

// The operations of the process-wide factory.
std::shared_ptr<apiv3::APIClient> NewAPIV3Client(const credential::Credential& cred);
errors::Error EnsureTokenUnexpired(credential::Credential& cred);

}  // namespace skyherd::apiclient
