/*
 * TFrForm is the base main window of the document forms: a fixed-size window with a toolbar of
 * standard actions, a hidden code edit, a client area for the form's controls and a two-panel
 * status bar. An application-wide event filter, while KeyPreview is set, lets the window's
 * shortcuts and Enter/Escape handling act before the focused control. On a non-spontaneous show
 * the window is centred and starts with no document. documentChosen records which data sets count
 * as edits and locks or unlocks the client controls, and a focus follower keeps the second panel
 * showing the read-only reason and the focused control's keys.
 */
#include "FrForm.h"

#include "ApplicationTitle.h"

#include "DataSet.h"
#include "DmConfig.h"
#include "DocumentGrid.h"
#include "FocusedEditor.h"
#include "HandlerGuard.h"
#include "HelpWindow.h"
#include "Prompter.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace framework {

namespace {

// Background of the exit question asked in FormClose, shown with white text.
const QColor ExitGreen(0, 128, 0);

// The first available family of the list is used, at 13 pixels; set on the window, it reaches
// every child that does not set its own font.
QFont formFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Tahoma"), QStringLiteral("Loma"),
                      QStringLiteral("Garuda"), QStringLiteral("Sans Serif")});
    font.setPixelSize(13);
    return font;
}

// Return and keypad Enter count with or without Shift, but not with Ctrl or Alt, so those
// combinations reach shortcuts and controls.
bool isEnter(const QKeyEvent *event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// The hint of a tool button names its key, after the action's own hint:
// "Exit Program (Ctrl+X)".
void showKeyInHint(QAction *action)
{
    // PortableText gives the same text on every platform, e.g. "Ctrl+X"; an action with no
    // shortcut keeps the tooltip makeAction gave it.
    const QString key = action->shortcut().toString(QKeySequence::PortableText);
    if (key.isEmpty())
        return;
    const QString hint = action->statusTip().isEmpty() ? action->text() : action->statusTip();
    action->setToolTip(QStringLiteral("%1 (%2)").arg(hint, key));
}

// Asked by newRecordAsked before unsaved changes are dropped.
const QString DropChangesPrompt = QStringLiteral("เอกสารนี้ยังไม่ได้จัดเก็บ ต้องการเริ่มเอกสารใหม่โดยไม่จัดเก็บ ?");

} // namespace

