/*
 * Tests the URL helpers together with the header and status helpers of http.hpp. It runs each
 * input through all three escapers, then checks UTF-8 repair, reference resolution, origin
 * comparison, header key and value checks, and the status line.
 */
#include "platform/http/url.hpp"

#include <gtest/gtest.h>

#include "platform/http/http.hpp"

namespace skyherd::http {
namespace {

TEST(Escape, HostSegmentAndQueryComponent) {
  struct Case {
    std::string in, host, segment, query;
  };
  // The cases tell the escapers apart: ':' stays except in a query, and '@' stays only in a
  // segment. Brackets, ';', ',' and !'()* stay only in a host, and a multi-byte character is
  // escaped byte by byte.
  const Case cases[] = {
      {"abc-._~XYZ09", "abc-._~XYZ09", "abc-._~XYZ09", "abc-._~XYZ09"},
      {"a/b?c", "a%2Fb%3Fc", "a%2Fb%3Fc", "a%2Fb%3Fc"},
      {"hsky:aws", "hsky:aws", "hsky:aws", "hsky%3Aaws"},
      {"$&+=@", "$&+=%40", "$&+=@", "%24%26%2B%3D%40"},
      {"evil@127.0.0.1", "evil%40127.0.0.1", "evil@127.0.0.1", "evil%40127.0.0.1"},
      {"[::1]!'()*", "[::1]!'()*", "%5B::1%5D%21%27%28%29%2A", "%5B%3A%3A1%5D%21%27%28%29%2A"},
      {"a b", "a%20b", "a%20b", "a%20b"},
      {"#%;,{}", "%23%25;,%7B%7D", "%23%25%3B%2C%7B%7D", "%23%25%3B%2C%7B%7D"},
      {"\xc3\xa9", "%C3%A9", "%C3%A9", "%C3%A9"},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscapeHost(c.in), c.host) << c.in;
    EXPECT_EQ(EscapeSegment(c.in), c.segment) << c.in;
    EXPECT_EQ(EscapeQueryComponent(c.in), c.query) << c.in;
  }
}

TEST(Escape, InvalidUTF8BecomesReplacementPerByte) {
  const std::string r = "\xEF\xBF\xBD";
  EXPECT_EQ(ToValidUTF8("ok \xc3\xa9"), "ok \xc3\xa9");
  EXPECT_EQ(ToValidUTF8("a\xffz"), "a" + r + "z");
  EXPECT_EQ(ToValidUTF8("\xe2\x82"), r + r);          // truncated sequence
  EXPECT_EQ(ToValidUTF8("\xed\xa0\x80"), r + r + r);  // surrogate
  EXPECT_EQ(ToValidUTF8("\xc0\xaf"), r + r);          // overlong
  EXPECT_EQ(ToValidUTF8("\xf0\x9f\x98\x80"), "\xf0\x9f\x98\x80");
}

TEST(URLs, ResolveAndOrigin) {
  std::string out;
  // Resolution drops the base's query. An absolute path keeps the scheme, host and port, a
  // relative one replaces the last segment, and an absolute URL replaces everything.
  ASSERT_FALSE(ResolveReference("https://a.example:8443/api/v3/x?q=1", "/other", out));
  EXPECT_EQ(out, "https://a.example:8443/other");
  ASSERT_FALSE(ResolveReference("https://a.example/api/v3/x", "y/z", out));
  EXPECT_EQ(out, "https://a.example/api/v3/y/z");
  ASSERT_FALSE(ResolveReference("https://a.example/x", "http://b.example/", out));
  EXPECT_EQ(out, "http://b.example/");

  URL a, b, c;
  // Upper-case letters in the host and an explicit default port leave the origin unchanged;
  // another port changes it.
  ASSERT_FALSE(ParseURL("https://A.example/x", a));
  ASSERT_FALSE(ParseURL("https://a.example:443/y", b));
  ASSERT_FALSE(ParseURL("https://a.example:8443/y", c));
  EXPECT_TRUE(SameOrigin(a, b));
  EXPECT_FALSE(SameOrigin(a, c));
  // A bare path has no scheme and fails to parse, so an error comes back.
  EXPECT_TRUE(ParseURL("/api/v3/x", a));
}

TEST(Headers, CanonicalKeyAndValidity) {
  // Canonical keys capitalise the first letter and each letter after '-' and lower the rest; a key
  // holding a blank comes back unchanged.
  EXPECT_EQ(CanonicalHeaderKey("x-skhd-cli-version"), "X-Skhd-Cli-Version");
  EXPECT_EQ(CanonicalHeaderKey("CONTENT-type"), "Content-Type");
  EXPECT_EQ(CanonicalHeaderKey("bad name"), "bad name");
  // A CR or LF anywhere in a value is refused, so a value cannot start another header line.
  EXPECT_FALSE(ValidHeaderValue("a\r\nInjected: 1"));
  EXPECT_FALSE(ValidHeaderValue("a\nb"));
  EXPECT_TRUE(ValidHeaderValue("Bearer abc"));
  EXPECT_FALSE(ValidHeaderName("a:b"));
  EXPECT_FALSE(ValidHeaderName(""));
}

TEST(Response, StatusLineUsesPhraseTableWhenNoneReceived) {
  Response r;
  r.status = 404;
  // Without a received reason, the phrase comes from the table; a code with no phrase, 599, leaves
  // a trailing blank.
  EXPECT_EQ(r.Status(), "404 Not Found");
  r.reason = "Nope";
  EXPECT_EQ(r.Status(), "404 Nope");
  r = Response{.status = 599};
  EXPECT_EQ(r.Status(), "599 ");
}

}  // namespace
}  // namespace skyherd::http
