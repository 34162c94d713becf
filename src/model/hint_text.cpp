#include "model/hint_text.h"

namespace vanto {

namespace {

bool EndsSentence(const QString& text, qsizetype i) {
    return text[i] == u';' || (text[i] == u'.' && i + 1 < text.size() && text[i + 1] == u' ');
}

} // namespace

QString WrapHintText(const QString& text, int lineLength) {
    QString wrapped;
    wrapped.reserve(text.size() + text.size() / qMax(lineLength, 1) + 1);
    qsizetype lineSize = 0;
    bool breakPending = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool lineEmpty = breakPending || lineSize == 0;
        if (lineEmpty && text[i] == u' ') {
            continue;
        }
        // The break is written only once a character follows, so the text never ends with one.
        if (breakPending) {
            wrapped += u'\n';
            lineSize = 0;
            breakPending = false;
        }
        wrapped += text[i];
        // A line break of the text itself starts a new line too.
        lineSize = text[i] == u'\n' ? 0 : lineSize + 1;
        breakPending = lineSize >= lineLength && EndsSentence(text, i);
    }
    return wrapped;
}

QString CommentHint(const QString& comment) {
    return comment.size() > 3 ? WrapHintText(comment, kCommentHintLineLength) : QString();
}

} // namespace vanto