// Title bar, system menu, minimise and close, but no maximise; with setFixedSize in setClientSize
// the window cannot be resized.
TFrForm::TFrForm(QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FrForm"));
    setFont(formFont());

    // makeAction also adds each action to the window, so its shortcut works without a button;
    // AcHelp gets no button below and is reached through F1 only.
    AcNew = makeAction(QStringLiteral("AcNew"), QStringLiteral("New"), QStringLiteral("New Record"), Qt::Key_F3,
                       QStyle::SP_FileIcon);
    AcDel = makeAction(QStringLiteral("AcDel"), QStringLiteral("Delete"), QStringLiteral("Delete Record"), Qt::Key_F8,
                       QStyle::SP_TrashIcon);
    AcSave = makeAction(QStringLiteral("AcSave"), QStringLiteral("Save"), QStringLiteral("Save Record"), Qt::Key_F10,
                        QStyle::SP_DialogSaveButton);
    AcHist = makeAction(QStringLiteral("AcHist"), QStringLiteral("Hist."), QStringLiteral("Show History"),
                        QKeySequence(Qt::CTRL | Qt::Key_H), QStyle::SP_FileDialogDetailedView);
    AcCopy = makeAction(QStringLiteral("AcCopy"), QStringLiteral("Copy"), QStringLiteral("Copy Record"), Qt::Key_F6,
                        QStyle::SP_FileDialogNewFolder);
    AcPrint = makeAction(QStringLiteral("AcPrint"), QStringLiteral("Print"), QStringLiteral("Print Record"),
                         QKeySequence(Qt::CTRL | Qt::Key_P), QStyle::SP_DriveFDIcon);
    AcExit = makeAction(QStringLiteral("AcExit"), QStringLiteral("Exit"), QStringLiteral("Exit Program"),
                        QKeySequence(Qt::CTRL | Qt::Key_X), QStyle::SP_DialogCloseButton);
    // With an empty hint the tooltip falls back to the caption, so its button shows "Chg Code
    // (F12)".
    AcChgCode = makeAction(QStringLiteral("AcChgCode"), QStringLiteral("Chg Code"), QString(), Qt::Key_F12,
                           QStyle::SP_BrowserReload);
    AcHelp = makeAction(QStringLiteral("AcHelp"), QStringLiteral("Help"), QStringLiteral("คู่มือการใช้งาน"), Qt::Key_F1,
                        QStyle::SP_DialogHelpButton);

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("FormClient"));
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *panel = new QFrame(central);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Raised);
    Panel2 = panel;
    Panel2->setObjectName(QStringLiteral("Panel2"));
    // Leaves 6 pixels over the 36-pixel buttons for the 2-pixel margins and the frame.
    Panel2->setFixedHeight(42);
    auto *panelLayout = new QHBoxLayout(Panel2);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    ToolBar1 = new QToolBar(Panel2);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->setStyleSheet(QStringLiteral("QToolBar { border: none; }"));
    panelLayout->addWidget(ToolBar1);

    // Buttons go in this order; buttons added later through addToolButton are inserted before
    // BExit, so Exit stays last.
    BNew = makeButton(QStringLiteral("BNew"), AcNew);
    BDel = makeButton(QStringLiteral("BDel"), AcDel);
    BSave = makeButton(QStringLiteral("BSave"), AcSave);
    BChgCode = makeButton(QStringLiteral("BChgCode"), AcChgCode);
    BHist = makeButton(QStringLiteral("BHist"), AcHist);
    BCopy = makeButton(QStringLiteral("BCopy"), AcCopy);
    BPrint = makeButton(QStringLiteral("BPrint"), AcPrint);
    BExit = makeButton(QStringLiteral("BExit"), AcExit);

    // Every control of a form goes under m_client; setEditorsReadOnly walks only its children, so
    // the toolbar panel is never locked.
    m_client = new QWidget(central);
    m_client->setObjectName(QStringLiteral("ClientArea"));
    layout->addWidget(Panel2);
    layout->addWidget(m_client, 1);
    setCentralWidget(central);

    ChgCode = new QLineEdit(QStringLiteral("CHGCODE"), m_client);
    ChgCode->setObjectName(QStringLiteral("ChgCode"));
    ChgCode->hide();
    // Typed text is turned to upper case in place with the cursor kept where it was; setText does
    // not emit textEdited, so this does not run again for its own change.
    connect(ChgCode, &QLineEdit::textEdited, ChgCode, [this](const QString &text) {
        if (text != text.toUpper()) {
            const int cursor = ChgCode->cursorPosition();
            ChgCode->setText(text.toUpper());
            ChgCode->setCursorPosition(cursor);
        }
    });

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // Panel 0 takes three parts of the width and panel 1, the hint line, one part; setStatusText
    // and statusText accept only indices 0 and 1.
    for (int i = 0; i < 2; ++i) {
        m_panels[i] = new QLabel(StatusBar1);
        m_panels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        m_panels[i]->setFrameShape(QFrame::Panel);
        m_panels[i]->setFrameShadow(QFrame::Sunken);
        StatusBar1->addWidget(m_panels[i], i == 0 ? 3 : 1);
    }
    setStatusBar(StatusBar1);

    // New goes through newRecordAsked, which may ask before dropping changes, not straight to
    // AcNewExecute.
    connect(AcNew, &QAction::triggered, this, app::guarded([this] { newRecordAsked(); }));
    connect(AcSave, &QAction::triggered, this, app::guarded([this] { AcSaveExecute(); }));
    connect(AcDel, &QAction::triggered, this, app::guarded([this] { AcDelExecute(); }));
    connect(AcExit, &QAction::triggered, this, app::guarded([this] { AcExitExecute(); }));
    connect(AcHelp, &QAction::triggered, this, app::guarded([this] { HelpWindow::showPage(helpPage(), this); }));

    // Default fixed size of 632 by 421 pixels, kept until setClientSize is called again.
    setClientSize(632, 421);
    // Filtering the whole application lets eventFilter see keys sent to any control of this window
    // before the control handles them.
    qApp->installEventFilter(this);
    // Kept so the destructor can cut it; the lambda reaches into the form and must not run while
    // it is being destroyed.
    m_focusFollower =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { followFocus(now); });
}

