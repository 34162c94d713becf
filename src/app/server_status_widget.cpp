/*
 * Shows a saved HTML page under a caption, with a button that hides it again. The widget starts
 * hidden, and showPage makes it visible once the file is open and its text is in the browser. A
 * click on a link arrives as a signal and is passed to followBrowserLink.
 */
#include "app/server_status_widget.h"

#include "widgets/desktop_links_qt.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace vanto {

ServerStatusWidget::ServerStatusWidget(QWidget* parent) : QWidget(parent) {
    setObjectName("panServerStatus");
    auto* caption = new QLabel("<b>Database server status</b>", this);
    auto* hide = new QPushButton("Hide", this);
    hide->setObjectName("btnHideServerStatus");
    hide->setToolTip("Hide the server status message");
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName("htmlServerStatus");
    // The page comes from the internet: nothing it names is fetched or opened by the view itself.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    m_browser->setMaximumHeight(220);
    auto* top = new QHBoxLayout;
    top->addWidget(caption, 1);
    top->addWidget(hide);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addLayout(top);
    layout->addWidget(m_browser);
    connect(hide, &QPushButton::clicked, this, &QWidget::hide);
    connect(m_browser, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& url) { followBrowserLink(*m_browser, url); });
    // Qualified because the local button named hide covers the member function inside this
    // constructor.
    QWidget::hide();
}

bool ServerStatusWidget::showPage(const QString& file) {
    QFile f(file);
    // On failure the page shown before and the widget's visibility stay as they were.
    if (!f.open(QIODevice::ReadOnly))
        return false;
    m_browser->setHtml(QString::fromUtf8(f.readAll()));
    show();
    return true;
}

} // namespace vanto
