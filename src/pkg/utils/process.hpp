#pragma once
// The two process helpers of the device login: waiting for the Enter key and opening the
// verification page in the user's browser.
#include <functional>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors/error.hpp"

namespace skyherd::utils {

// Reads one line (up to a line break or the end of input) and drops it. The end of input is no
// error; a read failure, or a line longer than 64 KiB, is.
errors::Error WaitForEnter(std::istream& in);

// Starts a program with an argument vector (no shell) and does not wait for it to end.
using Spawner = std::function<errors::Error(const std::vector<std::string>& argv)>;

// Starts argv[0], looked up on PATH, with its standard streams on /dev/null. Only a failure to
// start is reported; the child is reaped in the background.
errors::Error SpawnDetached(const std::vector<std::string>& argv);

// Whether a URL may be handed to the desktop's URL handler: https with a host, or http on a
// loopback host (localhost, 127.0.0.0/8, [::1]); no blanks or control characters.
bool IsSafeBrowserUrl(std::string_view url);

// Opens the URL with the desktop's URL handler (xdg-open) without waiting for it. A URL that is
// not safe to open is not handed to the handler and counts as a failed open: its error is
// returned like a failure to start the handler (what the handler does later is not observed).
errors::Error OpenBrowser(std::string_view url, const Spawner& spawn = SpawnDetached);

}  // namespace skyherd::utils