// The widgets of a form are deleted by the widget base, after the form's own
// part is gone; the focus leaving them then (a grid reporting that it was
// left) must not reach handlers of the form, which no longer exists as such.
TFrForm::~TFrForm()
{
    disconnect(m_focusFollower);
    for (QObject *child : findChildren<QObject *>())
        QObject::disconnect(child, nullptr, this, nullptr);
}

QString TFrForm::helpPage() const
{
    // The class name after its last "::", e.g. framework::TOrderForm gives "TOrderForm"; a name
    // without a namespace is kept whole.
    return QString::fromLatin1(metaObject()->className()).section(QStringLiteral("::"), -1);
}

QAction *TFrForm::makeAction(const QString &name, const QString &caption, const QString &hint,
                             const QKeySequence &shortcut, QStyle::StandardPixmap icon)
{
    auto *action = new QAction(style()->standardIcon(icon), caption, this);
    action->setObjectName(name);
    // Without a hint the tooltip is the caption; makeButton later sets it to the hint followed by
    // the key.
    action->setToolTip(hint.isEmpty() ? caption : hint);
    action->setStatusTip(hint);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action); // the shortcut works on the whole window, button shown or not
    return action;
}

QToolButton *TFrForm::makeButton(const QString &name, QAction *action, QAction *before)
{
    auto *button = new QToolButton(ToolBar1);
    button->setObjectName(name);
    // Puts the key into the action's tooltip, which the button shows through its default action.
    showKeyInHint(action);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    // NoFocus keeps Tab and Enter moving only among the form's controls, and a click on a button
    // leaves the focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(36);
    button->setMinimumWidth(44);
    // The toolbar hides a widget through the action that holds it, not through the widget, so each
    // button's holder is kept here for setButtonVisible and for inserting before BExit.
    m_buttonActions.insert(button, before ? ToolBar1->insertWidget(before, button) : ToolBar1->addWidget(button));
    return button;
}

QToolButton *TFrForm::addToolButton(QAction *action, const QString &buttonName)
{
    // An action already on the window, such as one from makeAction, is not added again.
    if (!actions().contains(action))
        addAction(action);
    return makeButton(buttonName, action, m_buttonActions.value(BExit));
}

void TFrForm::setStatusText(int panel, const QString &text)
{
    if (panel >= 0 && panel < 2)
        m_panels[panel]->setText(text);
}

QString TFrForm::statusText(int panel) const
{
    return panel >= 0 && panel < 2 ? m_panels[panel]->text() : QString();
}

void TFrForm::setClientSize(int width, int height)
{
    // Fixes the size of the whole window, toolbar panel and status bar included.
    setFixedSize(width, height);
}

void TFrForm::setButtonVisible(QToolButton *button, bool visible)
{
    // A button with no holder in the map, one not made by makeButton, is left as it is.
    if (QAction *holder = m_buttonActions.value(button))
        holder->setVisible(visible);
}

bool TFrForm::isButtonVisible(QToolButton *button) const
{
    const QAction *holder = m_buttonActions.value(button);
    return holder && holder->isVisible();
}

void TFrForm::FormShow()
{
    // Runs on each non-spontaneous show: the title goes to the application, the optional buttons
    // are hidden and the form starts with no document.
    app::setApplicationTitle(windowTitle());
    for (QToolButton *b : {BHist, BCopy, BPrint, BChgCode})
        setButtonVisible(b, false);
    // Qualified, so this class's own reset runs and not any override.
    TFrForm::AcNewExecute();
}

void TFrForm::AcNewExecute()
{
    // With no document open, save, delete and code change stay disabled until enabled again.
    ChgCode->hide();
    AcSave->setEnabled(false);
    AcDel->setEnabled(false);
    AcChgCode->setEnabled(false);
    // Turns on the window's key handling in eventFilter.
    KeyPreview = true;
    // An empty reason unlocks what was locked, and an empty list drops every watch and starts
    // m_changed at false.
    documentChosen(QString(), {});
}

void TFrForm::newRecordAsked()
{
    postFocusedEditor(); // what is typed in the field left counts as an edit
    // When hasUnsavedChanges is false nothing is asked; a No keeps the document as it is.
    if (hasUnsavedChanges() && !app::Prompter::instance().confirm(DropChangesPrompt))
        return;
    AcNewExecute();
}

