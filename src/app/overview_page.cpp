/*
 * Builds a page from a constant HTML text, which takes the spare height, and a one-line label
 * below it that names the help site. The label turns a double-click into the page's
 * helpSiteDoubleClicked signal; nothing here opens a help page, so that is left to whoever
 * connects to the signal.
 */
#include "app/overview_page.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace vanto {

namespace {

const char* const introduction =
    "<h2>VANTO</h2>"
    "<p>VANTO is a utility for viewing and examining ORKA's central database of Ex-Ante energy-efficiency "
    "measure information: the measure catalog, the measure definitions and their qualifiers, the deemed "
    "energy impacts, the technologies and their costs, the support tables and the reviewer comments.</p>"
    "<p>All data come live from the central database, so an internet connection is required while the "
    "program runs.</p>"
    "<p>With VANTO you can:</p>"
    "<ul>"
    "<li>browse and examine the ex-ante tables;</li>"
    "<li>find TARN and non-TARN measure definitions;</li>"
    "<li>find the technologies used in measure definitions;</li>"
    "<li>examine deemed energy impacts in tables and graphs;</li>"
    "<li>download tables as CSV files or Excel workbooks;</li>"
    "<li>create and save new measures from existing scaled measures.</li>"
    "</ul>"
    "<p><b>Tips:</b> the help button at the top right of the window opens the help page of the screen "
    "in view. The arrow buttons next to a field take you to the table it comes from.</p>"
    "<p><b>Quick start:</b> click on the classification tab and double-click on an area of interest.</p>";

// The help-site line; a double-click on it asks for help.
class HelpSiteLine : public QLabel {
public:
    // The page is the label's parent as well as m_page, so it deletes the label and the pointer
    // stays valid while the label can receive clicks.
    HelpSiteLine(const QString& text, OverviewPage* page) : QLabel(text, page), m_page(page) {}

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        Q_EMIT m_page->helpSiteDoubleClicked();
        event->accept();
    }

private:
    OverviewPage* m_page;
};

} // namespace

OverviewPage::OverviewPage(const QString& helpSite, QWidget* parent) : QWidget(parent) {
    setObjectName("TabOverview");
    auto* text = new QTextBrowser(this);
    text->setObjectName("memOverview");
    // Otherwise QTextBrowser would follow a clicked link and replace the introduction.
    text->setOpenLinks(false);
    text->setHtml(QString::fromUtf8(introduction));
    // With an empty address the line reads "(not set up)", but a double-click still emits the
    // signal, so the receiver has to cope with that case.
    auto* line = new HelpSiteLine(
        "VANTO help web site: " + (helpSite.isEmpty() ? QStringLiteral("(not set up)") : helpSite) +
            "   (double-click to open the help pages)",
        this);
    line->setObjectName("lblHelpSite");
    line->setToolTip("Double-click to go to the VANTO help web site");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text, 1);
    layout->addWidget(line);
}

} // namespace vanto
