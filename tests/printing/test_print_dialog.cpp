/*
 * Checks the document print dialog and the accounting-voucher dialog through Qt Test, with a new
 * environment and output recorder built in init and destroyed in cleanup for each test. A test
 * queues a callback with testsupport::whenShown that acts on a dialog when it appears, then calls
 * run with a document number, a year and a print code. The assertions after run see what the
 * callback did. The private helpers add SystemForm rows, set Config.AutoGenGL and reopen the
 * configuration, write template files and read UserLog back in order. Results are read from the
 * recorder's printed and previews lists, the prompter's texts, UserLog and the dialogs' own
 * widgets.
 */
#include "CertificateColumns.h"
#include "Connection.h"
#include "DataSet.h"
#include "Dm.h"
#include "DmConfig.h"
#include "Fr_DocPrintForm.h"
#include "Fr_DocPrintFormGLAuto.h"
#include "ModalDialogs.h"
#include "PrintForms.h"
#include "ReportError.h"
#include "ReportOutput.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>
#include <functional>

using namespace printing;

// The print dialog and the accounting-voucher dialog, driven headlessly on
// the demo company (Config.AutoGenGL "Y") with the shipped templates, with
// the printer replaced by a recorder.
class TestPrintDialog : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::TestEnvironment> m_env;
    // Stands in for the printer: printed and previews collect every printed or previewed report,
    // and printerInstalled lets a test remove the printer.
    std::unique_ptr<RecordingReportOutput> m_output;

    // Truncates any existing file and writes the raw bytes. QVERIFY in a void helper only returns
    // from the helper, so a failed open marks the test failed while the caller goes on.
    void writeTemplate(const QString &name, const char *xml)
    {
        QFile f(m_env->filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(xml);
    }
    // Rows come back in Id order, so tests can compare the whole log with an ordered list of
    // (FunctionListId, Remark) pairs.
    QList<QPair<int, QString>> userLog()
    {
        QList<QPair<int, QString>> out;
        QSqlQuery q = m_env->company().run("select FunctionListId, Remark from UserLog order by Id");
        while (q.next())
            out.append({q.value(0).toInt(), q.value(1).toString()});
        return out;
    }
    // DocCode is set to the form code, SpName is left empty and DocParaName is 'DocNo'. An invalid
    // QVariant for preview leaves ShowPrintPreview empty, which the first test uses.
    void addForm(const QString &code, int order, const QString &desc, const QString &file, const QVariant &preview)
    {
        data::Params p;
        p.set("Code", code);
        p.set("Ord", order);
        p.set("Descr", desc);
        p.set("File", file);
        p.set("Preview", preview);
        m_env->company().execute("insert into SystemForm (FormOrderNo, FormCode, FormDesc, FrfName, SpName, DocCode,"
                                 " DocParaName, ShowPrintPreview) values (:Ord, :Code, :Descr, :File, '', :Code,"
                                 " 'DocNo', :Preview)",
                                 p);
    }
    // The configuration is reopened after the update so the dialogs read the new flag rather than
    // the one loaded earlier.
    void setAutoGenGL(const QString &flag)
    {
        data::Params p;
        p.set("Flag", flag);
        m_env->company().execute("update Config set AutoGenGL = :Flag", p);
        app::TDM::instance().QConfig().reopen();
    }

private slots:
    // Every test starts from a fresh environment and recorder, with the templates installed and
    // AutoGenGL "Y". A voucher dialog therefore follows the print dialog unless a test sets "N".
    void init()
    {
        m_env = std::make_unique<testsupport::TestEnvironment>();
        m_output = std::make_unique<RecordingReportOutput>();
        m_env->installTemplates();
        setAutoGenGL("Y");
    }
    void cleanup()
    {
        // The voucher dialog is reached through a static accessor, so it outlives the print form.
        // It is deleted before the environment goes; deleting a null pointer does nothing.
        delete TFrDocPrintForm::voucherDialog();
        m_output.reset();
        m_env.reset();
    }

    void listsTheFormsOfThePrintCode()
    {
        // The form code is padded with spaces while run is given "FRPRERCPT". The count of 2 rows
        // then shows that the padded code still matches, alongside the shipped form.
        addForm(" FRPRERCPT ", 2, "Second copy", "FRPRERCPT.frf", QVariant());
        TFrDocPrintForm form;
        int rows = -1, formCount = -1;
        QString first, title;
        testsupport::whenShown<TFrDocPrintForm>([&](TFrDocPrintForm *d) {
            rows = d->SystemFormList->model()->rowCount();
            formCount = d->FormCount;
            first = d->SystemFormList->currentIndex().data().toString();
            title = d->SystemFormList->model()
                        ->headerData(d->SystemFormList->currentIndex().column(), Qt::Horizontal)
                        .toString();
            // Queued before Exit is clicked, because with AutoGenGL "Y" closing the print dialog
            // opens the voucher dialog. It is closed without printing, so UserLog stays empty.
            testsupport::whenShown<TFrDocPrintFormGLAuto>([](TFrDocPrintFormGLAuto *v) { v->BExit->click(); });
            d->BExit->click();
        });
        // The year 2026 is passed as an int, separate from the number's own two-digit year.
        form.run("PR26-0000001", 2026, "FRPRERCPT");
        QCOMPARE(rows, 2);
        QCOMPARE(formCount, 2);
        QCOMPARE(first, QStringLiteral("ใบรับเงินมัดจำ ต่างประเทศ"));
        QCOMPARE(title, QStringLiteral("กรุณาเลือกฟอร์มที่ต้องการพิมพ์"));
        QCOMPARE(form.windowTitle(), QStringLiteral("พิมพ์เอกสาร"));
        QCOMPARE(form.BDisplay->text(), QStringLiteral("แสดง"));
        // A blank ShowPrintPreview was made "N" when the dialog opened.
        QCOMPARE(m_env->company().scalar("select ShowPrintPreview from SystemForm where FormDesc = 'Second copy'"),
                 QVariant("N"));
        // Nothing was printed or previewed, so no UserLog rows and no recorder entries are
        // expected.
        QVERIFY(userLog().isEmpty());
        QVERIFY(m_output->printed.isEmpty());
    }

    // A company database made before the monthly returns and the payee's
    // branch: opened as a desk opens it, it gets the forms of the new print
    // codes and the certificate's added columns, and its certificates print
    // with the branch and the person acting on the payer's behalf. Once: a
    // form the company removes afterwards stays removed.
    void anOlderDatabaseGetsTheNewFormsAndColumnsOnce()
    {
        // These three print codes and the HoldingTAX columns are removed, and both upgrades are
        // forgotten. This recreates a database made before them.
        const QString newCodes = "FormCode in ('PND3', 'PND53', 'PURCTAX')";
        m_env->company().execute("delete from SystemForm where " + newCodes);
        for (const data::CertificateColumns::Added &column : data::CertificateColumns::added())
            m_env->company().execute(QString("alter table HoldingTAX drop column %1").arg(column.name));
        m_env->forgetUpgrade(data::CertificateColumns::upgradeName());
        m_env->forgetUpgrade(data::PrintForms::upgradeName());
        // Resetting the data module reopens the company as at startup, which runs the forgotten
        // upgrades again.
        m_env->dm().reset();

        data::Connection &c = m_env->company();
        // All three print codes are back after the reopen.
        QCOMPARE(c.scalar("select count(*) from SystemForm where " + newCodes).toInt(), 3);
        QSqlQuery forms = c.run("select FormCode, FrfName, SpName, DocCode, DocParaName from SystemForm where " +
                                newCodes + " order by FormCode");
        QStringList rows;
        while (forms.next())
            rows << QStringList{forms.value(0).toString(), forms.value(1).toString(), forms.value(2).toString(),
                                forms.value(3).toString(), forms.value(4).toString()}
                        .join(' ');
        // Each restored row names its template, its stored procedure, a DocCode equal to the form
        // code, and the 'DocNo' parameter.
        QCOMPARE(rows, (QStringList{"PND3 PND3ATTACH.frf SP_PrintWHTaxAttachment PND3 DocNo",
                                    "PND53 PND53ATTACH.frf SP_PrintWHTaxAttachment PND53 DocNo",
                                    "PURCTAX PURCTAX.frf SP_PrintPurchaseTax PURCTAX DocNo"}));
        // Every column listed as added must exist again after the upgrade.
        for (const data::CertificateColumns::Added &column : data::CertificateColumns::added())
            QVERIFY2(c.dialect().hasColumn(c, "HoldingTAX", column.name), column.name);

        // VBranch is stored as '12'; the certificate prints it padded to five digits, "00012".
        c.execute("insert into HoldingTAX (Code, WHTAXDate, OName, VName, VTaxNO, VBranch, Total, HoldingTotal) values"
                  " ('WT26-0000901', '2026-03-01 00:00:00', 'Acting Agent Co', 'Payee Co', '0105551234567', '12',"
                  " 1000, 30)");
        TFrDocPrintForm form;
        // With OpensVoucher false no voucher dialog appears, so only the print dialog needs a
        // callback.
        form.OpensVoucher = false;
        testsupport::whenShown<TFrDocPrintForm>([](TFrDocPrintForm *d) { d->BPrint->click(); });
        form.run("WT26-0000901", 0, "HOLDINGTAX");
        QCOMPARE(m_output->printed.size(), 1);
        const QString printed = m_output->printed[0].texts().join(u'|');
        QVERIFY2(printed.contains(QStringLiteral("|สาขาที่  00012|")), qPrintable(printed));
        QVERIFY2(printed.contains(QStringLiteral("|ชื่อ  Acting Agent Co|")), qPrintable(printed));

        // The PURCTAX form is removed and the module reset a second time. The count of 2 shows the
        // recorded upgrade does not put the form back.
        c.execute("delete from SystemForm where FormCode = 'PURCTAX'");
        m_env->dm().reset();
        QCOMPARE(m_env->company().scalar("select count(*) from SystemForm where " + newCodes).toInt(), 2);
    }

    void englishPromptsChangeTheTexts()
    {
        // English prompts together with AutoGenGL "N", so only the print dialog opens and its
        // texts can be read after run.
        app::TDMConfig::instance().ThaiPrompts = false;
        setAutoGenGL("N");
        TFrDocPrintForm form;
        testsupport::whenShown<TFrDocPrintForm>([](TFrDocPrintForm *d) { d->BExit->click(); });
        form.run("PR26-0000001", 2026, "FRPRERCPT");
        QCOMPARE(form.windowTitle(), QStringLiteral("Print Document"));
        QCOMPARE(form.BDisplay->text(), QStringLiteral("Preview"));
        QCOMPARE(form.BExit->toolTip(), QStringLiteral("Cancel or don't want to print"));
    }

    void printingTheOnlyFormClosesAndTheVoucherFollows()
    {
        // PREPAID is the only form for this code, so printing it closes the dialog.
        addForm("PREPAID", 1, "Deposit paid", "FRPREPAID.frf", "Y");
        TFrDocPrintForm form;
        bool voucherShown = false;
        testsupport::whenShown<TFrDocPrintForm>([&](TFrDocPrintForm *d) {
            testsupport::whenShown<TFrDocPrintFormGLAuto>([&](TFrDocPrintFormGLAuto *v) {
                voucherShown = true;
                v->BPrint->click();
                v->BDisplay->click();
                // Print and Display both leave the voucher dialog open; only Exit closes it.
                QVERIFY2(v->isVisible(), "the voucher dialog stays open after printing");
                v->BExit->click();
            });
            d->BPrint->click();
        });
        // The number carries the current year's last two digits, zero-padded, so that it matches
        // the demo data.
        const QString number =
            QStringLiteral("PP%1-0000001").arg(QDate::currentDate().year() % 100, 2, 10, QChar(u'0'));
        // A trailing space is passed. The printed form shows the trimmed number, while UserLog
        // keeps the space as given.
        form.run(number + " ", 2026, "PREPAID");
        QVERIFY(voucherShown);
        QVERIFY(!form.isVisible());
        QCOMPARE(m_output->printed.size(), 2);
        // The shipped deposit form and voucher, filled from the dialogs'
        // variables: the trimmed number, the user who printed, the voucher
        // code and year.
        const QString form0 = m_output->printed[0].texts().join(u'|');
        QVERIFY2(form0.contains("|" + number + "|") && form0.contains("Osaka Machinery"), qPrintable(form0));
        QVERIFY2(form0.contains(QStringLiteral("พิมพ์โดย ADMIN")), qPrintable(form0));
        const QString voucher = m_output->printed[1].texts().join(u'|');
        QVERIFY2(voucher.contains(QStringLiteral("เอกสารอ้างอิง %1   ประเภท A-PAID   ปี 2569").arg(number)),
                 qPrintable(voucher));
        QVERIFY2(voucher.contains(QStringLiteral("พิมพ์โดย ADMIN")), qPrintable(voucher));
        // The voucher's Display is the only preview, and printing is allowed from it.
        QCOMPARE(m_output->previews.size(), 1);
        QVERIFY(m_output->previews[0].allowPrinting);
        // The first two entries come from the two prints (the form, then the voucher), and the
        // third from the voucher preview.
        const QList<QPair<int, QString>> expected{{5, number + " "}, {5, number + " "}, {10, number + " "}};
        QCOMPARE(userLog(), expected);
    }

    void twoFormsStayOpenForTheSecond()
    {
        // AutoGenGL "N" keeps the voucher dialog away, so the only output comes from the two
        // forms.
        setAutoGenGL("N");
        addForm("FRPRERCPT", 2, "Second copy", "FRPRERCPT.frf", "N");
        TFrDocPrintForm form;
        bool stillOpen = false;
        testsupport::whenShown<TFrDocPrintForm>([&](TFrDocPrintForm *d) {
            d->BPrint->click();
            // Read right after printing: with two forms listed, the dialog stays open for the
            // second.
            stillOpen = d->isVisible();
            // Selects the second row, the added form whose ShowPrintPreview is "N".
            d->SystemFormList->setCurrentIndex(d->SystemFormList->model()->index(1, 2));
            d->BDisplay->click();
            d->BExit->click();
        });
        form.run("PR26-0000001", 2026, "FRPRERCPT");
        QVERIFY(stillOpen);
        QCOMPARE(m_output->printed.size(), 1);
        QCOMPARE(m_output->previews.size(), 1);
        // The added form has ShowPrintPreview "N", so its preview must not allow printing.
        QVERIFY2(!m_output->previews[0].allowPrinting, "ShowPrintPreview N: preview only");
        QVERIFY(!TFrDocPrintForm::voucherDialog());
    }

    void aPrintCodeWithoutFormsClosesAtOnceAndTheVoucherStillOpens()
    {
        // No print-dialog callback is queued: with no forms for the code, the dialog closes at
        // once and only the voucher dialog is met.
        TFrDocPrintForm form;
        QString voucherCaption;
        testsupport::whenShown<TFrDocPrintFormGLAuto>([&](TFrDocPrintFormGLAuto *v) {
            voucherCaption = v->LbCaption->text();
            QVERIFY(!v->SystemFormList->isVisible());
            v->BExit->click();
        });
        form.run("X1", 2026, "NO-SUCH-CODE");
        // FormCount stays 0 for a code with no SystemForm rows.
        QCOMPARE(form.FormCount, 0);
        QCOMPARE(voucherCaption, QStringLiteral("พิมพ์ใบบันทึกรายการบัญชี"));
    }

    // Each row gives the template text to write and a message the first prompt must contain. An
    // empty text means the template file is left absent.
    void faultsAreShownAndNothingIsLoggedOrPrinted_data()
    {
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing template") << QString() << QStringLiteral("ยังไม่ได้กำหนดรูปแบบเอกสาร เพื่อพิมพ์");
        QTest::newRow("broken template") << "<report><band"
                                         << "FRPREPAID.frf";
        QTest::newRow("failing expression") << "<report><band type=\"title\" height=\"5\"><text x=\"0\" y=\"0\" "
                                               "width=\"9\" height=\"5\">[Nothing.Here]</text></band></report>"
                                            << "Nothing.Here";
    }
    // Print and Display each meet the fault, so two prompts are expected and no output or log row.
    void faultsAreShownAndNothingIsLoggedOrPrinted()
    {
        QFETCH(QString, templateText);
        QFETCH(QString, message);
        setAutoGenGL("N");
        // The shipped template is removed first, so the "missing template" row really has no file.
        QFile::remove(m_env->filePath("FRPREPAID.frf"));
        if (!templateText.isEmpty())
            writeTemplate("FRPREPAID.frf", templateText.toUtf8().constData());
        TFrDocPrintForm form;
        testsupport::whenShown<TFrDocPrintForm>([](TFrDocPrintForm *d) {
            d->BPrint->click();
            d->BDisplay->click();
            d->BExit->click();
        });
        form.run("PP26-0000001", 2026, "FRPREPAID");
        const QStringList shown = m_env->prompter().texts();
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown[0].contains(message), qPrintable(shown[0]));
        QVERIFY(m_output->printed.isEmpty());
        QVERIFY(m_output->previews.isEmpty());
        QVERIFY(userLog().isEmpty());
    }

    // FormShow and BPrintClick are called directly rather than through run. The ReportError then
    // reaches the test, and no UserLog row may have been written before it.
    void noPrinterRaisesTheInvalidPrinterError()
    {
        m_output->printerInstalled = false;
        TFrDocPrintForm form;
        form.DocNo = "PP26-0000001";
        form.PrintCode = "FRPREPAID";
        form.FormShow();
        try {
            form.BPrintClick();
            QFAIL("printing without a printer succeeded");
        } catch (const ReportError &e) {
            QVERIFY(e.message().contains("Printer selected is not valid"));
        }
        QVERIFY(userLog().isEmpty());
    }

    // F11 in the list and the menu action both show the template's file name, and Escape then
    // closes the dialog.
    void f11ShowsTheTemplateFileName()
    {
        setAutoGenGL("N");
        TFrDocPrintForm form;
        testsupport::whenShown<TFrDocPrintForm>([](TFrDocPrintForm *d) {
            QTest::keyClick(d->SystemFormList, Qt::Key_F11);
            d->MIShowFrfName->trigger();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        form.run("PP26-0000001", 2026, "FRPREPAID");
        QCOMPARE(m_env->prompter().texts(), (QStringList{"FRPREPAID.frf", "FRPREPAID.frf"}));
        QVERIFY(!form.isVisible());
    }

    // Return in the form list prints the current form and closes the dialog, like the Print
    // button.
    void enterInTheListPrints()
    {
        setAutoGenGL("N");
        TFrDocPrintForm form;
        testsupport::whenShown<TFrDocPrintForm>(
            [](TFrDocPrintForm *d) { QTest::keyClick(d->SystemFormList, Qt::Key_Return); });
        form.run("PP26-0000001", 2026, "FRPREPAID");
        QCOMPARE(m_output->printed.size(), 1);
        QVERIFY(!form.isVisible());
    }

    // The voucher dialog is run on its own after its template is removed. Print reports one prompt
    // and writes no output or log.
    void missingVoucherTemplateIsReported()
    {
        QFile::remove(m_env->filePath("Form_GLAuto.frf"));
        TFrDocPrintFormGLAuto voucher;
        testsupport::whenShown<TFrDocPrintFormGLAuto>([](TFrDocPrintFormGLAuto *v) {
            v->BPrint->click();
            v->BExit->click();
        });
        voucher.run("PP26-0000001", 2026, "FRPREPAID");
        QCOMPARE(m_env->prompter().texts(), QStringList{QStringLiteral("ไม่พบฟอร์ม บันทึกบัญชี")});
        QVERIFY(m_output->printed.isEmpty());
        QVERIFY(userLog().isEmpty());
    }

    // The template counts RptSettlement rows for the number. The expected "rows 2" can only appear
    // if a step before the report filled that table from the two FrRcDt lines inserted here.
    void preparationProcedureRunsBeforeTheReport()
    {
        setAutoGenGL("N");
        writeTemplate("FRRC.frf",
                      R"(<report><dataset name="S">select count(*) N from RptSettlement where DocNo = :DocNo</dataset>
            <band type="title" height="5"><text x="0" y="0" width="90" height="5">rows [S.N]</text></band></report>)");
        const QString rcNo = "RC26-0000009";
        data::Params p;
        p.set("No", rcNo);
        m_env->company().execute("insert into FrRCHD (Id, RcNo, RcDate, FrCustomer, RcAmount, Currency, RcExchange)"
                                 " values (900, :No, '2026-03-01 00:00:00', 1, 300, 1, 35)",
                                 p);
        m_env->company().execute("insert into FrRcDt (RecNo, FrRcHD, RcDoctype, RcDocId, RcDocTotal, RcDocAmount)"
                                 " values (1, 900, 'I', 1, 1000, 200), (2, 900, 'I', 2, 2500, 100)");
        const int lines = 2;
        TFrDocPrintForm form;
        testsupport::whenShown<TFrDocPrintForm>([](TFrDocPrintForm *d) { d->BPrint->click(); });
        form.run(rcNo, 2026, "FRRC");
        QCOMPARE(m_output->printed.size(), 1);
        QCOMPARE(m_output->printed[0].texts(), QStringList{QStringLiteral("rows %1").arg(lines)});
    }

    // Each print code maps to one of five voucher codes. Codes outside the lists come back
    // unchanged: "ARRCPT2" is not matched by prefix, and the lower-case "iv05" does not match
    // "IV05".
    void voucherCodes_data()
    {
        QTest::addColumn<QString>("printCode");
        QTest::addColumn<QString>("voucher");
        for (const char *c : {"ARRCPT", "PRERCPT", "MISCRCPT", "RCPTVEN"})
            QTest::newRow(c) << c << "A-RCPT";
        for (const char *c : {"APPAID", "PREPAID", "MISCPAID"})
            QTest::newRow(c) << c << "A-PAID";
        for (const char *c : {"MR01", "PC", "PR05", "VCN1", "VDN", "ACLUPAID"})
            QTest::newRow(c) << c << "A-PURC";
        for (const char *c : {"IV05", "SR1", "POS", "CCN2", "CDN", "ACLURCPT"})
            QTest::newRow(c) << c << "A-SALE";
        for (const char *c : {"BANKCASH1", "BANKTR", "RCCHQDP", "RCCHQCL", "RCCHQRD", "PDCHQDP", "PDCHQRD"})
            QTest::newRow(c) << c << "A-BANK";
        for (const char *c : {"FRPRERCPT", "FRMISCPAID", "HOLDINGTAX", "XPRERCPT", "ARRCPT2", "iv05"})
            QTest::newRow(c) << c << c;
    }
    void voucherCodes()
    {
        QFETCH(QString, printCode);
        QFETCH(QString, voucher);
        QCOMPARE(TFrDocPrintFormGLAuto::VoucherCode(printCode), voucher);
    }

    // Spaces and a leading backslash are stripped, and the name is joined to the current working
    // directory.
    void templatesComeFromTheWorkingDirectory()
    {
        QCOMPARE(TFrDocPrintForm::templatePath("RC01.frf"), QDir::current().filePath("RC01.frf"));
        QCOMPARE(TFrDocPrintForm::templatePath(" \\RC01.frf "), QDir::current().filePath("RC01.frf"));
    }
};

QTEST_MAIN(TestPrintDialog)
#include "test_print_dialog.moc"