// The reason handed to documentChosen: empty when the user may edit, otherwise the text for a new
// or for an existing document.
QString TFrForm::missingEditRight(bool isNew, bool canAdd, bool canModify)
{
    if (isNew && !canAdd)
        return QStringLiteral("อ่านอย่างเดียว : ท่านไม่มีสิทธิ์เพิ่มเอกสาร");
    if (!isNew && !canModify)
        return QStringLiteral("อ่านอย่างเดียว : ท่านไม่มีสิทธิ์แก้ไขเอกสาร");
    return QString();
}

void TFrForm::documentChosen(const QString &readOnlyReason, const QList<data::DataSet *> &dataSets)
{
    // Connections to the previous document's data sets are cut first, so its later changes no
    // longer mark this one as edited.
    for (const auto &c : std::as_const(m_watching))
        disconnect(c);
    m_watching.clear();
    m_changed = false;
    for (data::DataSet *set : dataSets) {
        if (!set)
            continue;
        // A line added by moving past the last one is no edit until typed into.
        const auto edited = [this] { m_changed = true; };
        // Only changed values and removed lines set m_changed; nothing clears it again until the
        // next documentChosen.
        m_watching << connect(set, &QAbstractItemModel::dataChanged, this, edited)
                   << connect(set, &QAbstractItemModel::rowsRemoved, this, edited);
    }
    m_readOnlyReason = readOnlyReason;
    // A non-empty reason locks the client controls and shows the reason on the hint line.
    setEditorsReadOnly(!readOnlyReason.isEmpty());
    showHintLine();
}

// Read-only where a control has that state (edits keep showing their text
// and can be scrolled through and copied from); disabled where it has not
// (lists, check boxes, buttons). Only what this step changed is given back.
void TFrForm::setEditorsReadOnly(bool readOnly)
{
    // Unlocking gives back exactly the widgets in m_lockedEditors, each through the same type test
    // that locked it; widgets deleted meanwhile are null in their QPointer and skipped.
    if (!readOnly) {
        for (const QPointer<QWidget> &w : std::as_const(m_lockedEditors)) {
            if (!w)
                continue;
            if (auto *grid = qobject_cast<DocumentGrid *>(w))
                grid->setReadOnly(false);
            else if (auto *edit = qobject_cast<QLineEdit *>(w))
                edit->setReadOnly(false);
            else if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
                spin->setReadOnly(false);
            else if (auto *text = qobject_cast<QTextEdit *>(w))
                text->setReadOnly(false);
            else if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
                plain->setReadOnly(false);
            else
                w->setEnabled(true);
        }
        m_lockedEditors.clear();
        return;
    }
    // Every widget under the client area is tested; one already read-only or disabled is not
    // listed, so unlocking later leaves what a form locked itself.
    const QList<QWidget *> widgets = m_client->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        // A part of a grid, a list or a spin box goes with its owner; the
        // number of the document and its search stay usable.
        bool skip = false;
        // Walks from the widget up to the client area: a widget marked with
        // ChoosesDocumentProperty, or inside one, is skipped, as is any widget inside a grid,
        // combo box, spin box or tab bar, while the owner itself is still handled.
        for (QWidget *p = w; p && p != m_client; p = p->parentWidget())
            if (p->property(ChoosesDocumentProperty).toBool() ||
                (p != w && (qobject_cast<DocumentGrid *>(p) || qobject_cast<QComboBox *>(p) ||
                            qobject_cast<QAbstractSpinBox *>(p) || qobject_cast<QTabBar *>(p))))
                skip = true;
        if (skip)
            continue;
        // DocumentGrid is tested first, so a grid is locked through its own read-only state and
        // not by disabling it.
        if (auto *grid = qobject_cast<DocumentGrid *>(w)) {
            if (!grid->isReadOnly()) {
                grid->setReadOnly(true);
                m_lockedEditors << w;
            }
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            if (!edit->isReadOnly()) {
                edit->setReadOnly(true);
                m_lockedEditors << w;
            }
        } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(w)) {
            if (!spin->isReadOnly()) {
                spin->setReadOnly(true);
                m_lockedEditors << w;
            }
        } else if (auto *text = qobject_cast<QTextEdit *>(w)) {
            if (!text->isReadOnly()) {
                text->setReadOnly(true);
                m_lockedEditors << w;
            }
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(w)) {
            if (!plain->isReadOnly()) {
                plain->setReadOnly(true);
                m_lockedEditors << w;
            }
        } else if (qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractButton *>(w)) {
            if (w->isEnabled()) {
                w->setEnabled(false);
                m_lockedEditors << w;
            }
        }
    }
}

