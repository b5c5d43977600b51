/*
 * Builds the three fixed tables that pair error statuses with decoders for reading error answers,
 * and the decoder that keeps an error answer as a plain JSON value. The tables share the entries
 * from 401 to 504 through one macro. They differ only in their 400 entry and in an extra 415
 * entry. The accessors hand out spans over namespace-scope arrays, which live for the whole
 * program.
 */
#include "apiv3/client.hpp"
#include "apiv3/models_common.hpp"

namespace skyherd::apiv3 {
namespace {

#define SKYHERD_ERROR_MODELS_FROM_401                                                                            \
  {401, DecodeErrorModel<Model401>}, {403, DecodeErrorModel<Model403>}, {404, DecodeErrorModel<Model404>},       \
      {409, DecodeErrorModel<Model409>}, {412, DecodeErrorModel<Model412>}, {429, DecodeErrorModel<Model429>},   \
      {500, DecodeErrorModel<Model500>}, {501, DecodeErrorModel<Model501>}, {503, DecodeErrorModel<Model503>}, { \
    504, DecodeErrorModel<Model504>                                                                              \
  }

const ErrorModel kStandard[] = {{400, DecodeErrorModel<Model400>}, SKYHERD_ERROR_MODELS_FROM_401};
const ErrorModel kWith415[] = {
    {400, DecodeErrorModel<Model400>}, SKYHERD_ERROR_MODELS_FROM_401, {415, DecodeErrorModel<Model415>}};
const ErrorModel kWithAny400[] = {{400, DecodeAnyErrorModel}, SKYHERD_ERROR_MODELS_FROM_401};

#undef SKYHERD_ERROR_MODELS_FROM_401

}  // namespace

ErrorModels StandardErrorModels() { return kStandard; }
ErrorModels ErrorModelsWith415() { return kWith415; }
ErrorModels ErrorModelsWithAny400() { return kWithAny400; }

errors::Error DecodeAnyErrorModel(std::string_view json, std::any& model, value::Value& view) {
  value::Value v;
  if (auto err = Decode(json, v)) return err;
  // JSON null leaves both model and view untouched and returns no error, so the caller's error
  // ends up without a model.
  if (v.isNull()) return {};
  view = v;
  model = std::move(v);
  return {};
}

}  // namespace skyherd::apiv3
