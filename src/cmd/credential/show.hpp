#pragma once
// credential show: the stored credentials as rows, refreshed first on request.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/errors/error.hpp"

namespace skyherd::cmd::credential {

// The failures of a parallel refresh, by credential name.
class RefreshError : public errors::ErrorBase {
 public:
  // Records a failure; an empty error is ignored.
  void Append(const std::string& name, const errors::Error& err);
  bool HasError() const;
  // One line per failed credential.
  std::string message() const override;

  std::map<std::string, errors::Error> Errs;

 private:
  mutable std::mutex m;
};

// Refreshes the stored credential of that name unless it holds an access key; replaceable in
// tests.
using EnsureTokenFunc = std::function<errors::Error(const std::string& name)>;
EnsureTokenFunc& EnsureTokenUnexpired();

// With `refresh`, refreshes every named credential on a task of its own and waits for all;
// the failures come back as one RefreshError.
errors::Error EnsureTokensUnexpired(bool refresh, const std::vector<std::string>& names);

// "***" for a secret of 1 to 12 characters, else its first 12 characters and "***"; empty
// stays empty.
std::string MaskSecret(const std::string& secret);

}  // namespace skyherd::cmd::credential
