#pragma once
// Which cloud providers the service hosts itself, and how listings label providers by it.
#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace skyherd::cmdutil {

// Provider ids of the deployments that the service hosts in accounts of its own; "aws", "azure"
// and "gcp" name the customer's own cloud account.
inline constexpr std::array<std::string_view, 3> HskyProviders{"hsky:azure", "hsky:aws", "hsky:gcp"};

// Whether the provider id is one of HskyProviders (exact comparison).
inline bool IsServiceHosted(std::string_view providerId) {
  return std::find(HskyProviders.begin(), HskyProviders.end(), providerId) != HskyProviders.end();
}

// What a listing appends to a provider's name: " (Skyherd)" for a service-hosted provider,
// " (Your Cloud Account)" for every other one.
inline std::string_view ProviderLabel(std::string_view providerId) {
  return IsServiceHosted(providerId) ? " (Skyherd)" : " (Your Cloud Account)";
}

// Appends ProviderLabel to the name of every provider of a listing (records with the fields
// CloudProviderId and CloudProviderName); the entry "All", which stands for every provider, keeps
// its name.
template <class Provider>
void LabelProviders(std::vector<Provider>& providers) {
  for (auto& p : providers)
    if (p.CloudProviderId != "All") p.CloudProviderName += ProviderLabel(p.CloudProviderId);
}

}  // namespace skyherd::cmdutil
