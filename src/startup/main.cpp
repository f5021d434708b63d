// The program: started by the suite's menu launcher with six arguments
// (menu id, user id, company database, unused, form code, working date
// dd/mm/yyyy), it checks the user's rights and opens one document window.

#include "ApplicationTitle.h"
#include "Dm.h"
#include "DmConfig.h"
#include "ErrorHandler.h"
#include "FormLogo.h"
#include "FrForm.h"
#include "FrameworkSetup.h"
#include "LaunchArguments.h"
#include "LaunchForms.h"
#include "Prompter.h"

#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <cstdio>
#include <exception>

namespace {

const char *const ApplicationTitle = "โปรแกรมต่างประเทศ";

// With FRTRADE_PROMPTS=stderr every box, the error dialog and the opened
// window are written to standard error instead of being shown (checks from
// outside); FRTRADE_CLOSE_AFTER_SHOW=1 closes the window once it is shown;
// FRTRADE_SCREENSHOT=<file.png> saves pictures of the splash window
// (<file>-splash.png) and of the document window once it is shown.
bool promptsToStderr()
{
    return qEnvironmentVariable("FRTRADE_PROMPTS") == QLatin1String("stderr");
}

void reportWindow(const framework::TFrForm &form)
{
    std::fprintf(stderr, "frtrade: window: class=%s name=%s DocKind=%s title=%s\n", form.metaObject()->className(),
                 form.objectName().toUtf8().constData(), form.DocKind.toUtf8().constData(),
                 form.windowTitle().toUtf8().constData());
    std::fflush(stderr);
}

int run(app::FrApplication &application, const QStringList &args)
{
    auto *splash = new app::TFormLogo;
    // Whatever way start-up ends, the always-on-top splash goes with it.
    const QPointer<QWidget> splashGuard(splash);
    const auto closeSplash = qScopeGuard([&splashGuard] { delete splashGuard.data(); });
    splash->show();
    splash->repaint();
    QApplication::processEvents();
    const QString screenshot = qEnvironmentVariable("FRTRADE_SCREENSHOT");
    if (!screenshot.isEmpty())
        splash->grab().save(QString(screenshot).replace(QStringLiteral(".png"), QStringLiteral("-splash.png")));

    app::setApplicationTitle(QString::fromUtf8(ApplicationTitle));

    app::TDMConfig &session = app::TDMConfig::instance();
    app::TDM &dm = app::TDM::instance();
    dm.setSplash(splash);
    app::TDmFinance::instance();
    framework::install();
    if (promptsToStderr())
        app::ErrorHandler::instance().setDialogShower([](const QString &text) {
            QString line = text;
            line.replace(QLatin1Char('\r'), QLatin1Char(' '));
            std::fprintf(stderr, "frtrade: error: %s\n", line.trimmed().toUtf8().constData());
            std::fflush(stderr);
        });

    const startup::LaunchArguments launch = startup::LaunchArguments::parse(args);
    session.WorkDate = launch.workDate;
    session.MenuId = launch.menuId;
    session.UserId = launch.userId;
    session.GetCompanyConfig(launch.databaseName);
    session.CheckRight(session.MenuId, session.UserId);
    if (!session.CanAccess) {
        app::Prompter::instance().message(QStringLiteral("ไม่มีสิทธิใช้งาน"), app::Prompter::Warning);
        return 0;
    }

    // The company database is opened before any window: a missing, empty,
    // read-only or damaged file ends the program with its message instead
    // of leaving a window without a connection. Opening it closes the splash.
    try {
        dm.CompanyConnection();
    } catch (const std::exception &error) {
        const QString why = app::ErrorHandler::messageOf(error);
        try {
            session.AddErrorLog(why);
        } catch (...) {
            // The message below still tells the user.
        }
        app::Prompter::instance().message(
            QStringLiteral("เปิดฐานข้อมูลบริษัท %1 ไม่ได้\r%2").arg(session.CompanyDatabase, why), app::Prompter::Error);
        return 1;
    }

    framework::TFrForm *form = startup::createLaunchForm(launch.formCode);
    if (!form) {
        app::Prompter::instance().message(QStringLiteral("ส่งข้อมูลผิดพลาด"), app::Prompter::Warning);
        return 0;
    }
    delete splashGuard.data();
    form->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(form, &framework::TFrForm::formClosed, &application, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    form->show();
    if (promptsToStderr())
        reportWindow(*form);
    if (!screenshot.isEmpty()) {
        QApplication::processEvents();
        form->grab().save(screenshot);
    }
    if (qEnvironmentVariable("FRTRADE_CLOSE_AFTER_SHOW") == QLatin1String("1"))
        QTimer::singleShot(0, form, &QWidget::close);
    return application.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    // Started without arguments: end at once, no window, no connection.
    if (argc <= 1)
        return 0;
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));

    app::FrApplication application(argc, argv);
    if (promptsToStderr())
        app::Prompter::setInstance(new app::StderrPrompter);

    int code = 0;
    try {
        code = run(application, args);
    } catch (const app::ExitProgram &exit) {
        code = exit.code;
    } catch (const std::exception &error) {
        app::Prompter::instance().message(app::ErrorHandler::messageOf(error), app::Prompter::Error);
        code = 1;
    }
    app::TDM::instance().reset();
    app::TDMConfig::instance().reset();
    return code;
}
