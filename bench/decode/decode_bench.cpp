// Decode benchmark: a listing answer of 10,000 clusters (about 10 MB) decoded into the wire
// models and written back as JSON, side by side with a plain parse of the same bytes into a
// JSON document and a simdjson parse.
//
//   decode_bench [all|models|plain|decode] [clusters]
//
// "all" times every step (best of several rounds); "models" and "plain" run one path once, so
// that the peak memory of each can be read from outside (run.sh uses /usr/bin/time -v);
// "decode" only decodes, twenty times over, for a profiler.
#include <simdjson.h>
#include <nlohmann/json.hpp>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "apiv3/models.hpp"
#include "bench/answers.hpp"

namespace {

using namespace skyherd;

double secondsOf(const std::function<void()>& f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double best(int rounds, const std::function<void()>& f) {
  double b = 1e9;
  for (int i = 0; i < rounds; ++i) b = std::min(b, secondsOf(f));
  return b;
}

long peakKiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "decode_bench: %s\n", what.c_str());
  std::exit(1);
}

apiv3::Clusters decodeModels(const std::string& text) {
  apiv3::Clusters c;
  if (auto err = apiv3::Decode(text, c)) die("decode: " + err.message());
  if (!c.Data || c.Data->empty()) die("decode: no clusters");
  return c;
}

int runAll(const std::string& text) {
  const int rounds = 5;
  std::size_t encodedSize = 0;
  double plain = best(rounds, [&] {
    auto doc = nlohmann::json::parse(text);
    if (!doc.is_object()) die("plain parse");
  });
  // simdjson parses into its tape; walking every element makes it read them all.
  simdjson::dom::parser simd;
  simdjson::padded_string padded(text);
  double fast = best(rounds, [&] {
    simdjson::dom::element doc;
    if (simd.parse(padded).get(doc)) die("simdjson parse");
    std::size_t n = 0;
    for (auto c : doc["data"].get_array()) n += c.get_object().size();
    if (n == 0) die("simdjson walk");
  });
  double decode = best(rounds, [&] { decodeModels(text); });
  // The decode above frees its models too; here the two are timed apart.
  double freeing = 1e9;
  for (int i = 0; i < rounds; ++i) {
    auto models = std::make_unique<apiv3::Clusters>(decodeModels(text));
    freeing = std::min(freeing, secondsOf([&] { models.reset(); }));
  }
  apiv3::Clusters c = decodeModels(text);
  std::string out;
  double encode = best(rounds, [&] {
    if (auto err = apiv3::Encode(c, json::WriterOptions{}, out)) die("encode: " + err.message());
    encodedSize = out.size();
  });
  if (out != text) die("the written JSON differs from the answer");
  double mb = static_cast<double>(text.size()) / 1e6;
  std::printf("answer              %10.2f MB (%zu clusters)\n", mb, c.Data->size());
  std::printf("plain parse (DOM)   %10.1f ms  %7.1f MB/s\n", plain * 1e3, mb / plain);
  std::printf("simdjson parse      %10.1f ms  %7.1f MB/s\n", fast * 1e3, mb / fast);
  std::printf("decode into models  %10.1f ms  %7.1f MB/s  %5.2fx the plain parse, %5.2fx simdjson (goal <= 3)\n",
              decode * 1e3, mb / decode, decode / plain, decode / fast);
  std::printf("  of which freeing  %10.1f ms (the models' own allocations)\n", freeing * 1e3);
  std::printf("encode the models   %10.1f ms  %7.1f MB/s  %5.2fx the decode, %zu bytes\n", encode * 1e3,
              static_cast<double>(encodedSize) / 1e6 / encode, encode / decode, encodedSize);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string_view mode = argc > 1 ? argv[1] : "all";
  int clusters = argc > 2 ? std::atoi(argv[2]) : 10000;
  std::string text = bench::ClustersAnswer(clusters);
  long base = peakKiB();
  double mb = static_cast<double>(text.size()) / 1e6;
  if (mode == "all") return runAll(text);
  if (mode == "plain") {
    auto doc = nlohmann::json::parse(text);
    std::printf("plain parse: answer %.2f MB, peak growth %.1f MB (%.2fx the answer)\n", mb,
                (peakKiB() - base) / 1024.0, (peakKiB() - base) / 1024.0 / mb);
    return doc.is_object() ? 0 : 1;
  }
  if (mode == "decode") {
    for (int i = 0; i < 20; ++i) decodeModels(text);
    return 0;
  }
  if (mode == "models") {
    apiv3::Clusters c = decodeModels(text);
    long afterDecode = peakKiB();
    text = std::string();  // the answer is dropped once decoded, as the client does
    std::string out;
    if (auto err = apiv3::Encode(c, json::WriterOptions{}, out)) die("encode: " + err.message());
    std::printf(
        "models: answer %.2f MB, peak growth by decoding %.1f MB (%.2fx the answer), "
        "with encoding %.1f MB (%.2fx)\n",
        mb, (afterDecode - base) / 1024.0, (afterDecode - base) / 1024.0 / mb, (peakKiB() - base) / 1024.0,
        (peakKiB() - base) / 1024.0 / mb);
    return 0;
  }
  die("unknown mode " + std::string(mode));
}
