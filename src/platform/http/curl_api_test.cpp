#include "platform/http/curl_api.hpp"

#include <gtest/gtest.h>

namespace skyherd::http {
namespace {

TEST(CurlApiTest, LoadsLibcurlOnceAndKeepsTheAnswer) {
  ASSERT_FALSE(LoadCurl()) << LoadCurl().message();
  EXPECT_FALSE(LoadCurl());
  ASSERT_NE(Curl().easy_strerror, nullptr);
  EXPECT_STREQ(Curl().easy_strerror(CURLE_OK), "No error");
}

TEST(CurlApiTest, ALibraryThatCannotServeIsAnError) {
  struct Case {
    const char* file;
    const char* reason;  // part of the loader's explanation
  } cases[] = {
      {"libcurl-absent.so.4", "libcurl-absent.so.4"},
      {"libm.so.6", "curl_global_init"},  // loads, but has none of the functions
  };
  for (const auto& c : cases) {
    CurlApi api{};
    auto err = OpenCurl(c.file, api);
    ASSERT_TRUE(err) << c.file;
    EXPECT_TRUE(err.message().starts_with("cannot load libcurl: ")) << err.message();
    EXPECT_NE(err.message().find(c.reason), std::string::npos) << err.message();
  }
}

}  // namespace
}  // namespace skyherd::http