void TFrForm::followFocus(QWidget *now)
{
    bool inside = false;
    QString keys;
    // Walks up from the new focus widget: the nearest widget with a non-empty KeyHintProperty
    // gives the keys, and reaching this window shows the focus is inside it; a null widget ends
    // the walk at once.
    for (QWidget *w = now; w; w = w->parentWidget()) {
        if (keys.isEmpty())
            keys = w->property(KeyHintProperty).toString();
        if (w == this) {
            inside = true;
            break;
        }
    }
    if (!inside)
        return; // a dialog of the window has the focus: the line stays
    // A focus widget with no hint anywhere up its chain clears the key part of the line.
    m_focusKeys = keys;
    showHintLine();
}

void TFrForm::showHintLine()
{
    QStringList parts;
    // Reason first, then keys, four spaces apart; empty parts are dropped, so one alone shows
    // without stray spacing.
    for (const QString &part : {m_readOnlyReason, m_focusKeys})
        if (!part.isEmpty())
            parts << part;
    setStatusText(1, parts.join(QStringLiteral("    ")));
}

void TFrForm::AcExitExecute()
{
    // close() goes through closeEvent, so the exit question of FormClose is asked.
    close();
}

bool TFrForm::FormKeyDown(QKeyEvent *event)
{
    // Enter moves to the next control in the focus chain and Escape without modifiers exits
    // through the question; true stops the key reaching the control.
    if (isEnter(event)) {
        focusNextChild();
        return true;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        AcExitExecute();
        return true;
    }
    return false;
}

bool TFrForm::FormKeyPress(QKeyEvent *event)
{
    // In eventFilter this runs only after FormKeyDown declined the key, so it catches an Enter
    // that FormKeyDown did not take.
    return isEnter(event);
}

void TFrForm::FormClose(QCloseEvent *event)
{
    // The prompt language follows the ThaiPrompts setting.
    const QString prompt =
        app::TDMConfig::instance().ThaiPrompts ? QStringLiteral("ออกจากโปรแกรม ?") : QStringLiteral("Exit Program ?");
    // Yes accepts the close; No ignores it and the window stays open.
    if (app::Prompter::instance().confirm(prompt, ExitGreen, Qt::white))
        event->accept();
    else
        event->ignore();
}

void TFrForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A spontaneous show, such as the window system restoring a minimised window, skips centring
    // and FormShow, which would reset the form to no document.
    if (event->spontaneous())
        return;
    // Centres the window on the available area of its screen.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    FormShow();
}

void TFrForm::closeEvent(QCloseEvent *event)
{
    FormClose(event);
    // formClosed is emitted only after the user confirmed.
    if (event->isAccepted())
        emit formClosed();
}

bool TFrForm::ownsWidget(QObject *object) const
{
    // True for any widget whose top-level window is this form; dialogs are windows of their own,
    // so their keys are not filtered.
    auto *widget = qobject_cast<QWidget *>(object);
    return widget && widget->window() == this;
}

bool TFrForm::isActionShortcut(QKeyEvent *event) const
{
    // The whole key with its modifiers must equal an enabled action's shortcut; a multi-key
    // shortcut never matches one key, and a disabled action leaves the key to the control.
    const QKeySequence pressed(event->keyCombination());
    for (const QAction *action : actions())
        if (action->isEnabled() && !action->shortcut().isEmpty() && action->shortcut() == pressed)
            return true;
    return false;
}

bool TFrForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only KeyPress and ShortcutOverride are filtered, and only while KeyPreview is set and the
    // target belongs to this window.
    const bool keyEvent = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (!keyEvent || !KeyPreview || !ownsWidget(watched))
        return QMainWindow::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Ignoring the override lets the key go on as the window's shortcut instead of to the control,
    // and returning true keeps the control from claiming it.
    if (event->type() == QEvent::ShortcutOverride && isActionShortcut(key)) {
        // The window's actions come before a control's own use of the key
        // (Ctrl+X exits also inside an edit).
        event->ignore();
        return true;
    }
    // Enter and Escape taken by the form never reach the control; other keys go on to the base
    // filter and then to the control.
    if (event->type() == QEvent::KeyPress && (FormKeyDown(key) || FormKeyPress(key)))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

} // namespace framework
