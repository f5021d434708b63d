/*
 * Turns a failure's raw message into what the user sees, and records it. handle first tries to
 * reopen lost connections, then writes the message and any earlier backlog to the error log, then
 * shows either the reconnection notice or the translated text. The display text is built in three
 * steps: serverWording, then translateErrorMessage, then a trailing carriage return. runGuarded
 * and FrApplication::notify send exceptions from actions and events into handle, or into the
 * Prompter while the handler is not installed. m_unlogged keeps messages across calls until the
 * log can be written.
 */
#include "ErrorHandler.h"
#include "HandlerGuard.h"

#include "Connection.h"
#include "DbError.h"
#include "DmConfig.h"
#include "FrShowError.h"
#include "Prompter.h"

namespace app {

namespace {

// Pairs an English fragment of an engine message with the Thai text shown in its place.
struct Translation {
    const char *fragment;
    const char *thai;
};

// Known messages, tested in this order; the first contained fragment wins.
const Translation Translations[] = {
    {"is not a valid date", "ป้อนวันที่ไม่ถูกต้อง"},
    {"Cannot insert the value NULL into column 'Transportation'", "ไม่ได้ป้อนข้อมูลการขนส่ง"},
    {"Cannot insert the value NULL into column 'Price'", "กำหนดราคาไม่ครบถ้วน"},
    {"Cannot insert the value NULL into column 'Warehouse'", "ไม่ได้ป้อนข้อมูลคลัง"},
    {"Cannot insert the value NULL into column 'Customer'", "ไม่ได้ป้อนข้อมูลลูกค้า"},
    {"Cannot insert the value NULL into column 'Vendor'", "ไม่ได้ป้อนข้อมูลเจ้าหนี้"},
    {"Cannot insert the value NULL into column 'Fraction'", "ไม่ได้ป้อนข้อมูลหน่วย หรือ ข้อมูลหน่วยผิดพลาด"},
    {"Cannot insert the value NULL into column 'Salesman'", "ไม่ได้ป้อนข้อมูลพนักงานขาย"},
    {"Possible network error", "ระบบเครือข่าย หรือ คอมพิวเตอร์แม่ข่ายมีปัญหา ติดต่อเครื่องแม่ข่ายไม่ได้"},
    {"DELETE statement conflicted with COLUMN REFERENCE", "ข้อมูลที่ลบถูกอ้างโดยข้อมูลอื่น ไม่สามารถลบข้อมูลนี้ได้"},
    {"Printer selected is not valid", "ยังไม่ได้กำหนดเครื่องพิมพ์ หรือ เครื่องพิมพ์มีปัญหา"},
    {"Insufficient memory", "Memory หน่วยความจำของเครื่องไม่เพียงพอ"},
    {"SQL Server connection timed out", "เครื่องแม่ข่ายตัดการติดต่อ เพราะเครื่องนี้อาจเรียกข้อมูลปริมาณมากเกินไป"},
    {"Cannot insert duplicate", "ข้อมูลที่เพิ่มซ้ำกับข้อมูลที่มีอยู่แล้ว"},
    // Engine failures a desk meets in daily work, in the server's wording.
    {"Lock request time out period exceeded", "ข้อมูลกำลังถูกบันทึกโดยผู้ใช้อื่น กรุณารอสักครู่แล้วบันทึกใหม่"},
    {"chosen as the deadlock victim", "ข้อมูลกำลังถูกบันทึกโดยผู้ใช้อื่น กรุณารอสักครู่แล้วบันทึกใหม่"},
    {"because the filegroup is full", "พื้นที่ดิสก์หรือฐานข้อมูลเต็ม บันทึกข้อมูลไม่ได้ กรุณาติดต่อผู้ดูแลระบบ"},
    {"because the database is read-only", "ฐานข้อมูลเป็นแบบอ่านอย่างเดียว บันทึกข้อมูลไม่ได้ กรุณาติดต่อผู้ดูแลระบบ"},
    {"logical consistency-based I/O error", "แฟ้มฐานข้อมูลเสียหาย กรุณาติดต่อผู้ดูแลระบบ"},
};

} // namespace

QString translateErrorMessage(const QString &message)
{
    // The search runs in table order, so a message holding two fragments shows the earlier entry;
    // for example, "Cannot insert the value NULL into column 'Price', table ..." gives the price
    // text.
    for (const Translation &t : Translations)
        if (message.contains(QLatin1String(t.fragment), Qt::CaseInsensitive))
            return QString::fromUtf8(t.thai);
    // A message that matches no fragment is shown in upper case rather than as raised.
    return message.toUpper();
}

QString serverWording(const QString &engineText)
{
    // The company connection is asked first, and the configuration connection only when the
    // company one is not open; with neither open, the text passes through unchanged.
    for (const char *alias : {"DMDATA", TDMConfig::ConfigAlias}) {
        const QString a = QString::fromLatin1(alias);
        if (data::Connection::isOpen(a))
            return data::Connection::byAlias(a).dialect().serverWording(engineText);
    }
    return engineText;
}

ErrorHandler &ErrorHandler::instance()
{
    static ErrorHandler handler;
    return handler;
}

QString ErrorHandler::messageOf(const std::exception &error)
{
    // A database error supplies its own message instead of what().
    if (const auto *db = dynamic_cast<const data::DbError *>(&error))
        return db->message();
    return QString::fromUtf8(error.what());
}

QString ErrorHandler::displayText(const QString &message)
{
    // Wording comes before translation because the table's fragments are in the server's wording.
    return translateErrorMessage(serverWording(message)) + QLatin1Char('\r');
}

void ErrorHandler::handle(const std::exception &error)
{
    handle(messageOf(error));
}

void ErrorHandler::handle(const QString &message)
{
    // A lost connection is found here, at the action that met it: the
    // company and configuration connections are opened again (the engine
    // rolled back whatever was half done), and the user repeats the action.
    // The log is written once the configuration connection is back.
    bool reconnected = false;
    QString stillLost;
    try {
        // reopenLost reports whether it opened a lost connection again. When reopening itself
        // throws, its message is kept so that no log write is tried while the connection is still
        // down.
        reconnected = data::Connection::reopenLost();
    } catch (const std::exception &failure) {
        stillLost = messageOf(failure);
    }
    QString text;
    try {
        if (!stillLost.isEmpty()) {
            // The message waits in m_unlogged. The throw lands in the catch below, so the dialog
            // shows the reconnect failure above the original message.
            m_unlogged.append(message);
            throw data::DbError(stillLost);
        }
        // Earlier unlogged messages are written first, in order. Each is removed only after its
        // write succeeds, so a failure partway keeps the rest for the next call.
        while (!m_unlogged.isEmpty()) {
            TDMConfig::instance().AddErrorLog(m_unlogged.first());
            m_unlogged.removeFirst();
        }
        TDMConfig::instance().AddErrorLog(message);
        // After a reconnection the failure is still logged, but the user sees the reconnection
        // notice, because the action must be repeated.
        text = reconnected ? QString::fromUtf8(ReconnectedText) + QLatin1Char('\r') : displayText(message);
    } catch (const std::exception &logFailure) {
        text = displayText(messageOf(logFailure)) + QLatin1Char('\n') + displayText(message);
    } catch (...) {
        // Any other throw from logging still shows the original message.
        text = displayText(message);
    }
    try {
        // Showing is guarded as well, so handle lets no exception out.
        show(text);
    } catch (...) {
        // Nothing is left to report with; the program keeps running.
    }
}

void ErrorHandler::show(const QString &displayText)
{
    // A shower set by setDialogShower takes over, and the real dialog is never built.
    if (m_shower) {
        m_shower(displayText);
        return;
    }
    // The dialog is modal and parented to the active window, if there is one.
    TFrShowError dialog(displayText, QApplication::activeWindow());
    dialog.exec();
}

FrApplication::FrApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool FrApplication::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    // If the handler throws, runGuarded reports it and notify returns false, so the event counts
    // as not handled.
    runGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

void runGuarded(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const ExitProgram &exit) {
        QCoreApplication::exit(exit.code);
    } catch (const std::exception &error) {
        // Before install() is called, errors go to the Prompter as the raw message, with no
        // logging, translation or reconnection.
        if (ErrorHandler::instance().isInstalled())
            ErrorHandler::instance().handle(error);
        else
            Prompter::instance().message(ErrorHandler::messageOf(error), Prompter::Error);
    } catch (...) {
        // A throw of any other type carries no text, so a fixed English message is reported for
        // it.
        const QString unknown = QStringLiteral("Unknown error");
        if (ErrorHandler::instance().isInstalled())
            ErrorHandler::instance().handle(unknown);
        else
            Prompter::instance().message(unknown, Prompter::Error);
    }
}

} // namespace app
