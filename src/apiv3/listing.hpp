#pragma once
// Listing answers read one element at a time. The answer's record is decoded without its list,
// whose array is only checked; its elements stay text in the answer until each is read into a
// scratch model, so that a listing of any length is printed without holding all its models.
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "apiv3/client.hpp"
#include "apiv3/runtime_codec.hpp"
#include "platform/parallel/parallel.hpp"

namespace skyherd::apiv3 {

template <class Outer, class Item>
class Listing {
 public:
  using List = std::optional<std::vector<Item>>;

  Listing() = default;
  explicit Listing(List Outer::*field) : field_(field) {}

  // The answer's record; its list field is left unset when the answer held an array there.
  Outer answer{};

  // Whether the answer held an array in the list field (then the elements are the list).
  bool listed() const { return listed_; }
  std::size_t size() const { return items_.size(); }

  // Reads element i into item, reset first. False for an element that is not an object or null:
  // such elements are skipped, as a decoded list of records skips them.
  bool read(std::size_t i, Item& item) const {
    const std::string_view text = items_[i];
    item = Item{};
    if (text.front() != '{' && text.front() != 'n') return false;
    errors::Error ignored;  // a member of the wrong type is skipped, as in a whole answer
    decodeWith(text, CodecFor<Item>::get(), &item, ignored);
    return true;
  }

  // Calls use(item) for every element that reads as an item, in order; one scratch item serves all.
  template <class Use>
  void forEach(Use&& use) const {
    Item item;
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (read(i, item)) use(item);
  }

  // Reads the elements in runs of about runBytes of text, on several threads when the list's
  // text reaches parallelFrom bytes: r = work(begin, end) makes a run's result from elements
  // [begin, end) (on any thread: see forRange), take(r) gets the results on this thread, in order.
  template <class R, class Work, class Take>
  void inRuns(Work&& work, Take&& take) const {
    std::size_t total = 0;
    const std::vector<std::size_t> starts = runsOf(items_, runBytes, total);
    const unsigned threads = total >= parallelFrom ? parallel::Workers() : 1;
    parallel::Ordered<R>(
        starts.size(), threads,
        [&](std::size_t k) { return work(starts[k], k + 1 < starts.size() ? starts[k + 1] : items_.size()); },
        [&](std::size_t, R& r) { take(r); });
  }

  // Calls use(item) for the elements [begin, end) that read as items, in order, with one scratch item.
  template <class Use>
  void forRange(std::size_t begin, std::size_t end, Use&& use) const {
    Item item;
    for (std::size_t i = begin; i < end; ++i)
      if (read(i, item)) use(item);
  }

  // Writes the elements for which show(item) holds (show may change the item first, and runs on
  // several threads at once for a long list) into the open array of `w`, after none when
  // `first`, else after others. Returns whether the array holds elements now: any written here,
  // or the others before.
  template <class Show>
  bool writeItems(value::Sink& w, Show&& show, bool first = true) const {
    std::string unused;
    std::unique_ptr<value::Sink> like = w.branch(unused, true);  // the writer's state, kept still
    if (!like) {
      forEach([&](Item& item) {
        if (!show(item)) return;
        writeElement(CodecFor<Item>::get(), &item, w);
        first = false;
      });
      return !first;
    }
    // Each run's first element is written both as the list's first and as one after others.
    struct Piece {
      std::string asFirst, asNext, rest;
      bool any = false;
    };
    inRuns<Piece>(
        [&](std::size_t begin, std::size_t end) {
          Piece p;
          std::unique_ptr<value::Sink> rest;
          forRange(begin, end, [&](Item& item) {
            if (!show(item)) return;
            if (p.any) return writeElement(CodecFor<Item>::get(), &item, *rest);
            writeElement(CodecFor<Item>::get(), &item, *like->branch(p.asFirst, true));
            writeElement(CodecFor<Item>::get(), &item, *like->branch(p.asNext, false));
            rest = like->branch(p.rest, false);
            p.any = true;
          });
          rest.reset();  // its text is complete once it goes
          return p;
        },
        [&](Piece& p) {
          if (!p.any) return;
          w.append(first ? p.asFirst : p.asNext);
          w.append(p.rest);
          first = false;
        });
    return !first;
  }

  // Writes the answer with `writeItems` writing the content of its list (between the brackets).
  void write(value::Sink& w, const std::function<void(value::Sink&)>& writeItems) const {
    if (!listed_) return writeElement(CodecFor<Outer>::get(), &answer, w);
    writeRecordWith(
        *codec::recordOf<Outer>(), &answer, &(answer.*field_),
        [&writeItems](value::Sink& s) {
          s.beginArray();
          writeItems(s);
          s.endArray();
        },
        w);
  }

  // The answer with `items` as its list (when it held one).
  Outer with(std::vector<Item> items) const {
    Outer all = answer;
    if (listed_) all.*field_ = std::move(items);
    return all;
  }

  // Reads a 2xx answer as DecodeAnswer reads it into a whole record; keeps the answer's text.
  errors::Error decode(http::ResponsePtr response) {
    response_ = std::move(response);
    const std::string& body = response_->body;
    if (body.find_first_not_of(" \t\r\n") == std::string::npos) return {};
    if (!IsJSONAnswer(*response_)) return MalformedAnswer(*response_, errors::New("undefined response type"));
    Deferred deferred;
    deferred.field = &(answer.*field_);
    deferred.split = true;
    deferred.parallelFrom = parallelFrom;
    errors::Error err;
    bool ok = decodeWith(body, CodecFor<Outer>::get(), &answer, err, &deferred);
    if (!ok && deferred.declined) {
      // Read afresh as a whole, as text that is not JSON is explained.
      answer = Outer{};
      deferred.split = false;
      ok = decodeWith(body, CodecFor<Outer>::get(), &answer, err, &deferred);
    }
    if (!ok) {
      answer = Outer{};
      return MalformedAnswer(*response_, err);
    }
    listed_ = deferred.seen;
    items_ = std::move(deferred.items);
    return {};
  }

  // How the elements are cut into runs (see inRuns); tests make them small.
  std::size_t runBytes = 16 * 1024;
  std::size_t parallelFrom = 512 * 1024;

 private:
  List Outer::*field_ = nullptr;
  http::ResponsePtr response_;
  std::vector<std::string_view> items_;
  bool listed_ = false;
};

// Runs a listing operation: the answer is read as a Listing of the list field `field`.
template <class Outer, class Item>
Result<Listing<Outer, Item>> CallListing(const APIClient& client, const RequestContext& ctx, const Operation& op,
                                         std::optional<std::vector<Item>> Outer::*field) {
  Result<Listing<Outer, Item>> out{Listing<Outer, Item>(field)};
  out.err = client.exchange(ctx, op, {}, out.response);
  if (!out.err && out.response) out.err = out.value.decode(out.response);
  return out;
}

}  // namespace skyherd::apiv3
