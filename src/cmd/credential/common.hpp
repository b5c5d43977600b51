#pragma once
// What the credential commands share: their flag names, the login, the name questions, the
// switch of the context credential and the command's own message printing.
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "pkg/cmdutil/flag.hpp"
#include "pkg/context/context.hpp"
#include "pkg/credential/credential.hpp"
#include "pkg/prompt/question.hpp"
#include "platform/cli/command.hpp"
#include "platform/errors/error.hpp"

namespace skyherd::cmd::credential {

using cmdutil::Flag;

struct FlagConstTable {
  Flag Name{"name", "n"};
  Flag Address{"address", "a"};
  Flag Port{"port", "o"};
  Flag Organization{"organization", ""};
  Flag AccessKey{"access-key", "k"};
};
inline constexpr FlagConstTable FlagConsts{};

// --name/-n, the new credential's name.
void AddNameFlag(cli::FlagSet& flags, std::string& name);
// The hidden --address/-a and --port/-o of the service, the production service by default.
void AddServiceFlags(cli::FlagSet& flags, skyherd::credential::Credential& cred);

// The question for a new credential's name, skipped when `name` is set: empty text and a
// stored name are refused.
prompt::Question NameQuestion(context::Context& ctx, std::string& name);

// The stored credential that delete and reset act on: the one argument, else the answer of a
// choice among the stored names (always asked).
errors::Error ChooseName(context::Context& ctx, const cli::Args& args, std::string& name);

// Makes the credential the context credential, with the stored names as the key's allowed
// values.
errors::Error MakeContextCredential(context::Context& ctx, const std::string& name);

// Prints the success message with the name on `out`, makes the credential the context
// credential and says so.
errors::Error AnnounceAndSwitch(context::Context& ctx, std::ostream& out, std::string_view success,
                                const std::string& name);

// The command's own message line, on standard error.
void Println(cli::Command& cmd, std::string_view text);

}  // namespace skyherd::cmd::credential
