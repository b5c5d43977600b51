/*
 * Checks the encryption key operations through the shared operation table. Each case gives the
 * call, the expected HTTP method, the encoded target, the JSON body and an answer to read. The
 * DELETE case has neither body nor answer, since it returns Result<void>.
 */
#include "apiv3/encryption_keys_api.hpp"

#include "apiv3/api_table_test.hpp"

namespace skyherd::apiv3::optable {

INSTANTIATE_OPERATIONS(
    EncryptionKeys,
    {{.name = "CreateEncryptionKey",
      .call = Op([](auto& c, auto& ctx) {
        // Keys are given as keyName then keyArn, yet the body has keyArn first.
        return c.EncryptionKeysApi->CreateEncryptionKey(ctx, ModelOf(R"({"keyName":"k","keyArn":"a"})"));
      }),
      .method = "POST",
      .target = "/projects/prj%201/encryption-keys",
      .body = "{\"keyArn\":\"a\",\"keyName\":\"k\"}\n",  // members of a generic value in key order
      .answer = R"({"data":{"keyId":"decoded"}})"},
     {.name = "DeleteEncryptionKey",
      .call = Op([](auto& c, auto& ctx) { return c.EncryptionKeysApi->DeleteEncryptionKey(ctx, "k/1?"); }),
      .method = "DELETE",
      .target = "/projects/prj%201/encryption-keys/k%2F1%3F"},
     {.name = "GetEncryptionKey",
      .call = Op([](auto& c, auto& ctx) { return c.EncryptionKeysApi->GetEncryptionKey(ctx, "k1"); }),
      .method = "GET",
      .target = "/projects/prj%201/encryption-keys/k1",
      .answer = R"({"data":{"keyId":"decoded"}})"},
     {.name = "GetEncryptionKeys",
      .call = Op([](auto& c, auto& ctx) {
        // The empty CloudProviderId still appears as "cloudProviderId=", and the keys come out in
        // name order, not field order.
        EncryptionKeysApiGetEncryptionKeysOpts o{.RegionId = "eastus", .CloudProviderId = ""};
        return c.EncryptionKeysApi->GetEncryptionKeys(ctx, &o);
      }),
      .method = "GET",
      .target = "/projects/prj%201/encryption-keys?cloudProviderId=&regionId=eastus",
      .answer = R"({"data":[{"keyId":"decoded","keyName":"k"}]})"},
     {.name = "GetEncryptionKeysNoFieldSet",
      .call = Op([](auto& c, auto& ctx) {
        // Options with no member set leave the target bare, the same as passing null.
        EncryptionKeysApiGetEncryptionKeysOpts o;
        return c.EncryptionKeysApi->GetEncryptionKeys(ctx, &o);
      }),
      .method = "GET",
      .target = "/projects/prj%201/encryption-keys",
      .answer = R"({"data":["decoded"]})"}});

}  // namespace skyherd::apiv3::optable
