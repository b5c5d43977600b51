#pragma once
// The command-line framework: a tree of commands with flags, help, suggestions and completion.
//
// Building a tree
//   auto root = std::make_unique<cli::Command>("skyherd", "short text");
//   root->Long = ...; root->Example = ...; root->Version = "text printed as it is\n";
//   root->AddGroup({"management", "Management Commands:"});
//   root->SetHelpCommandGroupID("configuration");   // group of the "help [command]" command
//   root->PersistentPreRunE = [](cli::Command& cmd, const cli::Args& args) { ...; return Error{}; };
//   root->SetFlagErrorFunc([](cli::Command&, const errors::Error& e) { ... wrap e ... });
//   cli::Command* sub = root->AddCommand(std::move(child));   // help lists children in this order
//   sub->GroupID = "management";
// A command: Use ("name synopsis"), Aliases (the first command declaring a word wins), Short,
// Long, Example, Hidden, GroupID, Args (NoArgs, ExactArgs(n), MinimumNArgs(n), MaximumNArgs(n),
// RangeArgs(a, b), OnlyValidArgs, or any RunFuncE), ValidArgs / ValidArgsFunction (completion of
// arguments), PreRunE, RunE or Run, DisableFlagsInUseLine, SuggestFor.
//
// Flags
//   cmd.Flags().StringVar(&opts.name, "name", "n", "", "usage");       // also BoolVar, IntVar,
//   cmd.Flags().StringSliceVar(...); cmd.Flags().StringToStringVar(...); // a null target keeps
//   cmd.PersistentFlags().BoolVar(...);                                 // the value in the flag
//   cmd.Flags().Var(std::make_shared<MyValue>(), "interactive", "I", "usage").NoOptDefVal = "NoOpt";
//   cmd.Flags().Changed("name"); cmd.Flags().Lookup("name")->Changed; cmd.Flags().GetBool("yes");
//   cmd.MarkFlagRequired("id"); cmd.MarkFlagsMutuallyExclusive({"id", "name"});
//   cmd.MarkFlagsOneRequired({...}); cmd.MarkFlagsRequiredTogether({...});
//   cmd.RegisterFlagCompletionFunc("output", fn);
// Accepted forms: --flag=value, --flag value, -f value, -fvalue, -f=value, -abc (short switches
// combined), "--" ends the flags; a switch (bool, or any flag with NoOptDefVal) takes a value
// only with "=". A list flag splits its value as CSV and appends on repeats; a map flag takes
// key=value pairs. Parse errors: "unknown flag: --x", "unknown shorthand flag: 'x' in -x",
// "flag needs an argument: --x", "invalid argument %q for %q flag: %v", "bad flag syntax: %s".
//
// Running
//   auto [cmd, err] = root->ExecuteC(args);   // args without the program name
// Order: find the command (an unknown first word under the root fails with "unknown command %q
// for %q%s" with suggestions); parse its flags (errors through the flag-error hook); -h/--help
// writes the help to the output stream and succeeds; --version on the root writes Version;
// Args; the nearest PersistentPreRunE; PreRunE; required flags ("required flag(s) %q not set"
// style) and flag groups; RunE/Run. The first error stops and comes back with the command.
// The framework never prints an error or a usage itself: the caller prints err.message() and,
// where wanted, cmd->UsageString(). cmd->Flags().Args() holds the positional arguments after a
// run. A command without an action shows its help.
//
// Texts: HelpString() (long or short text, then the usage), UsageString() ("Usage:", "Aliases:",
// "Examples:", the groups' titles or "Available Commands:", "Flags:", "Global Flags:" and the
// "Use \"<path> [command] --help\" ..." line), Help(), FindSuggestions(word) (the
// "\n\nDid you mean this?\n\t<name>\n" text; names within edit distance SuggestionsMinimumDistance
// (default 2) ignoring case, or with the word as case-insensitive prefix), CommandPath(), Name().
// Streams: SetOut/SetErr/SetIn on the root (children inherit); OutOrStdout(), ErrOrStderr().
//
// Completion: "__complete <words...> <word>" and "__completeNoDesc ..." (hidden, added when
// called; the root pre-run hook sees cmd.Name() == "__complete") write one candidate per line
// ("value\tdescription" with descriptions) and ":<directive>" (ShellCompDirective bits); for a
// "--flag=partial" word the values come without the "--flag=". Scripts that use them:
// BashCompletion/ZshCompletion/FishCompletion/PowerShellCompletion(program, withDescriptions).
#include "platform/cli/command.hpp"
#include "platform/cli/flags.hpp"
