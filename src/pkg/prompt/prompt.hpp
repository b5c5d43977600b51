#pragma once
// Asking the user for what a command still lacks: questions, flows, widgets, answer hooks and
// the shared input validators.
#include "pkg/prompt/flow.hpp"
#include "pkg/prompt/hooks.hpp"
#include "pkg/prompt/items.hpp"
#include "pkg/prompt/prompters.hpp"
#include "pkg/prompt/question.hpp"
#include "pkg/prompt/validators.hpp"
