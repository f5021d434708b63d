#include "WindowDriver.h"

#include "LookupFrames.h"

#include <QLineEdit>

namespace testsupport {

void typeInto(QWidget *w, const QString &text)
{
    w->setFocus();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->selectAll();
    QTest::keyClicks(w, text);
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
    return printed.size() > before ? printed.last().docNo : QString();
}

void keepScreenshot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("FRTRADE_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + "/" + name + ".png");
}

} // namespace testsupport
