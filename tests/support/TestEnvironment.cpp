/*
 * Sets up and takes down a signed-on test session. The constructor resets the application
 * singletons and connections, gives a fresh temporary folder copies of demo databases built once
 * per program, points Server.Dat at them on a server run, makes the folder current, routes error
 * dialogs into a shared list, installs the framework and signs on. tearDown resets the singletons
 * and connections, removes the error routing, restores the directory and drops the server
 * database, from the destructor and also when the constructor throws. The accessors reach
 * process-wide singletons, so environments alive at once share one session and its connections.
 */
#include "TestEnvironment.h"

#include "Connection.h"
#include "DemoDatabases.h"
#include "Dm.h"
#include "DmConfig.h"
#include "ErrorHandler.h"
#include "FrameworkSetup.h"
#include "SchemaUpgrades.h"
#include "TestDatabases.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <stdexcept>

namespace testsupport {

namespace {

// The demo databases are built once per test program and copied for each
// environment, which is much faster than running the scripts every time.
QString demoTemplateFolder()
{
    // Static, so the template folder and its databases last until the program ends and every
    // environment copies from the same one.
    static QTemporaryDir folder;
    // built is set only after createDatabases returns, so a failed build is tried again by the
    // next environment.
    static bool built = false;
    if (!built) {
        if (!folder.isValid())
            throw std::runtime_error("cannot create a temporary folder");
        createDatabases(folder.path(), QStringLiteral("DEMO"), true);
        built = true;
    }
    return folder.path();
}

void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else if (!QFile::copy(path, target))
            throw std::runtime_error(("cannot copy " + path).toStdString());
    }
}

} // namespace

TestEnvironment::TestEnvironment() : TestEnvironment(Options()) {}

TestEnvironment::TestEnvironment(int userId, int menuId, const QString &database)
    : TestEnvironment(Options{userId, menuId, database, true, true})
{}

TestEnvironment::TestEnvironment(const Options &options)
    : m_previousDir(QDir::currentPath()), m_prompter(std::make_unique<app::ScriptedPrompter>()),
      m_errors(std::make_shared<QStringList>())
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary working folder");
    // Reset before anything is copied, so a previous environment's session and open connections do
    // not carry into this one.
    app::TDM::instance().reset();
    app::TDMConfig::instance().reset();
    data::Connection::closeAll();

    // Embedded files are copied into "data"; on a server the data folder gets a database made with
    // the template folder's database as its template.
    copyDatabases(demoTemplateFolder(), dataFolder());
    if (onServer()) {
        QFile serverDat(m_dir.filePath(QStringLiteral("Server.Dat")));
        if (!serverDat.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write Server.Dat");
        // Only a server run writes Server.Dat, as one line holding the data folder's server name.
        serverDat.write(serverNameFor(dataFolder()).toUtf8() + "\n");
    }
    QDir::setCurrent(m_dir.path());

    // The lambda holds its own copy of the shared pointer, so the list it appends to stays alive
    // as long as the handler keeps the shower.
    std::shared_ptr<QStringList> errors = m_errors;
    app::ErrorHandler::instance().setDialogShower([errors](const QString &text) { errors->append(text); });
    framework::install();

    app::TDMConfig::instance().WorkDate = QDateTime(QDate::currentDate(), QTime());
    try {
        if (options.signOn)
            signOn(options.userId, options.menuId, options.database);
        // openCompany takes effect only when signOn is also set.
        if (options.signOn && options.openCompany)
            app::TDM::instance().CompanyConnection();
    } catch (...) {
        // A destructor does not run when a constructor throws, so tearDown runs here to restore
        // the directory and drop the copied database before rethrowing.
        tearDown();
        throw;
    }
}

TestEnvironment::~TestEnvironment()
{
    tearDown();
}

void TestEnvironment::tearDown()
{
    app::TDM::instance().reset();
    app::TDMConfig::instance().reset();
    data::Connection::closeAll();
    app::ErrorHandler::instance().setDialogShower(nullptr);
    QDir::setCurrent(m_previousDir);
    // Dropping comes after every connection is closed; on the embedded engine the map holds no
    // entry for the folder, so nothing is dropped and the files go with m_dir.
    dropDatabases(dataFolder());
}

QString TestEnvironment::dataFolder() const
{
    return m_dir.filePath(QStringLiteral("data"));
}

void TestEnvironment::installTemplates() const
{
    // FRTRADE_SOURCE_DIR is a macro pasted into the path; without a templates folder there nothing
    // is copied.
    const QString templates = QStringLiteral(FRTRADE_SOURCE_DIR "/templates");
    if (QDir(templates).exists())
        copyFolder(templates, workingFolder());
}

void TestEnvironment::signOn(int userId, int menuId, const QString &database)
{
    app::TDMConfig &s = app::TDMConfig::instance();
    s.MenuId = menuId;
    s.UserId = userId;
    s.GetCompanyConfig(database);
    s.CheckRight(menuId, userId);
}

void TestEnvironment::forgetUpgrade(const QString &name)
{
    data::Connection &c = company();
    const QString column = QString::fromLatin1(data::SchemaUpgrades::Column);
    QStringList kept;
    // The column holds name=value entries separated by ';'; each entry whose name matches,
    // ignoring case and surrounding spaces, is removed and the rest written back in order, so
    // "A=1;B=2" with name "b" becomes "A=1".
    for (const QString &entry : c.scalar(QStringLiteral("select %1 from Config").arg(column))
                                    .toString()
                                    .split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (entry.section(QLatin1Char('='), 0, 0).trimmed().compare(name, Qt::CaseInsensitive) != 0)
            kept.append(entry);
    data::Params p;
    p.set(QStringLiteral("R"), kept.join(QLatin1Char(';')));
    c.execute(QStringLiteral("update Config set %1 = :R").arg(column), p);
    // The column is written first and then forget clears what the connection remembers, so both
    // agree the upgrade never ran.
    data::SchemaUpgrades::forget(c);
}

app::TDMConfig &TestEnvironment::session()
{
    return app::TDMConfig::instance();
}
app::TDM &TestEnvironment::dm()
{
    return app::TDM::instance();
}
data::Connection &TestEnvironment::config()
{
    return app::TDMConfig::instance().configConnection();
}
data::Connection &TestEnvironment::company()
{
    return app::TDM::instance().CompanyConnection();
}

} // namespace testsupport
