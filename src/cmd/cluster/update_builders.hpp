#pragma once
// What cluster update and analytics update share: the table of update flags and the command
// built from it (find the cluster, build the body, confirm, send).
//
//   const auto& fc = common::FlagConsts;
//   return NewUpdateCmd(ctx, {.Short = "...", .Alias = "uac", ..., .Flags = {fc.ID, fc.Provider, ...},
//                             .ClusterTypes = {"analytical"}});
//
// One row of the table (update_builders.cpp) defines a flag: its names and help text, where its
// value goes, and the update builder that takes it into the PATCH body. A command names the rows
// it offers, in its help order; its pre-run refusal of a run that changes nothing and its builders
// follow from those rows, in table order. A builder that refuses the values ends the run before
// anything is sent.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pkg/cmdutil/flag.hpp"
#include "pkg/context/context.hpp"
#include "platform/cli/command.hpp"

namespace skyherd::cmd::cluster {

// What sets one update command apart from the other.
struct UpdateCommandParts {
  std::string_view Short;
  std::string_view Alias;
  std::string_view Long;  // followed by the line that the command is not interactive
  std::string Example;
  // The flags offered, in help order: each names a row of the update flag table by its long name
  // (a name the table lacks, or one given twice, throws when the command is made).
  std::vector<cmdutil::Flag> Flags;
  // Run in order after the check that at least one flag changes something; every error becomes a
  // flag error.
  std::vector<cli::RunFuncE> PreRun;
  std::vector<std::string> ClusterTypes;  // the types the finder accepts
};

// An update command: finds the cluster, refuses one in maintenance, builds the body with the
// builders in order, confirms and sends the PATCH. Nothing is sent before the confirmation.
std::unique_ptr<cli::Command> NewUpdateCmd(context::Context& ctx, UpdateCommandParts parts);

// The long names of the update flag table's rows, in table order.
std::vector<std::string_view> UpdateFlagNames();

}  // namespace skyherd::cmd::cluster
