/*
 * Stands in for the user wherever the program would stop and ask. A test queues answers, file
 * names, colours and dialog handlers beforehand; the overridden prompt methods consume them and
 * record messages, dialogs and save requests in public lists that the test reads afterwards. When
 * nothing suitable is queued, a fixed reply is given instead of waiting for input.
 */
#pragma once

#include "model/prompter.h"

#include <QDialog>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

namespace vanto::test {

// Answers the program's prompts from a script and records every message shown.
// Unscripted messages are answered with the first button (Ok or Yes); unscripted dialogs are rejected.
class ScriptedPrompter : public Prompter {
public:
    using DialogHandler = std::function<int(QDialog&)>;

    // Installs itself for the whole process, so it must outlive the code that prompts. The
    // destructor sets null rather than the prompter before it, so two of them must not overlap.
    ScriptedPrompter() { setPrompter(this); }
    ~ScriptedPrompter() override { setPrompter(nullptr); }

    void answerNext(MsgAnswer a) { answers.push_back(a); }
    void onDialog(const QString& objectName, DialogHandler handler) {
        dialogs.push_back({objectName, std::move(handler)});
    }
    // One queue serves opening, saving, appending and choosing a directory, so paths are queued in
    // the order the program asks.
    void nextFileName(const QString& path) { fileNames.push_back(path); }
    void nextColor(std::optional<unsigned> c) { colors.push_back(c); }

    MsgAnswer message(const QString& text, MsgIcon, MsgButtons buttons, const QString&) override {
        messages << text;
        buttonsShown.push_back(buttons);
        // Runs before the queue is read, so the hook can still call answerNext() for this very
        // message.
        if (onMessage)
            onMessage(text);
        if (!answers.empty()) {
            const MsgAnswer a = answers.front();
            answers.pop_front();
            return a;
        }
        return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? MsgAnswer::Yes
                                                                                  : MsgAnswer::Ok;
    }
    QString openFileName(const QString&, const QString&, const QString&) override { return takeFileName(); }
    QString saveFileName(const QString&, const QString& proposedPath, const QString& filter) override {
        saveRequests.push_back({proposedPath, filter, true});
        return takeFileName();
    }
    QString saveFileNameToAppend(const QString&, const QString& proposedPath,
                                 const QString& filter) override {
        saveRequests.push_back({proposedPath, filter, false});
        return takeFileName();
    }
    QString directory(const QString&, const QString&) override { return takeFileName(); }
    std::optional<unsigned> color(unsigned, const QString&) override {
        if (colors.empty())
            return std::nullopt;
        auto c = colors.front();
        colors.pop_front();
        return c;
    }
    int runDialog(QDialog& dialog) override {
        dialogsShown << dialog.objectName();
        // Matches by name, not position: handlers for other dialogs stay queued, and two for the
        // same name are used in the order they were added.
        for (auto it = dialogs.begin(); it != dialogs.end(); ++it) {
            if (it->first == dialog.objectName()) {
                // Taken out of the queue before it runs, because a handler that calls onDialog()
                // or opens another dialog changes the deque and would invalidate the iterator.
                DialogHandler handler = std::move(it->second);
                dialogs.erase(it);
                return handler(dialog);
            }
        }
        return QDialog::Rejected;
    }

    // A save dialog as the program asked for it.
    struct SaveRequest {
        QString proposedPath;
        QString filter;
        // False for a request to append.
        bool confirmOverwrite = true;
    };

    QStringList messages;
    std::vector<MsgButtons> buttonsShown; // of each message, in order
    // Runs while a message is shown (what the user does before closing it).
    std::function<void(const QString&)> onMessage;
    QStringList dialogsShown;
    std::vector<SaveRequest> saveRequests;

private:
    QString takeFileName() {
        if (fileNames.empty())
            return {};
        QString f = fileNames.front();
        fileNames.pop_front();
        return f;
    }

    std::deque<MsgAnswer> answers;
    std::deque<std::pair<QString, DialogHandler>> dialogs;
    std::deque<QString> fileNames;
    std::deque<std::optional<unsigned>> colors;
};

} // namespace vanto::test
