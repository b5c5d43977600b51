#pragma once
// The items of a choice question: texts, or records of one type (anything with a ToValue
// function found by argument-dependent lookup, such as the wire models, or value::Value records).
#include <any>
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/value/value.hpp"

namespace skyherd::prompt {

class ItemList {
 public:
  ItemList() = default;  // unset (distinct from a set but empty list)
  template <class T>
  ItemList(std::vector<T> items) : impl_(std::make_shared<const Typed<T>>(std::move(items))) {}

  bool isSet() const { return impl_ != nullptr; }
  std::size_t size() const { return impl_ ? impl_->size() : 0; }
  bool empty() const { return size() == 0; }
  // True for a list of texts, whose option texts are the texts themselves.
  bool isText() const { return impl_ && impl_->isText(); }

  // Item i as a T.
  std::any at(std::size_t i) const { return impl_->at(i); }
  // The items at the given positions, as a std::vector<T>.
  std::any pick(const std::vector<std::size_t>& positions) const { return impl_->pick(positions); }
  // Text of item i of a text list.
  std::string text(std::size_t i) const { return impl_->text(i); }
  // Dynamic view of item i of a record list, for option templates.
  value::Value view(std::size_t i) const { return impl_->view(i); }

 private:
  struct Impl {
    virtual ~Impl() = default;
    virtual std::size_t size() const = 0;
    virtual bool isText() const = 0;
    virtual std::any at(std::size_t i) const = 0;
    virtual std::any pick(const std::vector<std::size_t>& positions) const = 0;
    virtual std::string text(std::size_t i) const = 0;
    virtual value::Value view(std::size_t i) const = 0;
  };

  template <class T>
  struct Typed final : Impl {
    explicit Typed(std::vector<T> v) : items(std::move(v)) {}
    std::size_t size() const override { return items.size(); }
    bool isText() const override { return std::is_same_v<T, std::string>; }
    std::any at(std::size_t i) const override { return items.at(i); }
    std::any pick(const std::vector<std::size_t>& positions) const override {
      std::vector<T> picked;
      for (std::size_t p : positions) picked.push_back(items.at(p));
      return picked;
    }
    std::string text(std::size_t i) const override {
      if constexpr (std::is_same_v<T, std::string>)
        return items.at(i);
      else
        return {};
    }
    value::Value view(std::size_t i) const override {
      if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, value::Value>)
        return items.at(i);
      else
        return ToValue(items.at(i));
    }
    std::vector<T> items;
  };

  std::shared_ptr<const Impl> impl_;
};

}  // namespace skyherd::prompt
