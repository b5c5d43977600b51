#pragma once
// The release feed and the executable download over HTTP. Both go over https, or over http to
// a loopback address only, and the download stays on the feed's host.
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "pkg/upgrade/release.hpp"
#include "platform/errors/error.hpp"
#include "platform/http/curl_transport.hpp"

namespace skyherd::upgrade {

inline constexpr std::string_view DefaultReleaseAddress = "https://releases.skyherd.example/cli";
// Overrides the release address when set and not empty.
inline constexpr std::string_view ReleaseAddressEnvVar = "SKYHEERD_RELEASE_ADDRESS";

// The base address of the feed.
std::string ReleaseAddress();

// Fails unless the address is https, or http to 127.0.0.0/8 or [::1].
errors::Error CheckAddress(std::string_view url);

// GET of the base address followed by "/latest.json", decoded as the feed whatever the status;
// `limit` bounds the whole exchange (zero: no limit).
errors::Error LoadLatestRelease(std::chrono::milliseconds limit, Release& out);

// The most an executable may take, as it comes or decompressed: the HTTP layer's answer limit.
inline constexpr std::size_t MaxExecutableBytes = http::CurlTransport::kMaxBody;

// Decompresses a gzip body. Decompressing stops with an error as soon as the text would pass
// `limit` bytes, so no more than that is ever held.
errors::Error Gunzip(std::string_view in, std::size_t limit, std::string& out);

// GET of the release's download address with "Accept-Encoding: gzip"; 200 and 206 are taken,
// a gzip body is decompressed within MaxExecutableBytes. A progress bar is drawn on standard output when it is a terminal
// and the answer states its length.
errors::Error DownloadBinary(const Release& release, std::string& out);

}  // namespace skyherd::upgrade
