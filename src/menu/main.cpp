// frtrade-menu: the sign-on menu for users without the suite's launcher.
// Works in the user's data folder ($XDG_DATA_HOME/frtrade, by default
// ~/.local/share/frtrade): its Server.Dat (when there is one) names the
// databases, otherwise they are the embedded files of its data/ folder; the
// report templates shipped with the program are copied there when missing.
// Each menu entry starts frtrade, found beside this program, in that folder.

#include "ApplicationTitle.h"
#include "Dm.h"
#include "DmConfig.h"
#include "ErrorHandler.h"
#include "FrameworkSetup.h"
#include "Prompter.h"
#include "SignOnMenu.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStackedWidget>
#include <QStandardPaths>
#include <cstdio>

namespace {

// The user's working folder, made when missing.
QString userDataFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString folder = QDir(base).filePath(QStringLiteral("frtrade"));
    QDir().mkpath(folder);
    return folder;
}

// Copies the shipped report templates (<prefix>/share/frtrade/templates)
// into the working folder where they are missing; a template the user
// changed there is kept.
void copyMissingTemplates(const QString &folder)
{
    const QString shipped =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/frtrade/templates"));
    QDirIterator it(shipped, QDir::Files);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = QDir(folder).filePath(it.fileName());
        if (!QFileInfo::exists(to))
            QFile::copy(from, to);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    app::FrApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("frtrade"));
    // With FRTRADE_PROMPTS=stderr every box goes to standard error (checks
    // from outside), as in the program itself.
    if (qEnvironmentVariable("FRTRADE_PROMPTS") == QLatin1String("stderr"))
        app::Prompter::setInstance(new app::StderrPrompter);
    app::setApplicationTitle(QStringLiteral("โปรแกรมต่างประเทศ"));

    const QString folder = userDataFolder();
    if (!QDir::setCurrent(folder)) {
        app::Prompter::instance().message(QStringLiteral("ใช้โฟลเดอร์ข้อมูล %1 ไม่ได้ กรุณาตรวจสอบสิทธิ์ของโฟลเดอร์").arg(folder),
                                          app::Prompter::Error);
        return 1;
    }
    copyMissingTemplates(folder);
    framework::install();

    int code = 0;
    {
        signon::SignOnMenu menu(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("frtrade")));
        menu.show();
        if (qEnvironmentVariable("FRTRADE_PROMPTS") == QLatin1String("stderr")) {
            std::fprintf(stderr, "frtrade-menu: window: page=%s\n",
                         menu.Pages->currentWidget()->objectName().toUtf8().constData());
            std::fflush(stderr);
        }
        if (qEnvironmentVariable("FRTRADE_CLOSE_AFTER_SHOW") != QLatin1String("1"))
            code = application.exec();
    }
    app::TDM::instance().reset();
    app::TDMConfig::instance().reset();
    return code;
}
