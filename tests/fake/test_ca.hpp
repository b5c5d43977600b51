#pragma once
#include <string>

namespace skyherd::fake {

// The CA and server certificate of the fake service, made on first use.
struct TestCA {
  std::string dir, caFile, certFile, keyFile;
  static const TestCA& Get();
  TestCA();
  ~TestCA();
  TestCA(const TestCA&) = delete;
  TestCA& operator=(const TestCA&) = delete;
};

}  // namespace skyherd::fake
