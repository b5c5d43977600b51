#include "pkg/scripts/scripts.hpp"

namespace skyherd::scripts {

// The SHA-256 digest of every published cloud script, keyed "<provider>/<name>". A script is
// published from scripts/cloud/<provider>/<name> of this source tree; a test keeps this table
// and those files in step.
std::map<std::string, std::string, std::less<>> PublishedScriptDigests() {
  return {
      {"aws/skyherd-csp-preflight", "7b8c7957b170cf7b56f4f82318ea42b4de4c367bc5842e4001bffa461db5924b"},
      {"aws/skyherd-csp-setup", "0093407e2cb43bd237cacc186a0439518119e1b73ae9aaf2ccb0c38771de8309"},
      {"azure/skyherd-csp-preflight", "76b7458a74c700284f4a692904a53752bf060c1da4e273a7e96300da7e41e0d9"},
      {"azure/skyherd-csp-setup", "029f7df3e39c7d30a867bd71377c4fc7d25bb1b32934f159969c1c64f7886e85"},
      {"gcp/skyherd-csp-preflight", "34e385b97417b074905817aa69a9763a060e86cca3ae3f8cfce35abc457aebea"},
      {"gcp/skyherd-csp-setup", "23ed150a1f953c5fe770328c7a8b3873e4f3cdb12d58391d83e0e7b25a0b9eff"},
  };
}

}  // namespace skyherd::scripts
