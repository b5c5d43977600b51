/*
 * Checks, case by case, the request that each migration-source and migration-target call sends and
 * what it makes of the answer served back. Each row names a call on the client, the method and
 * encoded target it must produce, the answer body returned and, in kept, a fragment the decoded
 * result must show. In GetMigrationSource, the database member {"host":"h"} is kept as {}.
 */
#include "apiv3/migration_sources_api.hpp"
#include "apiv3/migration_targets_api.hpp"

#include "apiv3/api_table_test.hpp"

namespace skyherd::apiv3::optable {
namespace {

// A source whose database is an object with members: it reads as a present, empty record.
constexpr std::string_view kSource =
    R"({"database":{"host":"h"},"dbInfo":{"dbName":"decoded","dbType":"pg","tables":[]},)"
    R"("isAlive":true,"readerId":"r1","status":"up"})";

}  // namespace

// The two ends of a migration; the source id stays one path segment.
INSTANTIATE_OPERATIONS(
    MigrationSourcesAndTargets,
    {{.name = "DeleteMigrationSource",
      .call = Op([](auto& c, auto& ctx) { return c.MigrationSourcesApi->DeleteMigrationSource(ctx, "s/1 a"); }),
      .method = "DELETE",
      .target = "/projects/prj%201/migration-sources/s%2F1%20a"},
     {.name = "GetMigrationSource",
      .call = Op([](auto& c, auto& ctx) { return c.MigrationSourcesApi->GetMigrationSource(ctx, "s/1 a"); }),
      .method = "GET",
      .target = "/projects/prj%201/migration-sources/s%2F1%20a",
      .answer = "{\"data\":" + std::string(kSource) + "}",
      .kept = R"("database":{},"dbInfo":{"dbName":"decoded")"},
     {.name = "ListMigrationSources",
      .call = Op([](auto& c, auto& ctx) {
        // Every option is set, even a false flag, and each appears in the query, so
        // usableInMigration=false is sent rather than dropped.
        MigrationSourcesApiListMigrationSourcesOpts o{.Limit = "10", .Offset = "20", .UsableInMigration = false};
        return c.MigrationSourcesApi->ListMigrationSources(ctx, &o);
      }),
      .method = "GET",
      .target = "/projects/prj%201/migration-sources?limit=10&offset=20&usableInMigration=false",
      .answer = "{\"data\":[" + std::string(kSource) + "]}"},
     {.name = "ListMigrationSourcesWithoutOptions",
      .call = Op([](auto& c, auto& ctx) {
        // The options struct is built with defaults but is not null, and its unset members add no
        // query terms, so the target has no question mark.
        MigrationSourcesApiListMigrationSourcesOpts none;
        return c.MigrationSourcesApi->ListMigrationSources(ctx, &none);
      }),
      .method = "GET",
      .target = "/projects/prj%201/migration-sources",
      .answer = "{\"data\":[" + std::string(kSource) + "]}"},
     {.name = "ListMigrationTargets",
      .call = Op([](auto& c, auto& ctx) {
        // A limit that is no number and an empty offset both pass through as written, giving
        // limit=ten&offset=. The kept fragment shows destination {"x":1} read back as {} and the
        // absent isAlive as false.
        MigrationTargetsApiListMigrationTargetsOpts o{.Limit = "ten", .Offset = ""};
        return c.MigrationTargetsApi->ListMigrationTargets(ctx, &o);
      }),
      .method = "GET",
      .target = "/projects/prj%201/migration-targets?limit=ten&offset=",
      .answer = R"({"data":[{"destination":{"x":1},"status":"up","writerId":"decoded"}]})",
      .kept = R"("destination":{},"isAlive":false,)"},
     {.name = "ListMigrationTargetsWithoutOptions",
      .call = Op([](auto& c, auto& ctx) { return c.MigrationTargetsApi->ListMigrationTargets(ctx, nullptr); }),
      .method = "GET",
      .target = "/projects/prj%201/migration-targets",
      .answer = R"({"data":[{"writerId":"decoded"}]})"}});

}  // namespace skyherd::apiv3::optable
