#pragma once
// Describing a record of our own (such as the record a configuration file is read into) with a
// visit list, so that the model runtime can decode it and the file and validation packages can
// walk it. The list is made the first time it is asked for, like those of the wire models:
//
//   struct CreateFile { std::string ClusterName; std::optional<std::string> PostgresVersion; };
//   const apiv3::RecordInfo& RecordOf(const CreateFile*) {
//     static const apiv3::FieldInfo fields[] = {
//         file::Field<&CreateFile::ClusterName>("clusterName", "ClusterName"),
//         file::Field<&CreateFile::PostgresVersion>("postgresVersion", "PostgresVersion"),
//     };
//     static const apiv3::RecordInfo info = apiv3::RecordOver("CreateFile", fields);
//     return info;
//   }
//
// RecordOf is found by argument-dependent lookup, so it sits in the record's own namespace.
#include <string_view>

#include "apiv3/runtime_codec.hpp"

namespace skyherd::file {

// One field of a visit list: its JSON key, its declared name and where it sits in the record.
template <auto Member>
apiv3::FieldInfo Field(std::string_view key, std::string_view name) {
  return apiv3::FieldOf<Member>(key, name, apiv3::Presence::Optional);
}

}  // namespace skyherd::file
