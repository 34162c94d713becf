/*
 * Styles and shows widgets according to dynamic properties set on them, so a caller passes just
 * the root of a widget tree. The searches go through all descendants but not the root, which
 * ApplyColorScheme therefore colours separately.
 */
#include "widgets/window_roles_qt.h"

#include <QPalette>
#include <QWidget>

namespace vanto {

void SetBackground(QWidget* widget, unsigned argb) {
    // Without this a child widget normally lets its parent's background show through, and the
    // palette colour would have no effect.
    widget->setAutoFillBackground(true);
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, QColor::fromRgba(argb));
    widget->setPalette(p);
}

void ApplyColorScheme(QWidget& root, const ColorScheme& c) {
    SetBackground(&root, c.lightBackground);
    const std::pair<const char*, unsigned> roles[] = {{"light", c.lightBackground},
                                                      {"dark", c.darkBackground},
                                                      {"applicability", c.applicabilityFields},
                                                      {"classification", c.classificationFields}};
    for (QWidget* w : root.findChildren<QWidget*>()) {
        // A widget without the property yields an empty role, matches no name and keeps its
        // colours.
        const QString role = w->property("vantoBackground").toString();
        for (const auto& [name, color] : roles) {
            if (role == QLatin1String(name))
                SetBackground(w, color);
        }
    }
}

void ShowOperatorTools(QWidget& root, bool operatorLevel) {
    for (QWidget* w : root.findChildren<QWidget*>()) {
        if (w->property("vantoOperatorOnly").toBool())
            w->setVisible(operatorLevel);
    }
}

} // namespace vanto
