/*
 * Implements the step runner, the settings parser and the detail helpers that steps use instead of
 * reaching into ClusterServ themselves. The accessors read the prompts, flag set, request context
 * and cloud-provider API from the command state. Builders turn a label, an optional validator and
 * default, and a hook into prompt::Question values. The remaining helpers parse whole numbers,
 * bound IOPS, split subscription ids and give a fallback source cluster.
 */
#include "cmd/cluster/common/steps_detail.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "apiv3/client.hpp"
#include "messages/messages.hpp"
#include "pkg/context/context.hpp"
#include "platform/fmt/fmt.hpp"

namespace skyherd::cmd::cluster::common {

errors::Error BatchCustom(ClusterServ& serv, const OverideParams* over, const std::vector<BatchOpt>& steps) {
  // A non-empty error stops the run, so later steps do not run. Answers that earlier steps already
  // stored remain in the record.
  for (const auto& step : steps)
    if (auto err = step.PromptFunc(serv, step.Labels, over)) return err;
  return {};
}

// Only each whole piece is trimmed, not its key or value. For example, " a = 1 &b" gives ("a ", "
// 1") and ("b", ""), and "a&&b" yields an empty pair in the middle.
PairList ParseSettingsAnswer(const std::string& answer) {
  PairList pairs;
  if (answer.empty()) return pairs;
  size_t start = 0;
  for (;;) {
    auto pos = answer.find('&', start);
    std::string piece = answer.substr(start, pos == std::string::npos ? std::string::npos : pos - start);
    auto b = piece.find_first_not_of(" \t\r\n"), e = piece.find_last_not_of(" \t\r\n");
    piece = b == std::string::npos ? "" : piece.substr(b, e - b + 1);
    auto eq = piece.find('=');
    pairs.push_back({piece.substr(0, eq), eq == std::string::npos ? "" : piece.substr(eq + 1)});
    if (pos == std::string::npos) return pairs;
    start = pos + 1;
  }
}

namespace detail {

const prompt::Prompts& prompts(ClusterServ& serv) { return serv.GetContextPtr()->prompts; }

bool flagGiven(ClusterServ& serv, std::string_view name) {
  auto* flags = serv.GetFlagsPtr();
  // A command without a flag set counts as having no flags given.
  return flags && flags->Changed(name);
}

apiv3::RequestContext requestContext(ClusterServ& serv) { return serv.GetContextPtr()->Ctx(); }

apiv3::CloudProvidersApi& cloudProviders(ClusterServ& serv) { return *serv.GetClientPtr()->CloudProvidersApi; }

prompt::Question yesNo(std::string_view label, bool& target, bool skip) {
  return {.Prompt = prompt::NewSimpleSelect({"Yes", "No"}),
          .Label = std::string(label),
          .Skip = skip,
          .PostAnswerHookE = prompt::BindBool(target)};
}

prompt::Question textInput(std::string_view label, prompt::Validator validator, std::optional<std::string> def,
                           prompt::AnyHook hook, bool skip) {
  std::vector<prompt::OptFunc> opts;
  // An empty validator function or an absent default adds no option.
  if (validator) opts.push_back(prompt::WithValidate(std::move(validator)));
  if (def) opts.push_back(prompt::WithDefault(*def));
  return {.PromptFactory = prompt::NewInputPrompterFactory(std::move(opts)),
          .Label = std::string(label),
          .Skip = skip,
          .PostAnswerHook = std::move(hook)};
}

std::shared_ptr<prompt::SelectPrompter> instanceTypeChoice(
    std::function<errors::Error(std::vector<apiv3::CloudProviderRegionInstanceType>&)> fetch, std::string firstId) {
  auto choice = std::make_shared<prompt::SelectPrompter>();
  choice->DisplayTemplate = "{{ .InstanceTypeName }}({{ .Cpu }}vCPU, {{ .Ram }}GB RAM)";
  choice->ItemsFunc = [fetch = std::move(fetch), firstId](prompt::ItemList& out) -> errors::Error {
    std::vector<apiv3::CloudProviderRegionInstanceType> list;
    if (auto err = fetch(list)) return err;
    // Types are ordered by ascending Cpu, then Ram. std::sort is not stable, so types equal in
    // both have no fixed order.
    std::sort(list.begin(), list.end(),
              [](const auto& a, const auto& b) { return a.Cpu != b.Cpu ? a.Cpu < b.Cpu : a.Ram < b.Ram; });
    // The match swaps with the first item, so the former first item moves to the match's place.
    // For example, [A, B, C] with firstId C becomes [C, B, A].
    if (!firstId.empty()) swapToFront(list, [&](const auto& t) { return t.InstanceTypeId == firstId; });
    out = list;
    return {};
  };
  return choice;
}

errors::Error askRepeatedly(ClusterServ& serv, std::string_view label, prompt::Validator validator,
                            std::vector<std::string>& answers) {
  for (;;) {
    std::string answer;
    if (auto err = prompts(serv).Ask(
            {textInput(label, validator, std::nullopt, [&answer](const std::string& a) { answer = a; })}))
      return err;
    // The empty answer ends the loop and is not stored. On an error, the answers gathered so far
    // stay in `answers`.
    if (answer.empty()) return {};
    answers.push_back(answer);
  }
}

errors::Error parseWhole(const std::string& text, long long& out) {
  const char* begin = text.c_str();
  char* end = nullptr;
  // errno is cleared so that ERANGE reflects only this strtoll call.
  errno = 0;
  long long v = std::strtoll(begin, &end, 10);
  // strtoll would skip leading blanks and stop at trailing characters, so those cases are refused
  // here. " 12", "12a" and "" fail, while "-5" and "+5" pass.
  if (text.empty() || *end != '\0' || std::isspace(static_cast<unsigned char>(text[0])))
    return fmt::Errorf("%q is not a whole number", text);
  if (errno == ERANGE) return fmt::Errorf("%q is out of range", text);
  out = v;
  return {};
}

prompt::Validator validateVolumeIOPS(long long min, long long max) {
  return [min, max](const std::string& text) -> errors::Error {
    long long v = 0;
    if (auto err = parseWhole(text, v)) return err;
    // Both bounds are inclusive.
    if (v < min || v > max) return fmt::Errorf(messages::ERROR_VOLUME_IOPS, min, max);
    return {};
  };
}

std::vector<std::string> splitIds(const std::string& answer) {
  std::string compact;
  // Only spaces are removed, not tabs. "a, b,,c" gives ["a", "b", "", "c"], and an empty answer
  // gives [""].
  for (char c : answer)
    if (c != ' ') compact += c;
  std::vector<std::string> ids;
  size_t start = 0;
  for (;;) {
    auto pos = compact.find(',', start);
    ids.push_back(compact.substr(start, pos == std::string::npos ? std::string::npos : pos - start));
    if (pos == std::string::npos) return ids;
    start = pos + 1;
  }
}

prompt::PromptFactoryFunc subscriptionIdsInput(const ClusterOptions& o) {
  // The record is captured by reference, so Provider and Networking are read when the prompter is
  // built, and the record must outlive the factory.
  return [&o](prompt::PrompterPtr& out) {
    std::shared_ptr<prompt::InputPrompter> p;
    auto err = prompt::NewInputPrompter(
        {prompt::WithValidate(prompt::ValidateCSPSubscriptionIDs(o.Provider, o.Networking))}, p);
    out = p;
    return err;
  };
}

const apiv3::ClusterDetail& source(ClusterServ& serv) {
  // The static empty detail lets callers read fields without a null check. The returned reference
  // stays valid for the whole program.
  static const apiv3::ClusterDetail kNone;
  auto s = serv.GetSourceClusterPtr();
  return s ? *s : kNone;
}

}  // namespace detail
}  // namespace skyherd::cmd::cluster::common
