// Decode benchmark: a listing answer of 10,000 clusters (about 10 MB) decoded into the wire
// models and written back as JSON, side by side with a plain parse of the same bytes into a
// JSON document.
//
//   decode_bench [all|models|plain] [clusters]
//
// "all" times every step (best of several rounds); "models" and "plain" run one path once, so
// that the peak memory of each can be read from outside (run.sh uses /usr/bin/time -v).
#include <nlohmann/json.hpp>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "apiv3/models.hpp"

namespace {

using namespace skyherd;

// One cluster as the service answers it, about 1 kB; `i` makes ids and names differ.
void appendCluster(std::string& out, int i) {
  char id[40];
  std::snprintf(id, sizeof id, "p-%08x-4c1e-9d2a-%012d", i * 2654435761u, i);
  const std::string cid = id;
  const std::string seconds = std::to_string(1700000000 + i);
  out +=
      R"({"clusterId":")" + cid + R"(","clusterType":"cluster","groups":[],"tags":[{"tagId":"t-)" +
      std::to_string(i % 17) + R"(","tagName":"team-)" + std::to_string(i % 17) +
      R"("}],"allowedIpRanges":[{"cidrBlock":"10.0.0.0/16","description":"office"}],)"
      R"("backupRetentionPeriod":"30d","clusterArchitecture":{"clusterArchitectureId":"ha","clusterArchitectureName":"HA","nodes":3},)"
      R"("clusterName":"cluster-)" +
      std::to_string(i) +
      R"(","conditions":[{"conditionStatus":"True","message":"ready","reason":"Ready","type":"Ready"}],)"
      R"("createdAt":{"nanos":0,"seconds":)" +
      seconds +
      R"(},"cspAuth":false,)"
      R"("evaluatedPgConfig":[{"name":"max_connections","value":"200"}],)"
      R"("instanceType":{"architecture":"x86","category":"General","cpu":4,"familyName":"D4s","instanceTypeId":"D4s","instanceTypeName":"D4s","ram":16},)"
      R"("maintenanceWindow":{"isEnabled":true,"startDay":3,"startTime":"02:30"},)"
      R"("pgType":{"pgTypeId":"epas","pgTypeName":"Advanced Server"},)"
      R"("pgVersion":{"pgVersionId":"16","pgVersionName":"16"},"phase":"Cluster in healthy state","privateNetworking":false,)"
      R"("provider":{"cloudProviderId":"azure","cloudProviderName":"Azure"},"region":{"regionId":"eastus","regionName":"East US"},)"
      R"("resizingPvc":[],"storage":{"iops":"120","size":"4 Gi","throughput":"25","volumePropertiesId":"P2","volumePropertiesName":"P2","volumeTypeId":"ssd","volumeTypeName":"SSD"}})";
}

std::string makeAnswer(int clusters) {
  std::string out = R"({"data":[)";
  out.reserve(static_cast<std::size_t>(clusters) * 1500);
  for (int i = 0; i < clusters; ++i) {
    if (i) out += ',';
    appendCluster(out, i);
  }
  out += R"(],"paging":{"nextPage":0,"previousPage":0,"totalItems":)" + std::to_string(clusters) + "}}";
  return out;
}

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
  double decode = best(rounds, [&] { decodeModels(text); });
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
  std::printf("decode into models  %10.1f ms  %7.1f MB/s  %5.2fx the plain parse (goal <= 2)\n", decode * 1e3,
              mb / decode, decode / plain);
  std::printf("encode the models   %10.1f ms  %7.1f MB/s  %5.2fx the decode (goal <= 1), %zu bytes\n", encode * 1e3,
              static_cast<double>(encodedSize) / 1e6 / encode, encode / decode, encodedSize);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string_view mode = argc > 1 ? argv[1] : "all";
  int clusters = argc > 2 ? std::atoi(argv[2]) : 10000;
  std::string text = makeAnswer(clusters);
  long base = peakKiB();
  double mb = static_cast<double>(text.size()) / 1e6;
  if (mode == "all") return runAll(text);
  if (mode == "plain") {
    auto doc = nlohmann::json::parse(text);
    std::printf("plain parse: answer %.2f MB, peak growth %.1f MB (%.2fx the answer)\n", mb,
                (peakKiB() - base) / 1024.0, (peakKiB() - base) / 1024.0 / mb);
    return doc.is_object() ? 0 : 1;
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
