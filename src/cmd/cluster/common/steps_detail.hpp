#pragma once
// Helpers the prompt steps share: question builders and small readers of the command state.
#include <algorithm>
#include <string>
#include <string_view>

#include "cmd/cluster/common/steps.hpp"
#include "pkg/prompt/prompt.hpp"

namespace skyherd::apiv3 {
class CloudProvidersApi;
}

namespace skyherd::cmd::cluster::common::detail {

// Puts the first element matching `pred` in first place (swapping it with the first).
template <class T, class Pred>
void swapToFront(std::vector<T>& list, Pred pred) {
  auto it = std::find_if(list.begin(), list.end(), pred);
  if (it != list.end()) std::iter_swap(list.begin(), it);
}

// Whether the command's flag set has the flag and it was given.
bool flagGiven(ClusterServ& serv, std::string_view name);
// The questions of the command's context.
const prompt::Prompts& prompts(ClusterServ& serv);
apiv3::RequestContext requestContext(ClusterServ& serv);
apiv3::CloudProvidersApi& cloudProviders(ClusterServ& serv);  // through the API client

// A "Yes"/"No" choice setting `target`.
prompt::Question yesNo(std::string_view label, bool& target, bool skip = false);
// A text input with optional validator and default, storing through `hook`.
prompt::Question textInput(std::string_view label, prompt::Validator validator, std::optional<std::string> def,
                           prompt::AnyHook hook, bool skip = false);
// Instance types ordered by cpu, then ram (the first of id `firstId` then swapped into first
// place), shown as "name(NvCPU, NGB RAM)".
std::shared_ptr<prompt::SelectPrompter> instanceTypeChoice(
    std::function<errors::Error(std::vector<apiv3::CloudProviderRegionInstanceType>&)> fetch, std::string firstId = "");
// Asks text inputs until an empty answer; gives the non-empty answers.
errors::Error askRepeatedly(ClusterServ& serv, std::string_view label, prompt::Validator validator,
                            std::vector<std::string>& answers);
// Reads a whole number; its error is the number parser's.
errors::Error parseWhole(const std::string& text, long long& out);
// Refuses what is not a whole number within min..max.
prompt::Validator validateVolumeIOPS(long long min, long long max);

// The subscription-id answer without blanks, split at ",".
std::vector<std::string> splitIds(const std::string& answer);
// A text input checking subscription ids against the record's Provider and Networking.
prompt::PromptFactoryFunc subscriptionIdsInput(const ClusterOptions& o);
// The source cluster, or an empty one.
const apiv3::ClusterDetail& source(ClusterServ& serv);

// The size and IOPS questions of a configurable volume type, bounded by a property set; the
// labels are formats of the two bounds; each question skipped as given.
std::vector<prompt::Question> sizeAndIopsQuestions(ClusterOptions& o, const apiv3::VolumeProperties& set,
                                                   std::string_view sizeLabel, std::string_view iopsLabel,
                                                   std::optional<std::string> sizeDefault, bool skipSize,
                                                   bool skipIops);
// Without a property set the size and IOPS bounds are unknown, so nothing sensible can be asked.
errors::Error noPropertySet(const std::string& volumeType);

}  // namespace skyherd::cmd::cluster::common::detail
