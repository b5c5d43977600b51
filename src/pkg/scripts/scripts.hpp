#pragma once
// The cloud scripts that set up and check a customer's cloud account: where they are published,
// their download with its digest check, and running them with the local shell.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors/error.hpp"
#include "platform/http/http.hpp"

namespace skyherd::scripts {

// Where the cloud scripts come from: the repository's base address (a setting of this build) and
// the SHA-256 digest that each script, keyed "<provider>/<name>", must have. Tests replace it.
struct ScriptRepository {
  std::string BaseURL;
  std::map<std::string, std::string, std::less<>> Digests;
};
// The repository of the published scripts: its address (a setting of this build) and their digests.
ScriptRepository PublishedScripts();
// The digests of the published scripts (script_digests.cpp).
std::map<std::string, std::string, std::less<>> PublishedScriptDigests();

// Fetches a cloud script from the script repository (branch from SKHD_CLOUD_UTILITIES_BRANCH,
// "main" when unset or empty) and verifies it against its published digest. A 404 answer fails
// with its body as the error text, cut as a service error's body is (fmt::PrintableBody).
errors::Error DownloadScriptFromRemote(const http::Client& client, const ScriptRepository& repo,
                                       std::string_view provider, std::string_view name, std::string& script);

// Runs a script with `bash -s -- args...`, the script on its standard input and its output on
// ours, and waits for it. A non-zero exit gives the status and "exit status N"; a shell that
// cannot be started gives status 0 and the start error.
errors::Error RunScript(std::string_view script, const std::vector<std::string>& args, int& status);

}  // namespace skyherd::scripts
