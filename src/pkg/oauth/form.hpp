#pragma once
// Talking to the identity provider: form posts, their answers (form-encoded or JSON), the
// provider's error answers and the tokens of a successful answer.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/errors/error.hpp"
#include "platform/http/http.hpp"

namespace skyherd::oauth {

// Form fields; they are sent form-encoded with the keys in byte order.
using FormValues = std::map<std::string, std::string, std::less<>>;

// Posts form values to an address and reads the whole answer.
class FormPoster {
 public:
  virtual ~FormPoster() = default;
  virtual errors::Error PostForm(const std::string& url, const FormValues& values, http::Response& resp) = 0;
};

// Posts through an HTTP client; without one, through the process-wide default client as it is
// at the time of the post.
class HTTPFormPoster : public FormPoster {
 public:
  explicit HTTPFormPoster(std::shared_ptr<http::Client> client = nullptr) : client_(std::move(client)) {}
  errors::Error PostForm(const std::string& url, const FormValues& values, http::Response& resp) override;

 private:
  std::shared_ptr<http::Client> client_;
};

// "a=1&b=x%20y": the values form-encoded, keys in byte order.
std::string EncodeForm(const FormValues& values);

// The tokens of a successful answer.
struct Token {
  std::string AccessToken;
  std::string RefreshToken;
  std::string IdToken;
  std::string Type;
  std::string Scope;
};

// The error answer of the identity provider. Its text is "<description> (<code>)", or the code
// alone without a description, or "HTTP <status>" without either.
class Error : public errors::ErrorBase {
 public:
  Error(std::string code, int responseCode, std::string requestURI, std::string message)
      : Code(std::move(code)),
        ResponseCode(responseCode),
        RequestURI(std::move(requestURI)),
        message_(std::move(message)) {}
  std::string message() const override;

  std::string Code;  // the "error" value
  int ResponseCode;  // the HTTP status
  std::string RequestURI;

 private:
  std::string message_;  // the "error_description" value
};

// One answer of the identity provider: its status, the address posted to and the values read
// from its body.
struct FormResponse {
  int StatusCode = 0;
  std::string requestURI;
  std::map<std::string, std::string, std::less<>> values;

  // The value of a key, or empty.
  std::string Get(std::string_view key) const;
  // The provider's error built from the values.
  errors::Error Err() const;
  // The tokens when "token_type" is present and not empty; otherwise Err().
  errors::Error Token(oauth::Token& out) const;
};

// Posts the form and reads the answer by its media type: form-encoded (first value of each
// key), JSON (text members as they are, numbers as plain decimal text, other members dropped),
// anything else ignored. A transport error comes back alone; a read or decode error together
// with the answer built so far. The status is not judged here.
errors::Error PostForm(FormPoster& client, const std::string& url, const FormValues& values, FormResponse& out);

}  // namespace skyherd::oauth
