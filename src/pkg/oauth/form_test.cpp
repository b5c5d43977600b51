/*
 * Tests PostForm, HTTPFormPoster and FormResponse. A scripted provider answers each post with one
 * prepared response, and a fake transport records the request actually sent. The cases cover each
 * media type, decode errors that keep partial values, transport errors that leave the output
 * alone, the encoded body and the three forms of the provider's error text.
 */
#include "pkg/oauth/form.hpp"

#include <gtest/gtest.h>

#include "pkg/oauth/oauth_testing.hpp"
#include "support/fake_transport.hpp"

namespace skyherd::oauth {
namespace {

// An empty contentType sets no header at all, which PostForm treats as an unknown media type.
http::Response answer(int status, std::string contentType, std::string body) {
  http::Response r;
  r.status = status;
  if (!contentType.empty()) r.headers.Set("Content-Type", contentType);
  r.body = std::move(body);
  return r;
}

// When err is null the post must succeed; otherwise the error is handed back so the test can check
// it beside the partial answer.
FormResponse post(http::Response r, errors::Error* err = nullptr) {
  testing::ScriptedProvider provider({std::move(r)});
  FormResponse out;
  auto e = PostForm(provider, "https://idp.test/oauth/token", {}, out);
  if (err)
    *err = e;
  else
    EXPECT_FALSE(e) << e.message();
  return out;
}

TEST(PostForm, ReadsTheAnswerByItsMediaType) {
  struct Case {
    const char* name;
    const char* contentType;
    const char* body;
    std::map<std::string, std::string, std::less<>> values;
  };
  // "x+y%21" unescapes to "x y!", the repeated a keeps 1 and bare c gets an empty value. 1e21
  // comes out as 22 plain digits. The last two cases show the body is ignored without a form or
  // JSON type.
  const Case cases[] = {
      {"form", "application/x-www-form-urlencoded", "a=1&b=x+y%21&a=2&c", {{"a", "1"}, {"b", "x y!"}, {"c", ""}}},
      {"form with charset", "Application/X-WWW-Form-Urlencoded ; charset=utf-8", "k=v", {{"k", "v"}}},
      {"json texts and numbers",
       "application/json",
       R"({"token_type":"Bearer","expires_in":1800,"interval":5,"ratio":0.5,"big":1e21,)"
       R"("ok":true,"none":null,"obj":{"a":1},"list":[1]})",
       {{"token_type", "Bearer"},
        {"expires_in", "1800"},
        {"interval", "5"},
        {"ratio", "0.5"},
        {"big", "1000000000000000000000"}}},
      {"other type ignored", "text/html", "<html>token_type=x</html>", {}},
      {"no type ignored", "", "token_type=x", {}},
  };
  for (const auto& c : cases) {
    // Status 201 shows that the status and address are copied through whatever the status is.
    FormResponse r = post(answer(201, c.contentType, c.body));
    EXPECT_EQ(r.values, c.values) << c.name;
    EXPECT_EQ(r.StatusCode, 201) << c.name;
    EXPECT_EQ(r.requestURI, "https://idp.test/oauth/token") << c.name;
  }
}

TEST(PostForm, DecodeErrorsComeWithTheAnswerSoFar) {
  errors::Error err;
  // Invalid JSON under a 502 gives an error, keeps the status and stores no values.
  FormResponse r = post(answer(502, "application/json", "<html>"), &err);
  ASSERT_TRUE(err);
  EXPECT_EQ(r.StatusCode, 502);
  EXPECT_TRUE(r.values.empty());

  // An array parses as JSON but is rejected for not being an object.
  r = post(answer(200, "application/json", "[1,2]"), &err);
  EXPECT_TRUE(err);

  // The bad middle pair is reported while both of its neighbours are still stored.
  r = post(answer(200, "application/x-www-form-urlencoded", "a=1&b=%zz&c=3"), &err);
  ASSERT_TRUE(err);
  EXPECT_EQ(err.message(), R"(invalid URL escape "%zz")");
  EXPECT_EQ(r.Get("a"), "1");
  EXPECT_EQ(r.Get("c"), "3");
}

TEST(PostForm, TransportErrorsComeAlone) {
  struct Failing : FormPoster {
    errors::Error PostForm(const std::string&, const FormValues&, http::Response&) override {
      return errors::New("connection refused");
    }
  } failing;
  FormResponse out;
  // This marker would read 0 if PostForm had reset out before returning the transport error.
  out.StatusCode = -1;
  EXPECT_EQ(PostForm(failing, "https://idp.test", {}, out).message(), "connection refused");
  EXPECT_EQ(out.StatusCode, -1);
}

TEST(HTTPFormPoster, PostsTheFormEncodedWithKeysInOrder) {
  auto transport = std::make_shared<skyherd::testing::FakeTransport>();
  HTTPFormPoster poster(std::make_shared<http::Client>(transport));
  http::Response resp;
  // Keys go out as a, client_id, scope. é is sent as its two UTF-8 bytes, and the '/' and '&'
  // inside a value are escaped so they cannot split the body.
  ASSERT_FALSE(poster.PostForm("https://idp.test/oauth/device/code",
                               {{"scope", "openid profile"}, {"client_id", "c/1&2"}, {"a", "é"}}, resp));
  auto reqs = transport->requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].method, "POST");
  EXPECT_EQ(reqs[0].url, "https://idp.test/oauth/device/code");
  EXPECT_EQ(reqs[0].headers.Get("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(reqs[0].body, "a=%C3%A9&client_id=c%2F1%262&scope=openid%20profile");
}

TEST(FormResponse, TokenOrTheProvidersError) {
  struct Case {
    const char* body;
    int status;
    const char* error;  // empty: a token
  };
  // An empty token_type counts as absent. The last body is posted without a type, so no values are
  // read and only the status remains.
  const Case cases[] = {
      {R"({"token_type":"Bearer","access_token":"a"})", 200, ""},
      {R"({"error":"access_denied","error_description":"User refused"})", 403, "User refused (access_denied)"},
      {R"({"error":"access_denied"})", 403, "access_denied"},
      {R"({"error_description":"no code given"})", 400, "no code given ()"},
      {R"({"token_type":""})", 500, "HTTP 500"},
      {"", 500, "HTTP 500"},
  };
  for (const auto& c : cases) {
    const char* type = *c.body ? "application/json" : "";
    FormResponse r = post(answer(c.status, type, c.body));
    Token tok;
    auto err = r.Token(tok);
    EXPECT_EQ(err.message(), c.error) << c.body;
    if (err) {
      ASSERT_TRUE(err.is<Error>());
      EXPECT_EQ(err.is<Error>()->ResponseCode, c.status);
      EXPECT_EQ(err.is<Error>()->RequestURI, "https://idp.test/oauth/token");
    }
  }
  Token tok;
  // Granted() fills every token field and also carries expires_in, which Token ignores.
  ASSERT_FALSE(post(testing::Granted()).Token(tok));
  EXPECT_EQ(tok.AccessToken, "at-1");
  EXPECT_EQ(tok.RefreshToken, "rt-1");
  EXPECT_EQ(tok.IdToken, "id-1");
  EXPECT_EQ(tok.Type, "Bearer");
  EXPECT_EQ(tok.Scope, "openid");
}

}  // namespace
}  // namespace skyherd::oauth
