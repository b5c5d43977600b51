// skyherd_standin: the stand-in service on 127.0.0.1, on a free port, with a test CA of its own.
//
//   skyherd_standin [--lifetime SECONDS]
//
// Prints one line, "<port> <CA file>", once it answers, and stops when its standard input ends
// (the end of whoever started it), on SIGTERM, SIGINT or SIGHUP, or after its lifetime (600
// seconds unless given). The CA is removed when it stops.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <thread>

#include "fake/fake_service.hpp"
#include "standin/standin.hpp"

namespace {

int usage() {
  std::fputs("usage: skyherd_standin [--lifetime SECONDS]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  long lifetime = 600;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--lifetime") != 0 || i + 1 == argc) return usage();
    char* end = nullptr;
    lifetime = std::strtol(argv[++i], &end, 10);
    if (*end != '\0' || lifetime <= 0) return usage();
  }
  // The stopping signals are taken by the main thread only (the server's threads inherit the
  // mask), so that the service and the CA are taken down in order.
  sigset_t stop;
  sigemptyset(&stop);
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&stop, s);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  signal(SIGPIPE, SIG_IGN);
  try {
    skyherd::fake::Service svc;
    skyherd::standin::Install(svc);
    std::printf("%d %s\n", svc.Port(), skyherd::fake::TestCAFile().c_str());
    std::fflush(stdout);
    std::thread([] {
      char buf[256];
      while (read(STDIN_FILENO, buf, sizeof buf) > 0) {
      }
      kill(getpid(), SIGTERM);
    }).detach();
    timespec timeout{.tv_sec = lifetime, .tv_nsec = 0};
    sigtimedwait(&stop, nullptr, &timeout);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "skyherd_standin: %s\n", e.what());
    return 1;
  }
  return 0;
}
