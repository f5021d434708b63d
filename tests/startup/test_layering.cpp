/*
 * Checks that the quoted includes between the folders of src/ keep to a table of allowed
 * dependencies parsed from docs/architecture.md. parseRules turns the table's rows into Rules, a
 * map from each folder to the folders it may include, with "*" meaning any. IncludeChecker walks
 * every folder under src/ that holds .h or .cpp files and matches each quoted include line. It
 * resolves the include to a folder the way a compiler would, then reports includes that are
 * unresolved, ambiguous, outside src/ or not allowed. TestLayering parses the document in
 * initTestCase before any other slot reads m_rules, then runs the checker on the real tree and on
 * a small temporary tree per data row.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// The layers of src/ keep to the table of allowed dependencies in
// docs/architecture.md ("Layers"): every `#include "..."` of a folder's files
// names a file of the folder itself or of a folder its row allows. The table
// is read from the document, so the document and the check cannot differ.
namespace {

// The heading must match a whole line of the document exactly, because parseRules finds it with
// indexOf over the split lines; a change of spacing in the document's heading makes the table
// unfindable.
const char *const TableHeading = "| Folder of `src/` | May include |";

// Folder (relative to src/) -> the folders it may include; "*" is any.
using Rules = QMap<QString, QStringList>;

// Returns the backtick-quoted names of a cell in order. For example, " `forms/framework`, `app` "
// gives {"forms/framework", "app"}, and a cell with no backticks gives an empty list.
QStringList backticked(const QString &cell)
{
    static const QRegularExpression quoted(QStringLiteral("`([^`]+)`"));
    QStringList names;
    for (auto it = quoted.globalMatch(cell); it.hasNext();)
        names.append(it.next().captured(1));
    return names;
}

// The rows below the heading, up to the first line that is not a table row.
// A row names its folders in the first cell and the folders they may include
// in the second; "anything" there allows every folder.
Rules parseRules(const QString &markdown, QString *error)
{
    Rules rules;
    const QStringList lines = markdown.split(QLatin1Char('\n'));
    // The split keeps any '\r', so in a document with CRLF line ends no line equals the heading.
    const qsizetype heading = lines.indexOf(QString::fromUtf8(TableHeading));
    if (heading < 0) {
        *error = QStringLiteral("no table headed \"%1\"").arg(QString::fromUtf8(TableHeading));
        return rules;
    }
    // Starts two lines below the heading to skip the Markdown separator row, and stops at the
    // first line that does not begin with '|'.
    for (qsizetype i = heading + 2; i < lines.size() && lines[i].startsWith(QLatin1Char('|')); ++i) {
        // Splitting "| `app` | `data` |" on '|' gives {"", " `app` ", " `data` ", ""}, so a row
        // with two cells has at least four parts, and its cells sit at indexes 1 and 2.
        const QStringList cells = lines[i].split(QLatin1Char('|'));
        if (cells.size() < 4) {
            *error = QStringLiteral("row without two cells: %1").arg(lines[i]);
            // A malformed row discards every row already read, so callers see either the whole
            // table or none of it.
            return {};
        }
        // The word "anything" anywhere in the second cell overrides its backticked names. Every
        // folder named in the first cell gets the same list, and a folder named again in a later
        // row replaces its earlier list.
        const QStringList allowed =
            cells[2].contains(QLatin1String("anything")) ? QStringList{QStringLiteral("*")} : backticked(cells[2]);
        for (const QString &folder : backticked(cells[1]))
            rules.insert(folder, allowed);
    }
    return rules;
}

// Holds the src/ root and the rules, and counts the include lines read across calls to violations.
class IncludeChecker {
public:
    IncludeChecker(const QString &srcRoot, const Rules &rules) : m_src(srcRoot), m_rules(rules) {}

    // Every folder of src/ holding sources is a layer of the table.
    QStringList foldersOutsideTheTable() const
    {
        QStringList missing;
        // Names are relative to src/, such as "forms/framework", and must equal a table key
        // exactly.
        for (const QString &folder : sourceFolders())
            if (!m_rules.contains(folder))
                missing.append(folder);
        return missing;
    }

    // One line per include that breaks the table, names no file, or names
    // a file that several include directories hold.
    QStringList violations()
    {
        QStringList found;
        for (const QString &folder : sourceFolders()) {
            const QDir dir(m_src.filePath(folder));
            // Only files directly in the folder are read; a subfolder holding sources is listed by
            // sourceFolders as a folder of its own.
            for (const QString &file : dir.entryList({QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files))
                checkFile(folder, file, &found);
        }
        return found;
    }

    int includesRead() const { return m_includes; }

private:
    // Recursive, but it lists only subdirectories, so the src/ root itself is not one of the
    // folders. The sort keeps the order of reports stable between runs.
    QStringList sourceFolders() const
    {
        QStringList folders;
        QDirIterator it(m_src.path(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QDir dir(it.next());
            if (!dir.entryList({QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files).isEmpty())
                folders.append(m_src.relativeFilePath(dir.path()));
        }
        folders.sort();
        return folders;
    }

    void checkFile(const QString &folder, const QString &file, QStringList *found)
    {
        // Matches only quoted includes at the start of a line, with optional spaces before and
        // after '#'. Angle-bracket includes and commented-out lines never match.
        static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""));
        QFile f(m_src.filePath(folder + QLatin1Char('/') + file));
        if (!f.open(QIODevice::ReadOnly)) {
            found->append(QStringLiteral("src/%1/%2 cannot be read").arg(folder, file));
            return;
        }
        // Line numbers are reported 1-based as n + 1, which the data test expects as ":1: ".
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        for (int n = 0; n < lines.size(); ++n) {
            const QRegularExpressionMatch m = include.match(lines[n]);
            if (!m.hasMatch())
                continue;
            // Every quoted include is counted, whether or not it breaks the table.
            ++m_includes;
            const QString where =
                QStringLiteral("src/%1/%2:%3: #include \"%4\"").arg(folder, file).arg(n + 1).arg(m.captured(1));
            QString why;
            const QString target = resolve(folder, m.captured(1), &why);
            // A null target means resolve has set why.
            if (target.isNull())
                found->append(where + QLatin1String(": ") + why);
            else if (!allowed(folder, target))
                found->append(QStringLiteral("%1 is in src/%2, which src/%3 may not include (allowed: %4)")
                                  .arg(where, target, folder, allowedText(folder)));
        }
    }

    // The folder (relative to src/) of the included file, found as the
    // compiler finds it: beside the including file, else in the include
    // directories of the build, which are the layer folders.
    QString resolve(const QString &folder, const QString &name, QString *why) const
    {
        // Looked up first beside the including file. For example, folder "data" with "../app/Dm.h"
        // finds src/data/../app/Dm.h, whose absolute path resolves to "app". For "../../outside.h"
        // from "app", the relative path starts with "..".
        const QFileInfo beside(m_src.filePath(folder + QLatin1Char('/') + name));
        if (beside.exists()) {
            const QString path = m_src.relativeFilePath(beside.absolutePath());
            if (path.startsWith(QLatin1String("..")))
                *why = QStringLiteral("a file outside src/");
            return path.startsWith(QLatin1String("..")) ? QString() : path;
        }
        // Bare names are searched only in folders that are keys of the table, so a header in a
        // folder missing from the table is reported as no such file.
        QStringList holders;
        for (auto it = m_rules.cbegin(); it != m_rules.cend(); ++it)
            if (QFileInfo::exists(m_src.filePath(it.key() + QLatin1Char('/') + name)))
                holders.append(it.key());
        // Exactly one holder gives the folder; zero holders or several give a null string with the
        // reason.
        if (holders.size() == 1)
            return holders.first();
        *why = holders.isEmpty() ? QStringLiteral("no such file in the folder or the layer folders")
                                 : QStringLiteral("held by several layer folders (%1): which one is meant depends "
                                                  "on the order of the include directories")
                                       .arg(holders.join(QLatin1String(", ")));
        return {};
    }

    bool allowed(const QString &folder, const QString &target) const
    {
        // A folder may always include its own files, even when its row is empty or it has no row.
        if (folder == target)
            return true;
        // value gives an empty list for a folder without a row, which then allows nothing but
        // itself.
        const QStringList rule = m_rules.value(folder);
        return rule.contains(QLatin1String("*")) || rule.contains(target);
    }

    QString allowedText(const QString &folder) const
    {
        const QStringList rule = m_rules.value(folder);
        return rule.isEmpty() ? QStringLiteral("nothing of ours") : rule.join(QLatin1String(", "));
    }

    QDir m_src;
    Rules m_rules;
    // Never reset, so calling violations twice counts every include twice.
    int m_includes = 0;
};

// Creates the missing parent folders first. A failing QVERIFY here fails the running test but
// returns only from this helper.
void writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

// Slots run in declaration order after initTestCase fills m_rules; the data-driven slot builds its
// own rules instead.
class TestLayering : public QObject {
    Q_OBJECT
    Rules m_rules;

private slots:
    void initTestCase()
    {
        // FRTRADE_SOURCE_DIR is a string literal supplied at build time, joined to the path at
        // compile time.
        QFile doc(QStringLiteral(FRTRADE_SOURCE_DIR "/docs/architecture.md"));
        QVERIFY(doc.open(QIODevice::ReadOnly));
        QString error;
        m_rules = parseRules(QString::fromUtf8(doc.readAll()), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // The table as the document states it: the lower layers allow what
    // their rows say, the programs anything.
    void tableIsReadFromTheDocument()
    {
        // Pins a few rows of the document, so an edit to the table that changes them fails here as
        // well as in the include check.
        QVERIFY(m_rules.contains("data"));
        QVERIFY(m_rules.value("data").isEmpty());
        QCOMPARE(m_rules.value("documents"), QStringList{"data"});
        QCOMPARE(m_rules.value("app"), (QStringList{"documents", "data"}));
        QVERIFY(!m_rules.value("printing").contains("forms/framework"));
        QCOMPARE(m_rules.value("startup"), QStringList{"*"});
    }

    void everySourceFolderIsInTheTable()
    {
        const IncludeChecker checker(QStringLiteral(FRTRADE_SOURCE_DIR "/src"), m_rules);
        const QStringList missing = checker.foldersOutsideTheTable();
        QVERIFY2(missing.isEmpty(),
                 qPrintable("folders of src/ missing from the table of docs/architecture.md: " + missing.join(", ")));
    }

    void includesKeepToTheTable()
    {
        IncludeChecker checker(QStringLiteral(FRTRADE_SOURCE_DIR "/src"), m_rules);
        const QStringList violations = checker.violations();
        QVERIFY2(violations.isEmpty(), qPrintable("\n" + violations.join("\n")));
        // More than 500 includes shows the walk really reached the sources; a wrong root would
        // find no violations and pass otherwise.
        QVERIFY2(checker.includesRead() > 500, qPrintable(QString::number(checker.includesRead())));
    }

    // The checker on a small tree: what it must refuse, and what it lets pass.
    void checkerFindsWhatBreaksTheTable_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expected"); // part of the one violation; empty: none
        // "Dm.h" is not beside data/Money.cpp and only app holds it, while data's row allows
        // nothing, so the include is reported as being in src/app.
        QTest::newRow("upward by name") << "data/Money.cpp" << QByteArray("#include \"Dm.h\"\n") << "is in src/app";
        QTest::newRow("upward by path") << "data/Money.cpp" << QByteArray("  # include \"../app/Dm.h\"\n")
                                        << "is in src/app";
        QTest::newRow("sideways") << "printing/Report.cpp" << QByteArray("#include \"FrForm.h\"\n")
                                  << "is in src/forms/framework";
        QTest::newRow("unknown file") << "app/Dm.cpp" << QByteArray("#include \"Nowhere.h\"\n") << "no such file";
        // Twice.h exists in both app and data, so the bare name cannot be resolved.
        QTest::newRow("name in two folders")
            << "forms/framework/FrForm.cpp" << QByteArray("#include \"Twice.h\"\n") << "several layer folders";
        QTest::newRow("outside src") << "app/Dm.cpp" << QByteArray("#include \"../../outside.h\"\n") << "outside src/";
        QTest::newRow("own folder") << "data/Money.cpp" << QByteArray("#include \"Money.h\"\n") << "";
        // forms/framework may include app and data, by bare name or by relative path.
        QTest::newRow("allowed below") << "forms/framework/FrForm.cpp"
                                       << QByteArray("#include \"Dm.h\"\n#include \"../../data/Money.h\"\n") << "";
        QTest::newRow("anything from a program") << "startup/main.cpp" << QByteArray("#include \"FrForm.h\"\n") << "";
        QTest::newRow("system header") << "data/Money.cpp" << QByteArray("#include <QString>\n") << "";
        QTest::newRow("commented out") << "data/Money.cpp" << QByteArray("// #include \"Dm.h\"\n") << "";
    }
    void checkerFindsWhatBreaksTheTable()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        QTemporaryDir tree;
        const QString src = tree.filePath("src");
        // outside.h is written to the tree's root, one level above src, for the "outside src" row.
        for (const char *f : {"data/Money.h", "app/Dm.h", "forms/framework/FrForm.h", "printing/Report.h",
                              "startup/main.cpp", "app/Twice.h", "data/Twice.h", "outside.h"})
            writeFile((QLatin1String(f) == QLatin1String("outside.h") ? tree.path() : src) + '/' + f, "");
        // Written after the empty skeleton, so for startup/main.cpp it replaces the empty file.
        writeFile(src + '/' + file, text);
        const Rules rules{{"data", {}},
                          {"app", {"data"}},
                          {"forms/framework", {"app", "data"}},
                          {"printing", {"app", "data"}},
                          {"startup", {"*"}}};
        IncludeChecker checker(src, rules);
        const QStringList violations = checker.violations();
        if (expected.isEmpty()) {
            QVERIFY2(violations.isEmpty(), qPrintable(violations.join("\n")));
            return;
        }
        QCOMPARE(violations.size(), 1);
        QVERIFY2(violations.first().startsWith("src/" + file + ":1: ") && violations.first().contains(expected),
                 qPrintable(violations.first()));
    }
};

QTEST_GUILESS_MAIN(TestLayering)
#include "test_layering.moc"
