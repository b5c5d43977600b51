#pragma once
// The answers of a fake API for in-process tests: a table of routes by method and path below the
// base path. A route whose path has no query answers that path whatever the query; a route with
// a query answers only that exact query. Every route counts its calls, and verify() fails the
// test for each route that was stubbed and never called, unless it is marked optional.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "platform/http/http.hpp"

namespace skyherd::testing {

class Routes {
 public:
  struct Route {
    int status = 200;
    std::string body;
    bool isOptional = false;
    // Marks a route the test does not mind never being called (an answer shared by several
    // tests, or one a case only may need).
    Route& optional() {
      isOptional = true;
      return *this;
    }
  };

  explicit Routes(std::string base) : base_(std::move(base)) {}
  // A copy keeps the answers; assigning one brings its answers back (a table of cases restores
  // the routes it changed) while the record of calls stays.
  Routes(const Routes& other) : base_(other.base_), routes_(other.table()) {}
  Routes& operator=(const Routes& other) {
    if (this == &other) return *this;
    auto answers = other.table();
    std::lock_guard lock(mu_);
    routes_ = std::move(answers);
    return *this;
  }

  // Stubs `method` on `path` with a JSON answer; a route stubbed again gets the new answer and
  // keeps its calls.
  Route& on(const std::string& method, const std::string& path, std::string body, int status = 200) {
    std::lock_guard lock(mu_);
    auto& r = routes_[method + " " + path];
    r.status = status;
    r.body = std::move(body);
    return r;
  }
  // Takes a route away: its requests then fail as a refused connection.
  void off(const std::string& method, const std::string& path) {
    std::lock_guard lock(mu_);
    routes_.erase(method + " " + path);
  }

  // Takes every route away (their calls are kept).
  void clear() {
    std::lock_guard lock(mu_);
    routes_.clear();
  }

  // The answer to a request (for a FakeTransport): the exact route with the query, else the
  // route of the path; "connection refused" when neither is stubbed.
  errors::Error answer(const http::Request& req, http::Response& resp) {
    std::string rest = req.url.rfind(base_, 0) == 0 ? req.url.substr(base_.size()) : req.url;
    std::lock_guard lock(mu_);
    auto it = routes_.find(req.method + " " + rest);
    if (it == routes_.end()) it = routes_.find(req.method + " " + rest.substr(0, rest.find('?')));
    if (it == routes_.end()) return errors::New("connection refused");
    ++calls_[it->first];
    resp.status = it->second.status;
    resp.headers.Set("Content-Type", "application/json");
    resp.body = it->second.body;
    return {};
  }

  // Fails the test once for each route that is neither optional nor was ever called.
  void verify() const {
    std::lock_guard lock(mu_);
    for (const auto& [key, route] : routes_)
      if (!route.isOptional && !calls_.count(key)) ADD_FAILURE() << "stubbed route never called: " << key;
  }

 private:
  std::map<std::string, Route> table() const {
    std::lock_guard lock(mu_);
    return routes_;
  }

  std::string base_;
  mutable std::mutex mu_;  // prompt flows prepare their questions on threads of their own
  std::map<std::string, Route> routes_;
  std::map<std::string, size_t> calls_;
};

}  // namespace skyherd::testing
