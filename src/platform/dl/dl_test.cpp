#include "platform/dl/dl.hpp"

#include <gtest/gtest.h>

namespace skyherd::dl {
namespace {

// A table of two functions of the C library's mathematics.
struct MathApi {
  double (*cos)(double);
  double (*sqrt)(double);
};

bool resolveMath(void* lib, MathApi& api) { return Resolve(lib, "cos", api.cos) && Resolve(lib, "sqrt", api.sqrt); }

// Finds the first function, then misses one: a table filled halfway.
bool resolveHalf(void* lib, MathApi& api) {
  return Resolve(lib, "cos", api.cos) && Resolve(lib, "skyherd_absent", api.sqrt);
}

TEST(DlOpen, OnlyACompleteTableIsHandedOut) {
  struct Case {
    const char* file;
    bool (*resolve)(void*, MathApi&);
    const char* reason;  // part of the loader's explanation
  } cases[] = {
      {"libm-absent.so.6", resolveMath, "libm-absent.so.6"},
      {"libm.so.6", resolveHalf, "skyherd_absent"},
  };
  for (const auto& c : cases) {
    MathApi api{};
    auto err = Open(c.file, "libm", c.resolve, api);
    ASSERT_TRUE(err) << c.reason;
    EXPECT_TRUE(err.message().starts_with("cannot load libm: ")) << err.message();
    EXPECT_NE(err.message().find(c.reason), std::string::npos) << err.message();
    EXPECT_EQ(api.cos, nullptr) << c.reason;  // nothing points into the library closed again
    // A later attempt starts afresh.
    ASSERT_FALSE(Open("libm.so.6", "libm", resolveMath, api));
    EXPECT_EQ(api.sqrt(4.0), 2.0);
  }
}

int loads = 0;

errors::Error loadMath(MathApi& api) {
  ++loads;
  return Open("libm.so.6", "libm", resolveMath, api);
}

// Opens the library, then fails as a set-up step after opening can.
errors::Error loadThenFail(MathApi& api) {
  if (auto err = loadMath(api)) return err;
  return errors::New("cannot load libm: its set-up failed");
}

TEST(DlLoadOnce, LoadsOnceAndHandsOutOnlyALoadedTable) {
  const int before = loads;
  MathApi stale{};
  for (int i = 0; i < 2; ++i) {
    const MathApi* api = &stale;
    auto err = LoadOnce<MathApi, loadThenFail>(api);
    EXPECT_EQ(err.message(), "cannot load libm: its set-up failed");
    EXPECT_EQ(api, nullptr);
  }
  const MathApi* first = nullptr;
  ASSERT_FALSE((LoadOnce<MathApi, loadMath>(first)));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->sqrt(9.0), 3.0);
  const MathApi* second = nullptr;
  EXPECT_FALSE((LoadOnce<MathApi, loadMath>(second)));
  EXPECT_EQ(second, first);
  EXPECT_LE(loads - before, 2);  // once each, whatever the number of calls
}

}  // namespace
}  // namespace skyherd::dl
