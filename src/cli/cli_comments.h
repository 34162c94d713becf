#pragma once

#include "cli/cli_session.h"
#include "model/statement_text.h"
#include "session/session.h"

namespace vanto::cli {

// The comment rights of the settings' user, looked up as the program does at its start; the
// session then connects with the account the look-up decided (the shared reviewer account, or
// the public one for credentials the reviewer table does not know). The public account, and a
// user without a remembered password, have no rights to look up.
Rights lookUpCommentRights(CliSession& session);

// After connecting: the program clears every comment right when the server's switch
// "ScreenOptionsCom" is off. Throws DbError.
Rights applyCommentSwitch(Connection& connection, Rights rights);

// The comments the rights let the user read, with their authors for readers of all comments.
StatementText commentsExportStatement(const Rights& rights);

} // namespace vanto::cli
