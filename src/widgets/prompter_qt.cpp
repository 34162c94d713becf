/*
 * Puts the program's questions to the user through Qt's message boxes and its file, folder and
 * colour dialogs. Callers reach it through prompter(), which prefers an object installed with
 * setPrompter() and otherwise uses a built-in PrompterQt. Each method blocks until its dialog is
 * closed and keeps a BusyMessageHold alive for that time.
 */
#include "widgets/prompter_qt.h"

#include "widgets/busy_window.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace vanto {

namespace {

// Not owned; null means that the built-in prompter answers.
Prompter* installed = nullptr;

QMessageBox::Icon toQt(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Error:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toQt(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok:
        return QMessageBox::Ok;
    case MsgButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::OkIgnore:
        return QMessageBox::Ok | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

} // namespace

// The choice is made anew on each call, so callers should not keep the reference across a
// setPrompter(). The built-in object is created on the first call.
Prompter& prompter() {
    static PrompterQt qtPrompter;
    return installed ? *installed : qtPrompter;
}

// Passing null brings the Qt prompter back. Whoever installs an object must take it out again
// before destroying it.
void setPrompter(Prompter* p) {
    installed = p;
}

MsgAnswer PrompterQt::message(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title) {
    // Declared before the box, so it is released only after the box is gone.
    const BusyMessageHold hold;
    QMessageBox box(toQt(icon), title.isEmpty() ? QApplication::applicationName() : title, text,
                    toQt(buttons), QApplication::activeWindow());
    switch (box.exec()) {
    case QMessageBox::Ok:
        return MsgAnswer::Ok;
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    case QMessageBox::Ignore:
        return MsgAnswer::Ignore;
    // Covers Cancel itself and any result without a case above.
    default:
        return MsgAnswer::Cancel;
    }
}

QString PrompterQt::openFileName(const QString& caption, const QString& dir, const QString& filter) {
    const BusyMessageHold hold;
    // Cancelling gives a null string, here and in the other path methods.
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, dir, filter);
}

QString PrompterQt::saveFileName(const QString& caption, const QString& proposedPath, const QString& filter) {
    const BusyMessageHold hold;
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, proposedPath, filter);
}

QString PrompterQt::saveFileNameToAppend(const QString& caption, const QString& proposedPath,
                                         const QString& filter) {
    const BusyMessageHold hold;
    // The chosen file is to be added to, so the question whether to overwrite it, which
    // saveFileName() leaves on, would mislead the user.
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, proposedPath, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString PrompterQt::directory(const QString& caption, const QString& dir) {
    const BusyMessageHold hold;
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, dir);
}

std::optional<unsigned> PrompterQt::color(unsigned initial, const QString& caption) {
    const BusyMessageHold hold;
    const QColor chosen =
        QColorDialog::getColor(QColor::fromRgba(initial), QApplication::activeWindow(), caption);
    // A cancelled dialog returns an invalid colour. The empty optional keeps that apart from a
    // colour whose value is 0.
    if (!chosen.isValid())
        return std::nullopt;
    return chosen.rgba();
}

// The dialog stays the caller's, with the parent it was given; the result is the code from exec().
int PrompterQt::runDialog(QDialog& dialog) {
    const BusyMessageHold hold;
    return dialog.exec();
}

} // namespace vanto
