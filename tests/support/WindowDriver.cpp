/*
 * Drives Qt widgets from tests as a user would: it types keys into controls, detects a save by F10
 * from the recorded print requests, and can keep screenshots.
 */
#include "WindowDriver.h"

#include "LookupFrames.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace testsupport {

void typeKeys(QWidget *w, const QString &text)
{
    // Thai text arrives as key events carrying their text, as an input method sends them.
    for (const QChar c : text) {
        // ASCII characters go through QTest::keyClick. Anything from 128 up, such as Thai, takes
        // the event path below.
        if (c.unicode() < 128) {
            QTest::keyClick(w, c.toLatin1());
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

void typeInto(QWidget *w, const QString &text)
{
    w->setFocus();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->selectAll();
    typeKeys(w, text);
    // selectAll marked the old content, and no keys were typed, so Delete removes it before
    // Return.
    if (text.isEmpty() && qobject_cast<QLineEdit *>(w))
        QTest::keyClick(w, Qt::Key_Delete); // what was there goes
    QTest::keyClick(w, Qt::Key_Return);
}

QLineEdit *codeEdit(framework::TFaFrame *frame)
{
    return qobject_cast<QLineEdit *>(frame->editor());
}

QString saveWithF10(QWidget &window, QList<PrintedDocument> &printed)
{
    const int before = printed.size();
    QTest::keyClick(&window, Qt::Key_F10);
    // printed grows only when the print dialog shower set by openWindow records a document, so an
    // unchanged size means nothing was saved.
    return printed.size() > before ? printed.last().docNo : QString();
}

void keepScreenshot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("FRTRADE_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + "/" + name + ".png");
}

} // namespace testsupport
