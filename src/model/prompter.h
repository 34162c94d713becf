#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QDialog;
class QWidget;

namespace vanto {

enum class MsgIcon { None, Information, Warning, Error, Question };
// OkIgnore: OK is the answer that stops, Ignore goes on regardless.
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, OkIgnore };
enum class MsgAnswer { Ok, Cancel, Yes, No, Ignore };

// Every interaction that blocks goes through this interface, so window tests can answer
// messages and fill dialogs without a person. The Qt implementation is PrompterQt; tests
// install a scripted one.
class Prompter {
public:
    virtual ~Prompter() = default;

    virtual MsgAnswer message(const QString& text, MsgIcon icon = MsgIcon::Information,
                              MsgButtons buttons = MsgButtons::Ok, const QString& title = QString()) = 0;
    virtual QString openFileName(const QString& caption, const QString& dir, const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& proposedPath,
                                 const QString& filter) = 0;
    // The save dialog for a file that will be appended to: choosing an existing file asks nothing.
    virtual QString saveFileNameToAppend(const QString& caption, const QString& proposedPath,
                                         const QString& filter) {
        return saveFileName(caption, proposedPath, filter);
    }
    virtual QString directory(const QString& caption, const QString& dir) = 0;
    // Returns the chosen colour as 0xAARRGGBB, or nothing when the user cancelled.
    virtual std::optional<unsigned> color(unsigned initial, const QString& caption) = 0;
    // Runs a modal dialog; returns QDialog::Accepted or QDialog::Rejected.
    virtual int runDialog(QDialog& dialog) = 0;
};

// The prompter the program uses; PrompterQt until a test installs another.
Prompter& prompter();
void setPrompter(Prompter* p);

} // namespace vanto
