#pragma once
// The YAML reader over any source of yaml-cpp's events: the seam through which the tests and the
// fuzz target make calls that yaml-cpp's parser does not (an end of a list or map never started,
// one never ended, a key without a value), so that the reader is shown to hold whatever the parser
// calls.
#include <yaml-cpp/emitterstyle.h>
#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/mark.h>

#include <cstddef>
#include <functional>
#include <string>

#include "apiv3/runtime_codec.hpp"
#include "platform/errors/error.hpp"

namespace skyherd::file {

// Makes the events of one document on the handler it is given; what it throws as a
// YAML::Exception is the reader's error.
using YAMLEvents = std::function<void(YAML::EventHandler&)>;

// YAMLToJSON() of the document that `emit` gives, for a text of `inputSize` bytes (the aliases'
// expansion is bounded by it).
errors::Error EventsToJSON(const YAMLEvents& emit, std::size_t inputSize, const apiv3::Codec* target,
                           std::string& json);

}  // namespace skyherd::file
