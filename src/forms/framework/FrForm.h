#pragma once

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStyle>

class QAction;
class QLabel;
class QLineEdit;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace data {
class DataSet;
}

namespace framework {

// The base document window: a tool bar of record actions with their function
// keys, a status bar of two panels, Enter to the next field, and Escape and
// the close box through the exit question. Derived document windows put their
// controls into clientArea(), replace the virtual handlers and call the base
// versions themselves.
class TFrForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrForm(QWidget *parent = nullptr);
    ~TFrForm() override;

    // The kind of document the window holds ("R", "BR", "P", "BP", "B"),
    // written by start-up before the window is shown.
    QString DocKind;
    // The window sees keys before its controls (Enter, Escape).
    bool KeyPreview = true;

    QWidget *Panel2;
    QToolBar *ToolBar1;
    QToolButton *BNew, *BDel, *BSave, *BChgCode, *BHist, *BCopy, *BPrint, *BExit;
    QStatusBar *StatusBar1;
    QLineEdit *ChgCode;
    QAction *AcNew, *AcDel, *AcSave, *AcHist, *AcCopy, *AcPrint, *AcExit, *AcChgCode;
    // F1: the window's page of the user guide (no tool button).
    QAction *AcHelp;

    // The area below the tool bar where a document window builds its controls.
    QWidget *clientArea() const { return m_client; }
    // The text of a status-bar panel (0 or 1).
    void setStatusText(int panel, const QString &text);
    QString statusText(int panel) const;
    // The fixed size of the window's client area (the base is 632 x 421).
    void setClientSize(int width, int height);
    // Shows or hides a tool button; its action and shortcut stay.
    void setButtonVisible(QToolButton *button, bool visible);
    bool isButtonVisible(QToolButton *button) const;
    // Adds a tool button for an extra action, before BExit; the action's
    // shortcut works on the whole window.
    QToolButton *addToolButton(QAction *action, const QString &buttonName);

    // A document was chosen (looked up or started) and stands ready on
    // screen. With a readOnlyReason the document's fields take no input
    // and the hint line says why; otherwise they are editable. Edits made
    // from now on to dataSets are unsaved changes, which F3 asks before
    // dropping. The new-record step of the base undoes both.
    void documentChosen(const QString &readOnlyReason, const QList<data::DataSet *> &dataSets);
    // Why a user may not edit a document: empty with the right to add (a
    // new document) or to modify (a saved one).
    static QString missingEditRight(bool isNew, bool canAdd, bool canModify);
    bool isDocumentReadOnly() const { return !m_readOnlyReason.isEmpty(); }
    // The document on screen was edited since it was chosen.
    virtual bool hasUnsavedChanges() const { return m_changed; }
    // The hint line: the second panel of the status bar, showing why the
    // document is read-only and the keys of the control that has the focus
    // (a control or one of its parents names them in the dynamic property
    // KeyHintProperty).
    static constexpr const char *KeyHintProperty = "frKeyHint";
    // Set (true) on the controls that choose the document (its number and
    // search): a read-only document leaves them as they are.
    static constexpr const char *ChoosesDocumentProperty = "frChoosesDocument";
    QString hintLine() const { return statusText(1); }

    // The name of the window's user-guide page: its class name without the
    // namespace (docs/help/<name>.html).
    virtual QString helpPage() const;

    // Handlers; a derived window replaces them and calls the base version.
    virtual void FormShow();
    virtual void AcNewExecute();
    virtual void AcSaveExecute() {}
    virtual void AcDelExecute() {}
    virtual void AcExitExecute();
    // Keys seen before the controls; true when the key was used up.
    virtual bool FormKeyDown(QKeyEvent *event);
    virtual bool FormKeyPress(QKeyEvent *event);
    // The exit question; event->ignore() keeps the window open.
    virtual void FormClose(QCloseEvent *event);

signals:
    // The window was closed (the exit question answered Yes).
    void formClosed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *makeAction(const QString &name, const QString &caption, const QString &hint, const QKeySequence &shortcut,
                        QStyle::StandardPixmap icon);
    QToolButton *makeButton(const QString &name, QAction *action, QAction *before = nullptr);
    bool ownsWidget(QObject *object) const;
    bool isActionShortcut(QKeyEvent *event) const;
    // F3: a new document, after asking when the one on screen has unsaved changes.
    void newRecordAsked();
    void setEditorsReadOnly(bool readOnly);
    void followFocus(QWidget *now);
    void showHintLine();

    QWidget *m_client;
    QLabel *m_panels[2];
    QHash<QToolButton *, QAction *> m_buttonActions;
    QString m_readOnlyReason;
    QString m_focusKeys;
    QList<QPointer<QWidget>> m_lockedEditors;  // made read-only or disabled by documentChosen
    QList<QMetaObject::Connection> m_watching; // the chosen document's data sets
    QMetaObject::Connection m_focusFollower;
    bool m_changed = false;
};

} // namespace framework
