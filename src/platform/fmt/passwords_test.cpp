#include "platform/fmt/passwords.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace skyherd::fmt {
namespace {

TEST(HidePasswords, EveryAddressLosesItsPassword) {
  struct Case {
    std::string text;
    std::string want;
  };
  const Case cases[] = {
      {"Unsupported proxy syntax in 'http://user:secret@127.0.0.1:notaport'",
       "Unsupported proxy syntax in 'http://user:***@127.0.0.1:notaport'"},
      {"Get \"https://u:p@h.test/x?a=b:c@d\": failed", "Get \"https://u:***@h.test/x?a=b:c@d\": failed"},
      {"http://u:p@ss:w@rd@host:1 and socks5h://v:q%40r@[::1]:1080",
       "http://u:***@host:1 and socks5h://v:***@[::1]:1080"},
      {"http://u:sec'ret@h.test'", "http://u:***@h.test'"},
      {"http://u:@h.test", "http://u:***@h.test"},
      // Nothing to hide: no password, or an "@" outside the authority.
      {"https://token@h.test/", "https://token@h.test/"},
      {"https://h.test:8443/users/a:b@c", "https://h.test:8443/users/a:b@c"},
      {"https://h.test/ user:x@y", "https://h.test/ user:x@y"},
      {"mailto:a@b, ://", "mailto:a@b, ://"},
      {"already http://u:***@h.test", "already http://u:***@h.test"},
      {"x://h://u:p@h.test", "x://h://u:***@h.test"},  // the "/" that ends one authority begins the next "://"
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(HidePasswords(c.text), c.want) << c.text;
}

TEST(HidePasswords, KnownAddressesWithoutASchemeToo) {
  const std::vector<std::string> known = {"", "user:s/e@cret@127.0.0.1:notaport", "http://a:b@proxy.test:3128",
                                          "plain.test:3128"};
  EXPECT_EQ(HidePasswords("Unsupported proxy syntax in 'user:s/e@cret@127.0.0.1:notaport'", known),
            "Unsupported proxy syntax in 'user:***@127.0.0.1:notaport'");
  EXPECT_EQ(HidePasswords("via http://a:b@proxy.test:3128 or plain.test:3128", known),
            "via http://a:***@proxy.test:3128 or plain.test:3128");

  // A known address inside another address, or written there by hiding its password, or one
  // whose hiding joins two authorities into one: hidden either way, and hiding again changes
  // nothing more.
  struct Case {
    std::string text, address, want;
  };
  const Case cases[] = {
      {std::string("s://u:@p:e\x01t@h.test"), std::string("p:e\x01t@h.test"), "s://u:***@h.test"},
      {"h://v:p@x/y@z", "h://v:***@x/y@z", "h://v:***@z"},
      {"h://v:l@V:?@V:?a", "*@V:?@V:?a", "h://v:***@V:?a"},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> one = {c.address};
    EXPECT_EQ(HidePasswords(c.text, one), c.want) << c.text;
    EXPECT_EQ(HidePasswords(c.want, one), c.want) << c.text;
  }
}

}  // namespace
}  // namespace skyherd::fmt
