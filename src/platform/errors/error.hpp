#pragma once
// The one error value that travels from a command up to the entry point.
// An empty Error means success. Kinds are subclasses of ErrorBase; a direct type test looks at
// the outermost error only (wrapping hides the kind), As() walks the wrapped chain.
#include <memory>
#include <string>
#include <utility>

namespace skyherd::errors {

class ErrorBase {
 public:
  virtual ~ErrorBase() = default;
  virtual std::string message() const = 0;
  // The wrapped error (the %w argument), or null.
  virtual std::shared_ptr<const ErrorBase> unwrap() const { return nullptr; }
};

class Error {
 public:
  Error() = default;
  Error(std::shared_ptr<const ErrorBase> e) : e_(std::move(e)) {}

  explicit operator bool() const { return e_ != nullptr; }
  std::string message() const { return e_ ? e_->message() : std::string(); }
  const std::shared_ptr<const ErrorBase>& base() const { return e_; }

  // Direct type test of the outermost error.
  template <class T>
  const T* is() const {
    return dynamic_cast<const T*>(e_.get());
  }
  // First error of type T along the wrapped chain.
  template <class T>
  const T* as() const {
    for (auto p = e_; p; p = p->unwrap())
      if (auto t = dynamic_cast<const T*>(p.get())) return t;
    return nullptr;
  }

 private:
  std::shared_ptr<const ErrorBase> e_;
};

// A plain text error, optionally wrapping another one.
class TextError : public ErrorBase {
 public:
  explicit TextError(std::string text, Error wrapped = {}) : text_(std::move(text)), wrapped_(std::move(wrapped)) {}
  std::string message() const override { return text_; }
  std::shared_ptr<const ErrorBase> unwrap() const override { return wrapped_.base(); }

 private:
  std::string text_;
  Error wrapped_;
};

inline Error New(std::string text) { return Error(std::make_shared<TextError>(std::move(text))); }
// An error whose text is already formatted and which keeps `wrapped` retrievable.
inline Error Wrap(std::string text, Error wrapped) {
  return Error(std::make_shared<TextError>(std::move(text), std::move(wrapped)));
}
template <class T, class... A>
Error Make(A&&... a) {
  return Error(std::make_shared<T>(std::forward<A>(a)...));
}

}  // namespace skyherd::errors
