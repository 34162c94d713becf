#include "widgets/error_message_qt.h"

#include "db/error_message.h"
#include "model/prompter.h"

namespace vanto {

void ShowPGErrorMsg(const QString& message, const QString& code, const QString& detail) {
    prompter().message(pgErrorMessageText(message, code, detail), MsgIcon::Error, MsgButtons::Ok);
}

} // namespace vanto
