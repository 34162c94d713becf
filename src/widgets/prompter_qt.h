/*
 * Declares the prompter that asks through Qt's dialogs and serves whenever no other one is
 * installed.
 */
#pragma once

#include "model/prompter.h"

namespace vanto {

// Holds no state, so one shared object is enough. As its methods open widgets, they belong on the
// GUI thread.
class PrompterQt : public Prompter {
public:
    MsgAnswer message(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title) override;
    QString openFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& proposedPath, const QString& filter) override;
    QString saveFileNameToAppend(const QString& caption, const QString& proposedPath,
                                 const QString& filter) override;
    QString directory(const QString& caption, const QString& dir) override;
    // Gives nullopt when the user cancels.
    std::optional<unsigned> color(unsigned initial, const QString& caption) override;
    int runDialog(QDialog& dialog) override;
};

} // namespace vanto
