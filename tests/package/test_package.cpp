/*
 * Builds the Debian package from the current build tree with cpack, unpacks it with dpkg -x into a
 * temporary root, then checks the unpacked tree and runs the installed commands from it.
 * initTestCase must succeed first, because it sets m_deb and m_root, which every later test reads
 * directly or through installed(). Each external command goes through run(), which captures the
 * exit code and both output streams under a timeout. headless() gives the GUI programs the
 * offscreen Qt platform and the program's own prompt and close-after-show variables, so the tests
 * judge each window from the lines on stderr.
 */
#include "TestDatabases.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The Debian package as a user gets it: built from this build by cpack,
// unpacked into a scratch root with dpkg -x, and the installed commands run
// from there (no system installation, no container).
class TestPackage : public QObject {
    Q_OBJECT
    QTemporaryDir m_scratch;
    // Path of the only .deb that cpack produced; set by initTestCase.
    QString m_deb;
    // Root of the unpacked tree; every installed path is resolved under it, so nothing is read
    // from the system's own /usr.
    QString m_root;

    // exitCode stays -1 when the process never finished within the timeout; run() sets -2 for a
    // crash.
    struct Result {
        int exitCode = -1;
        QString out;
        QString err;
    };

    // If the program cannot start, waitForFinished returns false at once, so a missing tool also
    // shows up as "timed out" with exitCode -1.
    static Result run(const QString &program, const QStringList &args, const QString &folder = {},
                      const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(), int timeoutMs = 240000)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        if (!folder.isEmpty())
            p.setWorkingDirectory(folder);
        p.start(program, args);
        Result r;
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            // Waits after the kill so the child has ended before the QProcess is destroyed.
            p.waitForFinished();
            r.err = "timed out: " + program;
            return r;
        }
        // A crash maps to -2, which no normal exit code or the timeout value of -1 can be confused
        // with.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // Takes a relative path such as "usr/bin/frtrade" and joins it under m_root; a path with a
    // leading slash would be returned unchanged by QDir::filePath and escape the root.
    QString installed(const QString &path) const { return QDir(m_root).filePath(path); }

    static QProcessEnvironment headless()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("FRTRADE_PROMPTS", "stderr");
        env.insert("FRTRADE_CLOSE_AFTER_SHOW", "1");
        return env;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_scratch.isValid());
        // FRTRADE_BINARY_DIR is joined to the literal at compile time, and -B sends the package
        // into scratch/out.
        const Result built = run("cpack", {"-G", "DEB", "--config", FRTRADE_BINARY_DIR "/CPackConfig.cmake", "-B",
                                           m_scratch.filePath("out")});
        QVERIFY2(built.exitCode == 0, qPrintable(built.out + built.err));
        // Exactly one amd64 package must match, otherwise QCOMPARE fails and the remaining tests
        // are skipped.
        const QStringList debs = QDir(m_scratch.filePath("out")).entryList({"frtrade_*_amd64.deb"}, QDir::Files);
        QCOMPARE(debs.size(), 1);
        m_deb = m_scratch.filePath("out/" + debs.first());
        m_root = m_scratch.filePath("root");
        // dpkg -x only extracts the files; it runs no maintainer scripts and registers nothing.
        const Result unpacked = run("dpkg", {"-x", m_deb, m_root});
        QVERIFY2(unpacked.exitCode == 0, qPrintable(unpacked.err));
    }

    // Debian's places: commands in /usr/bin, shared files in /usr/share/frtrade.
    void filesInDebianPlaces_data()
    {
        QTest::addColumn<QString>("path");
        // Each command yields two rows, for example "frtrade" for the binary and "frtrade.1" for
        // its gzipped manual page.
        for (const char *command : {"frtrade", "frtrade-menu", "frreport", "frefiling", "frnewcompany", "frdemodb"}) {
            QTest::newRow(command) << QString("usr/bin/") + command;
            QTest::newRow(qPrintable(QString(command) + ".1")) << QString("usr/share/man/man1/%1.1.gz").arg(command);
        }
        QTest::newRow("template") << "usr/share/frtrade/templates/FRPRERCPT.frf";
        QTest::newRow("voucher template") << "usr/share/frtrade/templates/Form_GLAuto.frf";
        QTest::newRow("schema") << "usr/share/frtrade/db/company_schema.sql";
        QTest::newRow("demo script") << "usr/share/frtrade/db/config_demo.sql";
        QTest::newRow("user guide") << "usr/share/frtrade/help/index.html";
        QTest::newRow("desktop entry") << "usr/share/applications/frtrade-menu.desktop";
        QTest::newRow("icon") << "usr/share/icons/hicolor/scalable/apps/frtrade.svg";
    }
    void filesInDebianPlaces()
    {
        QFETCH(QString, path);
        QVERIFY2(QFileInfo::exists(installed(path)), qPrintable(path));
    }

    // What the package needs comes from Debian's packages, named by the build:
    // the libraries the programs link and the plugins they load.
    void dependenciesAreDebianPackages()
    {
        // dpkg-deb -f prints only the Depends field, and each package name is then matched as a
        // substring of it.
        const Result r = run("dpkg-deb", {"-f", m_deb, "Depends"});
        QCOMPARE(r.exitCode, 0);
        for (const char *package : {"libqt6core6", "libqt6widgets6", "libsqlite3-0", "libpq5", "libqt6sql6-sqlite",
                                    "libqt6sql6-psql", "fonts-thai-tlwg"})
            QVERIFY2(r.out.contains(QLatin1String(package)), qPrintable(package + QString(" not in ") + r.out));
    }

    // The installed tools make the demo databases and the installed program
    // opens its first window on them.
    void installedProgramOpensItsWindow()
    {
        QTemporaryDir work;
        const Result demo = run(installed("usr/bin/frdemodb"), {work.filePath("data")});
        QVERIFY2(demo.exitCode == 0, qPrintable(demo.err));
        // With a server, the same databases are also created there, and Server.Dat is written into
        // work, which becomes frtrade's working directory below.
        if (testsupport::onServer()) {
            // The same on the server of the test run.
            testsupport::createDatabases(work.filePath("data"), "DEMO", true);
            QFile serverDat(work.filePath("Server.Dat"));
            QVERIFY(serverDat.open(QIODevice::WriteOnly));
            serverDat.write(testsupport::serverNameFor(work.filePath("data")).toUtf8() + "\n");
        }
        // Today's date is passed in dd/MM/yyyy form, and the run uses a 60-second limit instead of
        // the default.
        const Result r = run(installed("usr/bin/frtrade"),
                             {"103", "1", "DEMO", "-", "FRPREPAID", QDate::currentDate().toString("dd/MM/yyyy")},
                             work.path(), headless(), 60000);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.contains("frtrade: window: class=deposits::TFrPrePDPT"), qPrintable(r.err));
    }

    // The installed menu starts in the user's data folder: on a first run it
    // offers to create databases, and the shipped templates are there.
    void installedMenuStartsInTheUsersDataFolder()
    {
        QTemporaryDir home;
        QProcessEnvironment env = headless();
        // Points XDG_DATA_HOME at an empty folder so the menu sees a first run and copies the
        // templates into home/frtrade.
        env.insert("XDG_DATA_HOME", home.path());
        const Result r = run(installed("usr/bin/frtrade-menu"), {}, home.path(), env, 60000);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.contains("frtrade-menu: window: page=PageFirstRun"), qPrintable(r.err));
        QVERIFY(QFileInfo::exists(home.filePath("frtrade/FRPRERCPT.frf")));
    }

    void desktopEntryIsValid()
    {
        const Result r = run("desktop-file-validate", {installed("usr/share/applications/frtrade-menu.desktop")});
        // The validator must succeed and print nothing, so warnings fail the test as well as
        // errors.
        QVERIFY2(r.exitCode == 0 && r.out.trimmed().isEmpty() && r.err.trimmed().isEmpty(), qPrintable(r.out + r.err));
        QFile entry(installed("usr/share/applications/frtrade-menu.desktop"));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(entry.readAll());
        // Newlines on both sides make the check match whole lines only, so a line such as
        // Exec=frtrade-menu-foo would not pass.
        QVERIFY(text.contains("\nExec=frtrade-menu\n"));
        QVERIFY(text.contains("\nIcon=frtrade\n"));
    }

    void manualPagesHaveNoWarnings_data()
    {
        QTest::addColumn<QString>("page");
        for (const char *command : {"frtrade", "frtrade-menu", "frreport", "frefiling", "frnewcompany", "frdemodb"})
            QTest::newRow(command) << QString("usr/share/man/man1/%1.1.gz").arg(command);
    }
    void manualPagesHaveNoWarnings()
    {
        QFETCH(QString, page);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A fixed width and locale keep the output and warnings independent of the terminal and of
        // the user's language.
        env.insert("MANWIDTH", "80");
        env.insert("LC_ALL", "C.UTF-8");
        // -l reads the unpacked file itself instead of searching the manual path.
        const Result r = run("man", {"--warnings", "-l", installed(page)}, {}, env, 60000);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.trimmed().isEmpty(), qPrintable(r.err));
        QVERIFY(r.out.contains("NAME") && r.out.contains("SYNOPSIS"));
    }
};

// The test runs without a GUI application; the GUI programs run only as child processes.
QTEST_GUILESS_MAIN(TestPackage)
#include "test_package.moc"
