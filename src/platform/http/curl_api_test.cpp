#include "platform/http/curl_api.hpp"

#include <gtest/gtest.h>

namespace skyherd::http {
namespace {

TEST(CurlApiTest, LoadsLibcurlOnceAndKeepsTheAnswer) {
  const CurlApi* curl = nullptr;
  ASSERT_FALSE(LoadCurl(curl)) << LoadCurl(curl).message();
  ASSERT_NE(curl, nullptr);
  const CurlApi* again = nullptr;
  EXPECT_FALSE(LoadCurl(again));
  EXPECT_EQ(again, curl);
  EXPECT_STREQ(curl->easy_strerror(CURLE_OK), "No error");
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
