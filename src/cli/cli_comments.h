#pragma once

#include "cli/cli_session.h"
#include "model/statement_text.h"
#include "session/session.h"

namespace vanto::cli {

// The comment rights of the role the connection is logged in as, read from the server; none for the
// public account. Throws DbError.
Rights lookUpCommentRights(Connection& connection);

// After connecting: the program clears every comment right when the server's switch
// "ScreenOptionsCom" is off. Throws DbError.
Rights applyCommentSwitch(Connection& connection, Rights rights);

// The comments the rights let the user read, with their authors for readers of all comments.
StatementText commentsExportStatement(const Rights& rights);

} // namespace vanto::cli
