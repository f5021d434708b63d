/*
 * A modal dialog lists the forms SystemForm defines for a print code, showing only each form's
 * description. Preview, Print, double-click or Enter call runForm on the selected row. runForm
 * resolves the template file, runs the row's stored procedure if it has one, then runTemplate
 * loads and prepares the report and previews or prints it, logging the action. Every close goes
 * through done, whose FormClose step may open the accounting-voucher dialog. Each showing reloads
 * the list in FormShow.
 */
#include "Fr_DocPrintForm.h"

#include "Connection.h"
#include "DataSet.h"
#include "Dm.h"
#include "DmConfig.h"
#include "Fr_DocPrintFormGLAuto.h"
#include "HandlerGuard.h"
#include "Prompter.h"
#include "ReportError.h"
#include "ReportOutput.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace printing {

namespace {

// Both sides are trimmed, so padded codes still match; the FormOrderNo order makes the first row
// the one selected on show.
const char *const SystemFormSql =
    "Select FormOrderNo,FormCode,FormDesc,FrfName,SpName,DocCode,DocParaName, ShowPrintPreview From SystemForm "
    "Where LTrim(RTrim(FormCode))=LTrim(RTrim(:PrintCode)) Order By FormOrderNo";

// Turns null or blank ShowPrintPreview values into 'N'; openList runs it each time before the list
// opens.
const char *const FillShowPrintPreview =
    "Update SystemForm Set ShowPrintPreview = 'N' Where LTrim(RTrim(Coalesce(ShowPrintPreview, ''))) = ''";

// Shows only the form descriptions, under the list's one title.
class FormListModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Every column gets this one title; openList hides all columns except FormDesc, so the list
    // shows a single one.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return QStringLiteral("กรุณาเลือกฟอร์มที่ต้องการพิมพ์");
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};

// QPointer becomes null if its dialog is deleted, so shared() and FormClose create a new one on
// next use; both dialogs have no parent.
QPointer<TFrDocPrintForm> g_shared;
QPointer<TFrDocPrintFormGLAuto> g_voucher;

} // namespace

TFrDocPrintForm::TFrDocPrintForm(QWidget *parent) : QDialog(parent)
{
    setObjectName("FrDocPrintForm");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(376, 324);

    SystemFormList = new QTableView(this);
    SystemFormList->setObjectName("SystemFormList");
    SystemFormList->setSelectionBehavior(QAbstractItemView::SelectRows);
    SystemFormList->setSelectionMode(QAbstractItemView::SingleSelection);
    SystemFormList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SystemFormList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SystemFormList->horizontalHeader()->setStretchLastSection(true);
    SystemFormList->verticalHeader()->hide();
    SystemFormList->setFixedHeight(281);
    SystemFormList->setContextMenuPolicy(Qt::CustomContextMenu);
    // Return, Enter and F11 in the list are caught in eventFilter.
    SystemFormList->installEventFilter(this);

    auto *buttons = new QHBoxLayout;
    auto makeButton = [&](const char *name) {
        auto *b = new QPushButton(this);
        b->setObjectName(name);
        // No button turns into the dialog's default, so a pressed Enter cannot trigger a button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    BDisplay = makeButton("BDisplay");
    BPrint = makeButton("BPrint");
    BSetPrinter = makeButton("BSetPrinter");
    BExit = makeButton("BExit");

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    MIShowFrfName = PopupMenu1->addAction(QStringLiteral("แสดงชื่อฟอร์ม.frf"));
    MIShowFrfName->setObjectName("MIShowFrfName");

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(4, 4, 4, 4);
    m_layout->addWidget(SystemFormList);
    m_layout->addLayout(buttons);

    connect(BDisplay, &QPushButton::clicked, this, app::guarded([this] { BDisplayClick(); }));
    connect(BPrint, &QPushButton::clicked, this, app::guarded([this] { BPrintClick(); }));
    connect(BSetPrinter, &QPushButton::clicked, this, app::guarded([this] { BSetPrinterClick(); }));
    connect(BExit, &QPushButton::clicked, this, app::guarded([this] { BExitClick(); }));
    connect(SystemFormList, &QTableView::doubleClicked, this, app::guarded([this] { BPrintClick(); }));
    connect(MIShowFrfName, &QAction::triggered, this, app::guarded([this] { ShowFrfNameClick(); }));
    // The context menu, whose only entry shows the template file name, opens only when forms are
    // listed.
    connect(SystemFormList, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (FormCount > 0)
            PopupMenu1->popup(SystemFormList->viewport()->mapToGlobal(pos));
    });
    // Thai texts until FormShow applies the configured language.
    setTexts(true);
}

TFrDocPrintForm::~TFrDocPrintForm() = default;

