/*
 * Builds a fixed command tree under a "skyherd" root: a grouped "cluster" command with "show" and
 * "create" below it, a "config" command and a hidden "secret" one. The flags bind into this
 * struct's own fields, so a test reads parsed values straight off it, and the root's output goes
 * to `out` and `err`. `run` drives the root's ExecuteC, after which `trace` shows which hooks
 * fired, in order.
 */
#pragma once
// A small command tree for the framework's tests: every hook records itself in `trace`.
#include <sstream>

#include "platform/cli/cli.hpp"

namespace skyherd::cli::testing {

struct Tree {
  std::unique_ptr<Command> root;
  // Non-owning pointers into the tree that `root` owns, taken from AddCommand's return so tests
  // can reach each command directly.
  Command *cluster = nullptr, *show = nullptr, *create = nullptr, *config = nullptr;
  std::ostringstream out, err;
  std::string trace;
  std::string output = "table", id, name;
  bool yes = false;
  std::vector<std::string> tags;

  // The hook captures `this`, and the flags point into the fields below, so a Tree must stay at
  // the address it was built at. For args {"a","b"} it appends what, "(", the command's Name(), "
  // a b) " and returns `result`.
  RunFuncE record(std::string what, errors::Error result = {}) {
    return [this, what, result](Command& cmd, const Args& args) {
      trace += what + "(" + cmd.Name();
      for (const auto& a : args) trace += " " + a;
      trace += ") ";
      return result;
    };
  }

  Tree() {
    root = std::make_unique<Command>("skyherd", "SKYHERD CLI");
    root->Long = "The SKYHERD command-line interface.";
    root->Version = "skyherd version v1 (today) \nbuilt here\n";
    root->AddGroup({"management", "Management Commands:"});
    root->AddGroup({"configuration", "Configuration Commands:"});
    root->SetHelpCommandGroupID("configuration");
    // Set on the root as a persistent pre-run, so its entry is recorded for subcommands as well as
    // for the root.
    root->PersistentPreRunE = record("persistent");
    root->SetOut(out);
    root->SetErr(err);

    auto c = std::make_unique<Command>("cluster", "Manage clusters");
    c->Aliases = {"cl"};
    c->GroupID = "management";
    c->PersistentFlags().StringVar(&output, "output", "o", "table", "[table json yaml xml]");
    cluster = root->AddCommand(std::move(c));

    auto s = std::make_unique<Command>("show {--id|--name}", "Show a cluster");
    s->Aliases = {"get"};
    s->Example = "skyherd cluster show --id p-1";
    s->Flags().StringVar(&id, "id", "i", "", "cluster id");
    s->Flags().StringVar(&name, "name", "n", "", "cluster name");
    s->PreRunE = record("prerun");
    s->RunE = record("run");
    show = cluster->AddCommand(std::move(s));

    auto cr = std::make_unique<Command>("create", "Create a cluster");
    cr->Args = ExactArgs(1);
    cr->Flags().BoolVar(&yes, "yes", "y", false, "auto-confirm all confirmations");
    cr->Flags().StringSliceVar(&tags, "tag", "", {}, "tags");
    // Given no variable, the flag keeps its value in its own storage (Bound falls back to own_).
    cr->Flags().StringVar(nullptr, "file", "f", "", "config file");
    cr->PreRunE = record("prerun");
    cr->RunE = record("run");
    create = cluster->AddCommand(std::move(cr));

    auto cfg = std::make_unique<Command>("config", "Manage configuration");
    cfg->GroupID = "configuration";
    cfg->RunE = record("run");
    config = root->AddCommand(std::move(cfg));

    auto hidden = std::make_unique<Command>("secret", "Hidden");
    hidden->Hidden = true;
    hidden->GroupID = "configuration";
    hidden->RunE = record("run");
    root->AddCommand(std::move(hidden));
  }

  Command::Result run(const std::vector<std::string>& args) { return root->ExecuteC(args); }
};

}  // namespace skyherd::cli::testing
