/*
 * Carries the program's messages and yes/no questions. instance returns the prompter set by
 * setInstance, or else one process-wide BoxPrompter that shows message boxes. StderrPrompter
 * writes each text as one line to standard error. ScriptedPrompter records every text and answers
 * questions from a queue.
 */
#include "Prompter.h"

#include "ApplicationTitle.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace app {

namespace {
Prompter *g_override = nullptr;

// The program's messages break their lines with a lone carriage return,
// which a Qt label does not take as a line break.
QString lineBroken(const QString &text)
{
    QString shown = text;
    // "\r\n" is replaced first so that it becomes one line break, not two; for example,
    // "A\r\nB\rC" gives "A\nB\nC".
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}
} // namespace

Prompter &Prompter::instance()
{
    static BoxPrompter real;
    // Setting the override back to null returns to the box prompter.
    return g_override ? *g_override : real;
}

void Prompter::setInstance(Prompter *prompter)
{
    g_override = prompter;
}

void BoxPrompter::message(const QString &text, Kind kind)
{
    QMessageBox box(kind == Error     ? QMessageBox::Critical
                    : kind == Warning ? QMessageBox::Warning
                                      : QMessageBox::Information,
                    applicationTitle(), lineBroken(text), QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

bool BoxPrompter::confirm(const QString &text, const QColor &background, const QColor &foreground)
{
    QMessageBox box(QMessageBox::Question, applicationTitle(), lineBroken(text), QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    // Yes is the default button, so pressing Enter confirms.
    box.setDefaultButton(QMessageBox::Yes);
    // The colours are passed as "#rrggbb" names from QColor::name().
    box.setStyleSheet(QStringLiteral("QMessageBox { background-color: %1; } QMessageBox QLabel { color: %2; }")
                          .arg(background.name(), foreground.name()));
    return box.exec() == QMessageBox::Yes;
}

namespace {
void writeLine(const char *kind, const QString &text)
{
    QString oneLine = text;
    // Each "\r" becomes "\n" before the escaping, so "A\r\nB" is written as A\n\nB on a single
    // line.
    oneLine.replace(QLatin1Char('\r'), QLatin1Char('\n')).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    std::fprintf(stderr, "frtrade: %s: %s\n", kind, oneLine.toUtf8().constData());
    std::fflush(stderr);
}
} // namespace

void StderrPrompter::message(const QString &text, Kind)
{
    writeLine("message", text);
}

bool StderrPrompter::confirm(const QString &text, const QColor &, const QColor &)
{
    writeLine("confirm", text);
    // Every question is answered yes unless FRTRADE_CONFIRM is "no", in any letter case.
    return qEnvironmentVariable("FRTRADE_CONFIRM").compare(QLatin1String("no"), Qt::CaseInsensitive) != 0;
}

void ScriptedPrompter::message(const QString &text, Kind)
{
    shown.append({text, false, QColor()});
    if (onShow)
        onShow(text);
}

bool ScriptedPrompter::confirm(const QString &text, const QColor &background, const QColor &)
{
    shown.append({text, true, background});
    if (onShow)
        onShow(text);
    // Queued answers are used in order, and then defaultAnswer answers every later question.
    return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
}

QStringList ScriptedPrompter::texts() const
{
    QStringList t;
    for (const Shown &s : shown)
        t.append(s.text);
    return t;
}

} // namespace app
