#pragma once
// credential show: the stored credentials as rows, refreshed first on request.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "pkg/context/context.hpp"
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

// With `refresh`, refreshes every named credential on a task of its own and waits for all;
// the failures come back as one RefreshError.
errors::Error EnsureTokensUnexpired(context::Context& ctx, bool refresh, const std::vector<std::string>& names);

// "***" for a secret of 1 to 12 characters, else its first 12 characters and "***"; empty
// stays empty.
std::string MaskSecret(const std::string& secret);

}  // namespace skyherd::cmd::credential
