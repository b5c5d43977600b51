// skyherd: sets up the application directory, builds the command tree, runs one command line
// and ends with its exit status.
#include <new>
#include <string>
#include <vector>

#include "cmd/root/root.hpp"
#include "cmd/upgrade/upgrade.hpp"
#include "core/appdir.hpp"
#include "core/exit.hpp"
#include "definitions/definitions.hpp"
#include "pkg/apiclient/factory.hpp"
#include "pkg/context/context.hpp"

// Runs before every other initialisation of the program, so no descriptor it opens can take
// the number of a closed standard stream.
__attribute__((constructor(101))) static void openStandardDescriptors() {
  skyherd::core::OpenClosedStandardDescriptors();
}

int main(int argc, char** argv) {
  using namespace skyherd;
  core::EndOutOfMemoryCleanly();
  try {
    core::CreateConfigStore(".nrvl-cli");
    auto ctx = context::NewContext(
        {context::WithAPIV3Client(apiclient::NewAPIV3Client),
         context::WithContextKeyValue(context::CtxAccessKeyEnv, std::string(definitions::AccessKeyEnvVar))});
    ctx->scripts = scripts::PublishedScripts;
    ctx->upgradePrompt = [c = ctx.get()](cli::Command& cmd) { cmd::upgrade::PromptUpgrade(*c, cmd); };
    auto root = cmd::root::createRootCommand(*ctx);
    return cmd::root::run(*root, std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::bad_alloc&) {
    core::ExitOutOfMemory();
  }
}