TFrDocPrintForm &TFrDocPrintForm::shared()
{
    if (!g_shared)
        g_shared = new TFrDocPrintForm;
    return *g_shared;
}

void TFrDocPrintForm::showFor(const QString &docNo, int docYear, const QString &printCode)
{
    shared().run(docNo, docYear, printCode);
}

void TFrDocPrintForm::run(const QString &docNo, int docYear, const QString &printCode)
{
    DocNo = docNo;
    DocYear = docYear;
    PrintCode = printCode;
    // exec blocks until done; showing the dialog triggers FormShow, which loads the list for the
    // code just set.
    exec();
}

TFrDocPrintFormGLAuto *TFrDocPrintForm::voucherDialog()
{
    return g_voucher;
}

QString TFrDocPrintForm::templatePath(const QString &fileName)
{
    // Example: " \Forms\Inv.frf" becomes "Forms/Inv.frf", resolved under the working directory.
    QString name = fileName.trimmed();
    name.replace(u'\\', u'/');
    while (name.startsWith(u'/'))
        name.remove(0, 1);
    return QDir::current().filePath(name);
}

void TFrDocPrintForm::setTexts(bool thaiPrompts)
{
    struct ButtonText {
        QPushButton *button;
        QString thai, thaiHint, english, englishHint;
    };
    const ButtonText texts[] = {{BDisplay, "แสดง", "แสดงเอกสารบนจอภาพ", "Preview", "Display Document To Screen"},
                                {BPrint, "พิมพ์", "พิมพ์เอกสารทางเครื่องพิมพ์", "Print", "Print Document To Printer"},
                                {BSetPrinter, "กำหนดเครื่องพิมพ์", "กำหนดเครื่องพิมพ์", "Set Printer", "Setup Printer"},
                                {BExit, "ไม่พิมพ์", "ยกเลิก หรือ ไม่ต้องการพิมพ์", "Cancel", "Cancel or don't want to print"}};
    for (const ButtonText &t : texts) {
        t.button->setText(thaiPrompts ? t.thai : t.english);
        t.button->setToolTip(thaiPrompts ? t.thaiHint : t.englishHint);
    }
    SystemFormList->setToolTip(thaiPrompts ? QStringLiteral("คลิ๊กฟอร์มที่จะพิมพ์") : QString());
    setWindowTitle(thaiPrompts ? QStringLiteral("พิมพ์เอกสาร") : QStringLiteral("Print Document"));
}

void TFrDocPrintForm::placeTopRight()
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // x is the screen width minus the frame width, y is 0; the screen's own origin is not added.
    if (screen)
        move(screen->geometry().width() - frameGeometry().width(), 0);
}

void TFrDocPrintForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFrDocPrintForm::FormShow()
{
    FormCount = 0;
    placeTopRight();
    setTexts(app::TDMConfig::instance().ThaiPrompts);
    openList();
    // An empty list closes the dialog as Rejected, which still runs FormClose and may open the
    // voucher dialog.
    if (QSystemForm->isEmpty()) {
        // Closed once the dialog is up, so that the close step still runs.
        QTimer::singleShot(0, this, [this] { done(QDialog::Rejected); });
        return;
    }
    // FormCount gates the context menu, F11 and the close after printing a single form.
    FormCount = QSystemForm->recordCount();
    QSystemForm->first();
    // Selecting row 0 sets the table's current index; the currentRowChanged connection in openList
    // keeps QSystemForm's current row in step with the selection.
    SystemFormList->setCurrentIndex(SystemFormList->model()->index(0, QSystemForm->fieldIndex("FormDesc")));
    SystemFormList->setFocus();
}

void TFrDocPrintForm::openList()
{
    data::Connection &db = app::TDM::instance().CompanyConnection();
    // The data set, proxy model and selection connection are made once and reused on every show.
    if (!QSystemForm) {
        QSystemForm = new data::DataSet(db, QString::fromLatin1(SystemFormSql), this);
        auto *model = new FormListModel(this);
        model->setSourceModel(QSystemForm);
        SystemFormList->setModel(model);
        connect(SystemFormList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex &current) {
                    if (current.isValid())
                        QSystemForm->setCurrentRow(current.row());
                });
    }
    // Closed before the parameter changes so that open re-runs the query for the new PrintCode,
    // after the column exists and blanks are filled.
    QSystemForm->close();
    db.dialect().addColumnIfMissing(db, "SystemForm", "ShowPrintPreview", "char(1)");
    db.execute(QString::fromLatin1(FillShowPrintPreview));
    QSystemForm->setParam("PrintCode", PrintCode);
    QSystemForm->open();
    for (int c = 0; c < QSystemForm->columnCount(); ++c)
        SystemFormList->setColumnHidden(c, c != QSystemForm->fieldIndex("FormDesc"));
}

void TFrDocPrintForm::BDisplayClick()
{
    runForm(true);
}

