/*
 * Implements the invitation calls. Each call builds an Operation from a method, a path template,
 * path parameters and, for listings, query options, and hands it to the APIClient. Creations post
 * their body, and deletions go through CallForEmpty. The organization and project variants share
 * the path constants and differ only in which path they use. The client fills the placeholders and
 * escapes each id as one segment.
 */
#include "apiv3/invitations_api.hpp"

#include "apiv3/access_operations.hpp"

namespace skyherd::apiv3 {
namespace {

constexpr std::string_view kInvitation = "/invitations/{invitationId}";
// Used both to create project invitations and to list them.
constexpr std::string_view kProjectInvitations = "/projects/{projectId}/invitations";
constexpr std::string_view kProjectInvitation = "/projects/{projectId}/invitations/{invitationId}";

// Builds the operation for a call addressed by one invitation id. It serves GET and DELETE on both
// the organization and the project path, and the tests show an id "a/b" sent as a%2Fb.
Operation onInvitation(std::string_view method, std::string_view path, const std::string& invitationId) {
  return {.method = method, .path = path, .pathParams = {{"invitationId", invitationId}}};
}

}  // namespace

Result<InvitationId> InvitationsApiService::CreateInvitation(const RequestContext& ctx, apiv3::CreateInvitation body) {
  // The body is passed by address, and hasBody tells the client to encode it.
  return client_.Call<InvitationId>(ctx, {.method = "POST", .path = "/invitations", .hasBody = true}, &body);
}

Result<InvitationId> InvitationsApiService::CreateProjectInvitation(const RequestContext& ctx,
                                                                    apiv3::CreateInvitation body) {
  return client_.Call<InvitationId>(ctx, {.method = "POST", .path = kProjectInvitations, .hasBody = true}, &body);
}

Result<Empty> InvitationsApiService::DeleteInvitation(const RequestContext& ctx, const std::string& invitationId) {
  // The deletion answer is read through CallForEmpty, so the result carries Empty and no decoded
  // content.
  return CallForEmpty(client_, ctx, onInvitation("DELETE", kInvitation, invitationId));
}

Result<Empty> InvitationsApiService::DeleteProjectInvitation(const RequestContext& ctx,
                                                             const std::string& invitationId) {
  return CallForEmpty(client_, ctx, onInvitation("DELETE", kProjectInvitation, invitationId));
}

Result<apiv3::GetInvitationByCode> InvitationsApiService::GetInvitationByCode(const RequestContext& ctx,
                                                                              const std::string& code) {
  // The code travels as a path segment, so "c/d?e" is sent as c%2Fd%3Fe.
  return client_.Call<apiv3::GetInvitationByCode>(
      ctx, {.method = "GET", .path = "/validate-invitation-code/{code}", .pathParams = {{"code", code}}});
}

Result<InvitationResponse> InvitationsApiService::GetOrganizationInvitation(const RequestContext& ctx,
                                                                            const std::string& invitationId) {
  return client_.Call<InvitationResponse>(ctx, onInvitation("GET", kInvitation, invitationId));
}

Result<Invitations> InvitationsApiService::GetOrganizationInvitations(
    const RequestContext& ctx, const InvitationsApiGetOrganizationInvitationsOpts* opts) {
  // WithOptions adds the set fields of opts as query parameters. opts may be null, and the tests
  // show that a null opts sends plain /invitations.
  return client_.Call<Invitations>(ctx, WithOptions({.method = "GET", .path = "/invitations"}, opts));
}

Result<InvitationResponse> InvitationsApiService::GetProjectInvitation(const RequestContext& ctx,
                                                                       const std::string& invitationId) {
  return client_.Call<InvitationResponse>(ctx, onInvitation("GET", kProjectInvitation, invitationId));
}

Result<Invitations> InvitationsApiService::GetProjectInvitations(const RequestContext& ctx,
                                                                 const InvitationsApiGetProjectInvitationsOpts* opts) {
  // An options record with no field set adds no query at all, as in the case without options.
  return client_.Call<Invitations>(ctx, WithOptions({.method = "GET", .path = kProjectInvitations}, opts));
}

}  // namespace skyherd::apiv3
