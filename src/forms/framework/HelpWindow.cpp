/*
 * Shows a help page from the program's resources in a tool window that deletes itself when closed.
 * showPage reuses a help window that is already a direct child of the owner, or creates one. It
 * loads the named page, falling back to the contents page when no page of that name exists, and
 * then brings the window to the front.
 */
#include "HelpWindow.h"

#include <QFile>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace framework {

namespace {

const char *const ContentsPage = "index";

QString resourceOf(const QString &page)
{
    return QStringLiteral(":/help/%1.html").arg(page);
}

} // namespace

bool HelpWindow::hasPage(const QString &page)
{
    // An empty name is refused before any resource path is built.
    return !page.isEmpty() && QFile::exists(resourceOf(page));
}

HelpWindow::HelpWindow(QWidget *owner) : QDialog(owner, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("HelpText"));
    m_browser->setOpenLinks(true);
    // Links to other sites go to the desktop's browser.
    m_browser->setOpenExternalLinks(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(640, 560);
    // The title follows each navigation, including the ones made by following links.
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] { setWindowTitle(m_browser->documentTitle()); });
}

void HelpWindow::open(const QString &page)
{
    const QString shown = hasPage(page) ? page : QString::fromLatin1(ContentsPage);
    // Prefixing "qrc" to ":/help/x.html" gives the URL "qrc:/help/x.html".
    m_browser->setSource(QUrl(QStringLiteral("qrc") + resourceOf(shown)));
    setWindowTitle(m_browser->documentTitle());
}

HelpWindow *HelpWindow::showPage(const QString &page, QWidget *owner)
{
    // Only direct children are searched; with no owner, every call creates a new window.
    HelpWindow *window = owner ? owner->findChild<HelpWindow *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!window)
        window = new HelpWindow(owner);
    window->open(page);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace framework
