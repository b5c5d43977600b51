/*
 * Drives every MigrationsApi operation through the shared operation table, checking the encoded
 * target, the JSON body sent and how answers and error answers are read. The CreateMigration cases
 * vary the body from a name alone up to a table entry, to show how unset pointers, empty records
 * and empty lists serialize. The CompleteMigration and GetMigration rows also feed 400 answers and
 * name the error model each must yield.
 */
#include "apiv3/migrations_api.hpp"

#include "apiv3/api_table_test.hpp"

namespace skyherd::apiv3::optable {
namespace {

// The answer served for each operation that returns a MigrationResponse.
constexpr std::string_view kMigrationAnswer =
    R"({"data":{"errors":[],"migrationId":"decoded","name":"m","source":{"readerId":"r"},)"
    R"("status":"running","target":{"writerId":"w"}}})";

// Allocates the source and target but leaves them empty, so both serialize as {} rather than null.
// An empty tables argument gives "tables":[].
apiv3::CreateMigration withEnds(std::vector<TableMigration> tables) {
  apiv3::CreateMigration body;
  body.Name = "m";
  body.Source = std::make_shared<OneOfcreateMigrationSource>();
  body.Target = std::make_shared<OneOfcreateMigrationTarget>();
  body.Tables = std::move(tables);
  return body;
}

}  // namespace

// Every operation acts on the context's project; the migration id stays one path segment.
INSTANTIATE_OPERATIONS(
    Migrations, {{.name = "CompleteMigration",
                  .call = Op([](auto& c, auto& ctx) { return c.MigrationsApi->CompleteMigration(ctx, "m/1"); }),
                  .method = "POST",
                  .target = "/projects/prj%201/migrations/m%2F1/complete",
                  .answer = std::string(kMigrationAnswer),
                  .errorAnswers = {{400, R"({"reason":"tables differ"})", "JSON value"},
                                   {400, R"(["a"])", "JSON value"},
                                   {400, "null", ""}}},
                 {.name = "CreateMigrationWithOnlyAName",
                  .call = Op([](auto& c, auto& ctx) {
                    // Only the name is set, so the unset source, target and tables all go out as
                    // null, unlike the empty ones that withEnds assigns.
                    apiv3::CreateMigration body;
                    body.Name = "m";
                    return c.MigrationsApi->CreateMigration(ctx, body);
                  }),
                  .method = "POST",
                  .target = "/projects/prj%201/migrations",
                  .body = "{\"name\":\"m\",\"source\":null,\"tables\":null,\"target\":null}\n",
                  .answer = std::string(kMigrationAnswer)},
                 {.name = "CreateMigrationWithEmptyEndsAndNoTables",
                  .call = Op([](auto& c, auto& ctx) { return c.MigrationsApi->CreateMigration(ctx, withEnds({})); }),
                  .method = "POST",
                  .target = "/projects/prj%201/migrations",
                  .body = "{\"name\":\"m\",\"source\":{},\"tables\":[],\"target\":{}}\n",
                  .answer = std::string(kMigrationAnswer)},
                 {.name = "CreateMigrationOfATableWithoutMappings",
                  .call = Op([](auto& c, auto& ctx) {
                    // The table has only its source name set, so the unset schema and target names
                    // serialize as empty strings and the unset column mappings as null.
                    TableMigration table;
                    table.SourceTableName = "t";
                    return c.MigrationsApi->CreateMigration(ctx, withEnds({table}));
                  }),
                  .method = "POST",
                  .target = "/projects/prj%201/migrations",
                  .body = "{\"name\":\"m\",\"source\":{},\"tables\":[{\"columnMappings\":null,"
                          "\"sourceSchemaName\":\"\",\"sourceTableName\":\"t\",\"targetSchemaName\":\"\","
                          "\"targetTableName\":\"\"}],\"target\":{}}\n",
                  .answer = std::string(kMigrationAnswer)},
                 {.name = "DeleteMigration",
                  .call = Op([](auto& c, auto& ctx) { return c.MigrationsApi->DeleteMigration(ctx, "m/1"); }),
                  .method = "DELETE",
                  .target = "/projects/prj%201/migrations/m%2F1"},
                 {.name = "GetMigration",
                  .call = Op([](auto& c, auto& ctx) { return c.MigrationsApi->GetMigration(ctx, "m/1"); }),
                  .method = "GET",
                  .target = "/projects/prj%201/migrations/m%2F1",
                  .answer = std::string(kMigrationAnswer),
                  .errorAnswers = {{400, R"({"error":{"message":"bad","status":400}})", "Model400"}}},
                 {.name = "ListMigrations",
                  .call = Op([](auto& c, auto& ctx) {
                    // Each option is set. The space in Offset is sent as %20, and the keys come
                    // out as limit, offset, sortDir, sortKey.
                    MigrationsApiListMigrationsOpts o{
                        .Limit = "5", .Offset = "a b", .SortDir = "desc", .SortKey = "createdAt"};
                    return c.MigrationsApi->ListMigrations(ctx, &o);
                  }),
                  .method = "GET",
                  .target = "/projects/prj%201/migrations?limit=5&offset=a%20b&sortDir=desc&sortKey=createdAt",
                  .answer = R"({"data":[{"migrationId":"decoded"}],"paging":{"totalItems":1}})"},
                 {.name = "ListMigrationsWithoutOptions",
                  .call = Op([](auto& c, auto& ctx) { return c.MigrationsApi->ListMigrations(ctx, nullptr); }),
                  .method = "GET",
                  .target = "/projects/prj%201/migrations",
                  .answer = R"({"data":[{"migrationId":"decoded"}]})"},
                 {.name = "PauseMigration",
                  .call = Op([](auto& c, auto& ctx) { return c.MigrationsApi->PauseMigration(ctx, "m/1"); }),
                  .method = "POST",
                  .target = "/projects/prj%201/migrations/m%2F1/pause"},
                 {.name = "ResumeMigration",
                  .call = Op([](auto& c, auto& ctx) { return c.MigrationsApi->ResumeMigration(ctx, "m/1"); }),
                  .method = "POST",
                  .target = "/projects/prj%201/migrations/m%2F1/resume"},
                 {.name = "ValidateMigrationNameWithoutName",
                  .call = Op([](auto& c, auto& ctx) {
                    // An all-default body still sends migrationName as an empty string. The
                    // answer's empty data is kept unchanged.
                    return c.MigrationsApi->ValidateMigrationName(ctx, UtilsValidatemigrationnameBody{});
                  }),
                  .method = "POST",
                  .target = "/projects/prj%201/utils/validate-migration-name",
                  .body = "{\"migrationName\":\"\"}\n",
                  .answer = R"({"data":{}})",
                  .kept = R"({"data":{}})"}});

}  // namespace skyherd::apiv3::optable
