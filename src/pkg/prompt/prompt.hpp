#pragma once
// Asking the user for what a command still lacks: questions, flows, widgets, answer hooks and
// the shared input validators.
//
// A command asks through the Ask of its context's prompts, which does nothing unless interactive
// mode is on:
//
//   std::string name;
//   apiv3::Region region;
//   auto regions = std::make_shared<prompt::SelectPrompter>();
//   regions->MainDisplayField = "RegionName";
//   regions->ItemsFunc = [&](prompt::ItemList& out) {
//     std::vector<apiv3::Region> list;
//     if (auto e = fetchRegions(list)) return e;
//     out = list;
//     return errors::Error{};
//   };
//   return ctx.prompts.Ask({
//       {.PromptFactory = prompt::NewInputPrompterFactory({prompt::WithValidate(prompt::ValidateEmpty)}),
//        .Label = "Name", .Skip = nameGiven, .PostAnswerHookE = prompt::BindStr(name)},
//       {.Prompt = regions, .Label = "Region", .PostAnswerHookE = prompt::BindObj(region)},
//   });
//
// PostAnswerHook takes any one-parameter callable of the answer's type instead, e.g.
// [&](const std::vector<std::string>& picked) { ... } for a multiple choice over texts.
#include "pkg/prompt/flow.hpp"
#include "pkg/prompt/hooks.hpp"
#include "pkg/prompt/items.hpp"
#include "pkg/prompt/prompters.hpp"
#include "pkg/prompt/question.hpp"
#include "pkg/prompt/validators.hpp"
