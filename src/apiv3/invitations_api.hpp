#pragma once
// The invitations to the organization or to one of its projects: created, read, listed and
// deleted, and looked up by their code.
#include <optional>
#include <string>

#include "apiv3/client.hpp"
#include "apiv3/models_common.hpp"
#include "apiv3/models_organizations.hpp"

namespace skyherd::apiv3 {

struct InvitationsApiGetOrganizationInvitationsOpts {
  std::optional<std::string> Q{};         // query "q"
  std::optional<value::Value> RoleIds{};  // query "roleIds": a list of ids, or one id
  std::optional<value::Value> Status{};   // query "status": a list of statuses, or one status
  std::optional<std::string> Sort{};      // query "sort"
};

struct InvitationsApiGetProjectInvitationsOpts {
  std::optional<std::string> Q{};         // query "q"
  std::optional<value::Value> RoleIds{};  // query "roleIds": a list of ids, or one id
  std::optional<value::Value> Status{};   // query "status": a list of statuses, or one status
  std::optional<std::string> Sort{};      // query "sort"
};

class InvitationsApi {
 public:
  virtual ~InvitationsApi() = default;
  // POST /invitations
  virtual Result<InvitationId> CreateInvitation(const RequestContext& ctx, apiv3::CreateInvitation body) = 0;
  // POST /projects/{projectId}/invitations
  virtual Result<InvitationId> CreateProjectInvitation(const RequestContext& ctx, apiv3::CreateInvitation body) = 0;
  // DELETE /invitations/{invitationId}
  virtual Result<Empty> DeleteInvitation(const RequestContext& ctx, const std::string& invitationId) = 0;
  // DELETE /projects/{projectId}/invitations/{invitationId}
  virtual Result<Empty> DeleteProjectInvitation(const RequestContext& ctx, const std::string& invitationId) = 0;
  // GET /validate-invitation-code/{code}
  virtual Result<apiv3::GetInvitationByCode> GetInvitationByCode(const RequestContext& ctx,
                                                                 const std::string& code) = 0;
  // GET /invitations/{invitationId}
  virtual Result<InvitationResponse> GetOrganizationInvitation(const RequestContext& ctx,
                                                               const std::string& invitationId) = 0;
  // GET /invitations; opts may be null.
  virtual Result<Invitations> GetOrganizationInvitations(const RequestContext& ctx,
                                                         const InvitationsApiGetOrganizationInvitationsOpts* opts) = 0;
  // GET /projects/{projectId}/invitations/{invitationId}
  virtual Result<InvitationResponse> GetProjectInvitation(const RequestContext& ctx,
                                                          const std::string& invitationId) = 0;
  // GET /projects/{projectId}/invitations; opts may be null.
  virtual Result<Invitations> GetProjectInvitations(const RequestContext& ctx,
                                                    const InvitationsApiGetProjectInvitationsOpts* opts) = 0;
};

class InvitationsApiService : public InvitationsApi {
 public:
  explicit InvitationsApiService(const APIClient& client) : client_(client) {}
  Result<InvitationId> CreateInvitation(const RequestContext& ctx, apiv3::CreateInvitation body) override;
  Result<InvitationId> CreateProjectInvitation(const RequestContext& ctx, apiv3::CreateInvitation body) override;
  Result<Empty> DeleteInvitation(const RequestContext& ctx, const std::string& invitationId) override;
  Result<Empty> DeleteProjectInvitation(const RequestContext& ctx, const std::string& invitationId) override;
  Result<apiv3::GetInvitationByCode> GetInvitationByCode(const RequestContext& ctx, const std::string& code) override;
  Result<InvitationResponse> GetOrganizationInvitation(const RequestContext& ctx,
                                                       const std::string& invitationId) override;
  Result<Invitations> GetOrganizationInvitations(const RequestContext& ctx,
                                                 const InvitationsApiGetOrganizationInvitationsOpts* opts) override;
  Result<InvitationResponse> GetProjectInvitation(const RequestContext& ctx, const std::string& invitationId) override;
  Result<Invitations> GetProjectInvitations(const RequestContext& ctx,
                                            const InvitationsApiGetProjectInvitationsOpts* opts) override;

 private:
  const APIClient& client_;
};

}  // namespace skyherd::apiv3
