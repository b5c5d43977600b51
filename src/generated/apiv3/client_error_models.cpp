/*
 * Builds the two static tables that map an HTTP status to the decoder of its error model, and
 * hands them out. The first holds eleven standard statuses; the second holds the same eleven with
 * 415 added.
 */
#include "generated/apiv3/client.hpp"
#include "generated/apiv3/models_common.hpp"

namespace skyherd::apiv3 {
namespace {

// One shared list keeps the first eleven entries of both tables identical; it is undefined right
// after use.
#define SKYHERD_STANDARD_ERROR_MODELS                                                      \
  {400, DecodeErrorModel<Model400>}, {401, DecodeErrorModel<Model401>},                    \
      {403, DecodeErrorModel<Model403>}, {404, DecodeErrorModel<Model404>},                \
      {409, DecodeErrorModel<Model409>}, {412, DecodeErrorModel<Model412>},                \
      {429, DecodeErrorModel<Model429>}, {500, DecodeErrorModel<Model500>},                \
      {501, DecodeErrorModel<Model501>}, {503, DecodeErrorModel<Model503>},                \
      {504, DecodeErrorModel<Model504>}

const ErrorModel kStandard[] = {SKYHERD_STANDARD_ERROR_MODELS};
const ErrorModel kWith415[] = {SKYHERD_STANDARD_ERROR_MODELS, {415, DecodeErrorModel<Model415>}};

#undef SKYHERD_STANDARD_ERROR_MODELS

}  // namespace

ErrorModels StandardErrorModels() { return kStandard; }
ErrorModels ErrorModelsWith415() { return kWith415; }

}  // namespace skyherd::apiv3
