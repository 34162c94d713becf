#pragma once

#include <QString>

namespace vanto {

// Line length of the catalog comment box's hint.
inline constexpr int kCommentHintLineLength = 40;

// Breaks a long text for a hint. Characters are copied in order; spaces at the start of a line
// are dropped; once a line holds at least lineLength characters (counting the one just copied)
// it ends after the next ". " (after the full stop) or ";". Line breaks of the text are kept and
// start a new line; nothing else is dropped and no line break is added at the end.
QString WrapHintText(const QString& text, int lineLength);

// The hint of a comment: the comment wrapped at kCommentHintLineLength, or empty (no hint)
// when the comment has 3 characters or fewer.
QString CommentHint(const QString& comment);

} // namespace vanto
