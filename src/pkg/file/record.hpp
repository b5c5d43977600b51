#pragma once
// Describing a record of our own (such as the record a configuration file is read into) with a
// visit list, so that the model runtime can decode it and the file and validation packages can
// walk it:
//
//   struct CreateFile { std::string ClusterName; std::optional<std::string> PostgresVersion; };
//   constexpr apiv3::FieldInfo kCreateFileFields[] = {
//       file::Field<&CreateFile::ClusterName>("clusterName", "ClusterName"),
//       file::Field<&CreateFile::PostgresVersion>("postgresVersion", "PostgresVersion"),
//   };
//   const apiv3::RecordInfo& RecordOf(const CreateFile*) {
//     static constexpr apiv3::RecordInfo info{"CreateFile", kCreateFileFields, std::size(kCreateFileFields)};
//     return info;
//   }
//
// RecordOf is found by argument-dependent lookup, so it sits in the record's own namespace.
#include <string_view>

#include "apiv3/runtime_codec.hpp"

namespace skyherd::file {

namespace detail {
template <class M>
struct MemberOf;
template <class R, class F>
struct MemberOf<F R::*> {
  using Record = R;
  using Type = F;
};
}  // namespace detail

// One field of a visit list: its JSON key, its declared name and where it sits in the record.
template <auto Member>
constexpr apiv3::FieldInfo Field(std::string_view key, std::string_view name) {
  using M = detail::MemberOf<decltype(Member)>;
  return apiv3::FieldInfo{key, name, apiv3::Presence::Optional, &apiv3::CodecFor<typename M::Type>::value,
                          [](void* r) -> void* { return &(static_cast<typename M::Record*>(r)->*Member); }};
}

}  // namespace skyherd::file
