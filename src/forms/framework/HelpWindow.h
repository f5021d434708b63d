#pragma once

#include <QDialog>

class QTextBrowser;

namespace framework {

// The short user guide of one window: a page shipped inside the program
// (":/help/<page>.html", the files of docs/help/), shown in a window of its
// own beside the document window. Its title is the page's title; links lead
// to the other pages. Escape closes it.
class HelpWindow : public QDialog {
    Q_OBJECT
public:
    // Shows the page for the window, reusing the help window it already has;
    // a page that is not shipped shows the guide's contents page instead.
    static HelpWindow *showPage(const QString &page, QWidget *owner);

    // Whether the program carries a page of that name.
    static bool hasPage(const QString &page);

    QTextBrowser *browser() const { return m_browser; }

private:
    explicit HelpWindow(QWidget *owner);
    void open(const QString &page);

    QTextBrowser *m_browser;
};

} // namespace framework
