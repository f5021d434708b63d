#pragma once

#include <QList>
#include <QString>
#include <QtTest>
#include <memory>

class QLineEdit;
class QWidget;

namespace framework {
class TFaFrame;
}

namespace testsupport {

// What a document window asked its print dialog to show after a save.
struct PrintedDocument {
    QString docNo;
    int year = 0;
    QString code;
};

// Opens a document window of kind docKind, shown and active, the way the
// launcher does; its print dialog is replaced by a record in printed.
template <class Form>
std::unique_ptr<Form> openWindow(const QString &docKind, QList<PrintedDocument> *printed = nullptr)
{
    auto w = std::make_unique<Form>();
    w->DocKind = docKind;
    w->setPrintDialogShower([printed](const QString &no, int year, const QString &code) {
        if (printed)
            printed->append({no, year, code});
    });
    w->show();
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("window not active");
    return w;
}

// Sends text to a control key by key, as typed (nothing selected first, no
// Enter after).
void typeKeys(QWidget *w, const QString &text);

// Types text into a control as a user does: focus, select what is there,
// the keys (Delete for an empty text, so that what was there goes), then
// Enter.
void typeInto(QWidget *w, const QString &text);

// The code editor of a lookup frame.
QLineEdit *codeEdit(framework::TFaFrame *frame);

// Saves the document on screen with F10 (the prompts answered by the test)
// and returns the number the print dialog was given; empty when nothing was
// saved.
QString saveWithF10(QWidget &window, QList<PrintedDocument> &printed);

// With FRTRADE_SCREENSHOT_DIR set, keeps a picture of the window.
void keepScreenshot(QWidget *w, const QString &name);

} // namespace testsupport