void TFrDocPrintForm::BPrintClick()
{
    runForm(false);
}

void TFrDocPrintForm::BSetPrinterClick()
{
    ReportOutput::instance().setUpPrinter(this);
}

void TFrDocPrintForm::BExitClick()
{
    done(QDialog::Rejected);
}

void TFrDocPrintForm::ShowFrfNameClick()
{
    if (FormCount > 0 && QSystemForm && !QSystemForm->isEmpty())
        app::Prompter::instance().message(QSystemForm->value("FrfName").toString());
}

void TFrDocPrintForm::runForm(bool preview)
{
    // With no listed form, nothing runs.
    if (!QSystemForm || QSystemForm->isEmpty())
        return;
    const QString path = templatePath(QSystemForm->value("FrfName").toString());
    // A missing template file stops here, before the stored procedure runs.
    if (!QFileInfo::exists(path)) {
        app::Prompter::instance().message(QStringLiteral("ยังไม่ได้กำหนดรูปแบบเอกสาร เพื่อพิมพ์"));
        return;
    }
    const QString procedure = QSystemForm->value("SpName").toString().trimmed();
    // The procedure gets the document number, year and the row's DocCode, and runs before the
    // template is loaded.
    if (!procedure.isEmpty()) {
        data::Params p;
        p.set("@No", DocNo);
        p.set("@DocYear", DocYear);
        p.set("@DocCode", QSystemForm->value("DocCode").toString());
        p.declareOut("@NewDocNo");
        app::TDM::instance().CompanyConnection().callProcedure(procedure, p);
    }
    // Only 'Y' lets the preview print.
    const bool allowPrinting = QSystemForm->value("ShowPrintPreview").toString() == u"Y";
    const bool ran = runTemplate(path, preview, allowPrinting);
    // A form that could not be prepared leaves the dialog open.
    if (ran && !preview && FormCount == 1 && isVisible())
        done(QDialog::Accepted);
}

QVariantMap TFrDocPrintForm::reportVariables() const
{
    const app::TDMConfig &session = app::TDMConfig::instance();
    // Values are trimmed because session and document fields may carry padding.
    return {{"DocNo", DocNo.trimmed()},
            {"UserCode", session.UserCode.trimmed()},
            {"DatabaseName", session.DatabaseName.trimmed()}};
}

bool TFrDocPrintForm::runTemplate(const QString &path, bool preview, bool allowPrinting)
{
    // Declared outside the try so the prepared pages outlive it.
    PreparedReport prepared;
    try {
        // Cleared first so nothing of the previous template carries over into this run.
        frReport.clear();
        frReport.loadFromFile(path);
        const QVariantMap variables = reportVariables();
        for (auto it = variables.cbegin(); it != variables.cend(); ++it)
            frReport.setVariable(it.key(), it.value());
        prepared = frReport.prepare();
    } catch (const ReportError &e) {
        // A template fault: shown with its file and place; nothing is logged
        // or printed.
        app::Prompter::instance().message(e.message(), app::Prompter::Error);
        return false;
    }
    app::TDM &dm = app::TDM::instance();
    if (preview) {
        dm.AddUserLog(app::LogPreviewed, 0, DocNo);
        ReportOutput::instance().preview(prepared, allowPrinting, this);
    } else {
        // Logged once the pages went to the printer, so that a missing
        // printer leaves no "printed" entry behind.
        ReportOutput::instance().print(prepared);
        dm.AddUserLog(app::LogPrinted, 0, DocNo);
    }
    return true;
}

void TFrDocPrintForm::done(int result)
{
    // Escape, the close button, BExit and the automatic closes all reach done, so FormClose runs
    // once per close, after the dialog has ended.
    QDialog::done(result);
    FormClose();
}

void TFrDocPrintForm::FormClose()
{
    if (QSystemForm)
        QSystemForm->close();
    // Month reports and tax certificates set OpensVoucher to false and stop here.
    if (!OpensVoucher)
        return;
    data::DataSet &config = app::TDM::instance().QConfig();
    // The voucher dialog opens only when the company configuration has AutoGenGL set to 'Y'.
    if (config.value("AutoGenGL").toString() != u"Y")
        return;
    if (!g_voucher)
        g_voucher = new TFrDocPrintFormGLAuto;
    // The voucher dialog is created once and then reused, running for the same document, year and
    // print code.
    g_voucher->run(DocNo, DocYear, PrintCode);
}

bool TFrDocPrintForm::eventFilter(QObject *watched, QEvent *event)
{
    // Return or Enter prints the selected form and F11 shows its file name; other keys and widgets
    // go on to QDialog.
    if (watched == SystemFormList && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            BPrintClick();
            return true;
        }
        if (key->key() == Qt::Key_F11) {
            ShowFrfNameClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace printing
