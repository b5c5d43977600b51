/*
 * Registers table-driven cases for the estate-resource schema call, each pairing a client call
 * with the HTTP method, encoded target and canned JSON answer the harness checks; one case passes
 * options, the other passes null.
 */
#include "apiv3/sentrel_estates_api.hpp"

#include "apiv3/api_table_test.hpp"

namespace skyherd::apiv3::optable {
namespace {

// One canned answer serves both cases, since they differ only in the request they must produce.
constexpr std::string_view kSchema =
    R"({"data":{"decoded":{"name":"db","schemas":{"public":{"name":"public","tables":{}}}}}})";

}  // namespace

INSTANTIATE_OPERATIONS(SentrelEstates, {{.name = "GetSentrelEstateResourceSchema",
                                         .call = Op([](auto& c, auto& ctx) {
                                           // The target still expects databasesOnly=false, so a
                                           // set flag is sent even when it is false.
                                           SentrelEstatesApiGetSentrelEstateResourceSchemaOpts o{
                                               .DatabasesOnly = false, .UsableInLakehouseSync = true};
                                           // The id r/1 is expected as r%2F1, so a slash inside a
                                           // path parameter is escaped rather than splitting the
                                           // path.
                                           return c.SentrelEstatesApi->GetSentrelEstateResourceSchema(ctx, "r/1", &o);
                                         }),
                                         .method = "GET",
                                         .target = "/projects/prj%201/sentrel-estate-resources/r%2F1/schema"
                                                   "?databasesOnly=false&usableInLakehouseSync=true",
                                         .answer = std::string(kSchema)},
                                        {.name = "GetSentrelEstateResourceSchemaWithoutOptions",
                                         .call = Op([](auto& c, auto& ctx) {
                                           // With null options the target must end at /schema with
                                           // no query string.
                                           return c.SentrelEstatesApi->GetSentrelEstateResourceSchema(ctx, "r1",
                                                                                                      nullptr);
                                         }),
                                         .method = "GET",
                                         .target = "/projects/prj%201/sentrel-estate-resources/r1/schema",
                                         .answer = std::string(kSchema)}});

}  // namespace skyherd::apiv3::optable
