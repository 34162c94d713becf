/*
 * Builds the sub-pages "Overview", "About" and "SQL Statements" in the constructor; later calls
 * only switch between them, fill their fields or show the color buttons. The page acts on no click
 * itself: help requests, color choices and a double click on the download link leave as signals
 * for the owner. The build methods also set the member pointers that the later calls use without a
 * null check, so each of them has to run during construction.
 */
#include "app/intro_page.h"

#include "app/help_links_widget.h"
#include "app/overview_page.h"

#include <QEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vanto {

namespace {

struct ColorButtonDef {
    const char* name;
    const char* caption;
    const char* hint;
};

// Kept out of the table below because it has no ColorButton role; its click goes out as
// defaultColorsClicked, without an argument.
constexpr ColorButtonDef kDefaultColors{"btnDefaultColors", "default", "Restore the Default color scheme"};

// One row makes one button, in this order from left to right, and its role is what
// colorButtonClicked carries.
constexpr std::pair<ColorButtonDef, ColorButton> kColorButtons[] = {
    {{"btnTitleColor", "Title", "Set the Menu color"}, ColorButton::Title},
    {{"btnDkBGColor", "DkBG", "Set the Dark Background color"}, ColorButton::DarkBackground},
    {{"btnLtBGColor", "LtBG", "Set the Light Background color"}, ColorButton::LightBackground},
    {{"btnAppColor", "App", "Set the Applicability Fields color"}, ColorButton::Applicability},
    {{"btnClassColor", "Class", "Set the Classification Fields color"}, ColorButton::Classification},
    {{"btnRevColor", "Rev", "Set the Review Record color"}, ColorButton::Review},
};

QPushButton* colorButton(const ColorButtonDef& def, QWidget* parent) {
    auto* button = new QPushButton(QString::fromLatin1(def.caption), parent);
    button->setObjectName(QString::fromLatin1(def.name));
    button->setToolTip(QString::fromLatin1(def.hint));
    button->setStatusTip(QString::fromLatin1(def.hint));
    return button;
}

} // namespace

IntroPage::IntroPage(const QString& helpSite, QWidget* parent) : QWidget(parent) {
    m_pages = new QTabWidget(this);
    m_pages->setObjectName("PageControl2");
    auto* overview = new OverviewPage(helpSite, m_pages);
    // The empty section says that no particular link button was used, unlike the requests from the
    // "About" page.
    connect(overview, &OverviewPage::helpSiteDoubleClicked, this,
            [this] { Q_EMIT helpRequested(QString()); });
    m_pages->addTab(overview, "Overview");
    m_pages->addTab(buildAboutPage(), "About");
    m_pages->addTab(buildSqlPage(), "SQL Statements");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_pages);
}

// m_pages must exist by now, as it is the parent of the new page; the caller adds the result as a
// tab.
QWidget* IntroPage::buildAboutPage() {
    m_about = new QWidget(m_pages);
    m_about->setObjectName("TabAbout");
    auto* version = new QLabel("VANTO version " + programVersion, m_about);
    m_downloadLink = new QLineEdit(m_about);
    m_downloadLink->setObjectName("ledDownLoadLink");
    m_downloadLink->setReadOnly(true);
    // QLineEdit has no signal for a double click, so eventFilter below watches for it.
    m_downloadLink->installEventFilter(this);
    m_colors = new QGroupBox(" Set program colors", m_about);
    m_colors->setObjectName("gbColors");
    // Stays hidden until showColorButtons is called; nothing in this class hides it again.
    m_colors->hide();
    auto* colors = new QHBoxLayout(m_colors);
    QPushButton* defaults = colorButton(kDefaultColors, m_colors);
    colors->addWidget(defaults);
    connect(defaults, &QPushButton::clicked, this, &IntroPage::defaultColorsClicked);
    for (const auto& [def, role] : kColorButtons) {
        QPushButton* button = colorButton(def, m_colors);
        colors->addWidget(button);
        // The role is copied into the lambda by name because C++17 does not let a lambda capture a
        // structured binding directly.
        connect(button, &QPushButton::clicked, this,
                [this, role = role] { Q_EMIT colorButtonClicked(role); });
    }
    auto* link = new QHBoxLayout;
    link->addWidget(new QLabel("Program download link:", m_about));
    link->addWidget(m_downloadLink, 1);
    auto* layout = new QVBoxLayout(m_about);
    layout->addWidget(version);
    layout->addLayout(link);
    auto* helpLinks = new HelpLinksWidget(m_about);
    connect(helpLinks, &HelpLinksWidget::sectionRequested, this, &IntroPage::helpRequested);
    layout->addWidget(helpLinks);
    layout->addWidget(m_colors);
    // Takes the spare height, so the rows stay together at the top.
    layout->addStretch();
    return m_about;
}

QWidget* IntroPage::buildSqlPage() {
    m_sql = new QWidget(m_pages);
    m_sql->setObjectName("TabSQL");
    auto* label =
        new QLabel("This box contains the most recent SQL statements used by the program to retrieve data "
                   "from the central PostgresQL database. The SQL code documents how the database tables "
                   "are used by VANTO to present data.",
                   m_sql);
    label->setWordWrap(true);
    m_sqlText = new QPlainTextEdit(m_sql);
    m_sqlText->setObjectName("Memo3");
    m_sqlText->setReadOnly(true);
    // Long SQL lines keep their own breaks and scroll sideways instead of being folded.
    m_sqlText->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_sqlText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* layout = new QVBoxLayout(m_sql);
    layout->addWidget(label);
    layout->addWidget(m_sqlText, 1);
    return m_sql;
}

void IntroPage::showFirstSubPage() {
    // Goes by position: "Overview" is first because it is added first. The other two switches go
    // by widget and would survive a new tab order.
    m_pages->setCurrentIndex(0);
}

void IntroPage::showAbout() {
    m_pages->setCurrentWidget(m_about);
}

void IntroPage::showSqlStatements() {
    m_pages->setCurrentWidget(m_sql);
}

// Replaces the whole text, so a caller that wants earlier statements kept has to pass them in
// again.
void IntroPage::setSqlText(const QString& text) {
    m_sqlText->setPlainText(text);
}

void IntroPage::showColorButtons() {
    m_colors->show();
}

QString IntroPage::downloadLink() const {
    return m_downloadLink->text();
}

void IntroPage::setDownloadLink(const QString& link) {
    m_downloadLink->setText(link);
}

// Emits the signal but does not consume the event: the base class returns false, so the line edit
// still handles the double click and selects text as usual.
bool IntroPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_downloadLink && event->type() == QEvent::MouseButtonDblClick)
        Q_EMIT downloadLinkActivated();
    return QWidget::eventFilter(watched, event);
}

} // namespace vanto
