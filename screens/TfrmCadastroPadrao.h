#pragma once

#include "fields/TFieldMap.h"
#include "metadata/TFieldDescriptor.h"
#include "rest/JsonUtils.h"
#include "rest/THttpVerbs.h"
#include "screens/TCadastroEstado.h"
#include "screens/TRecordSession.h"
#include "screens/TJsonView.h"
#include "screens/TfrmPadrao.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class TDebugPane;
class TLXColumnPanel;
class TRecordTable;
enum class TIcon;

// The generic record-editing screen of one back-end resource. Writing Path fetches the resource's
// field descriptors and builds the controls from them; records are loaded by id, edited, and sent
// back with POST or PUT, or deleted. Unlike a plain QWidget it owns a tool bar of actions whose
// shortcuts follow the buttons, and a debug pane with the last request and answer. Every control,
// including the generated rows, belongs to the screen through Qt parents; the field and group maps
// only point at them. The record's life (stored record, version, id, state, requests) is its
// TRecordSession's; the screen shows it and forwards what the user does.
class TfrmCadastroPadrao : public TfrmPadrao
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmCadastroPadrao)

public:
    explicit TfrmCadastroPadrao(QWidget *parent = nullptr);
    ~TfrmCadastroPadrao() override;

    TCadastroEstado Estado() const { return FSession->State(); }
    virtual void SetEstado(TCadastroEstado value);
    // The record last loaded from the server; nothing until one has been loaded.
    const std::optional<TJson> &Registro() const { return FSession->Registro(); }
    // Stores the record together with its version, the ETag its answer named (empty: unknown).
    void SetRegistro(std::optional<TJson> value, QByteArray versao = {});
    QString Path() const { return FPath; }
    // Stores the path and starts building the screen from "<path>/campos".
    void SetPath(const QString &value);
    bool Debug() const { return FDebug; }
    // How "Formatar JSON" of the debug pane formats; locally unless the program gives another way.
    using TJsonFormatter = std::function<QString(const QString &json)>;
    void SetJsonFormatter(TJsonFormatter formatter);
    void SetDebug(bool value);
    QWidget *DefaultFocus() const { return FDefaultFocus; }
    void SetDefaultFocus(QWidget *value) { FDefaultFocus = value; }
    // Id of the record on the screen as text; empty for a new record.
    QString IDValue() const { return FSession->IDValue(); }
    const TFieldMap &FieldMap() const { return FFieldMap; }
    const TGroupMap &Objects() const { return FObjects; }
    // True while any request of this screen awaits its answer.
    bool Busy() const { return FSession->Busy(); }
    // The screen is editing and the record it would save differs from the one it started editing
    // (a value changed and changed back counts as unchanged).
    bool HasUnsavedChanges() const { return FSession->IsModified(); }
    // The record this screen shows.
    TRecordSession *Session() const { return FSession; }
    // True when nothing unsaved would be lost, or the user agreed to discard it.
    bool ConfirmDiscard();
    // Puts the focus in the screen, as it comes to front: where the user left it on this screen,
    // else in the first field to type in, else on the tool bar.
    void TakeFocus();
    static inline const QString DiscardQuestion
        = QStringLiteral("Existem alterações não gravadas. Deseja descartá-las?");

    void LoadFields();
    // Requests the record "<path>/<id>" and shows it.
    virtual void Load(int id);
    // The screen's current values as a record object.
    TJson getRecord() const;
    void AddFieldControl(QWidget *control);
    void EnableFields(bool value);
    void UpdateButtons();
    // Empties the in-memory record table and makes it anew (nothing in the program calls it).
    virtual void ResetDataSet();

    // Button handlers, public so the main window and tests can drive the screen as a user does.
    void btGravarClick();
    void btDesistirClick();
    void btNovoClick();
    void btAlterarClick();
    void btExcluirClick();
    void btPesquisarClick();
    void btDebugClick();
    // After someone else's save refused this one: shows the stored record, editing goes on, and
    // each field whose value that changed is marked with what the user had typed there.
    void btRecarregarClick();
    // Formats the text of the view the debug popup was last opened on.
    void FormatarJson1Click();

    // Controls tests and the main window look at.
    QToolButton *btGravar = nullptr;
    QToolButton *btDesistir = nullptr;
    QToolButton *btNovo = nullptr;
    QToolButton *btAlterar = nullptr;
    QToolButton *btExcluir = nullptr;
    QToolButton *btPesquisar = nullptr;
    QToolButton *btDebug = nullptr;
    QTabWidget *Tabs = nullptr;
    TLXColumnPanel *panelCadastro = nullptr;
    QSplitter *Splitter = nullptr;
    QWidget *panelDebug = nullptr;
    QLabel *lblRequest = nullptr;
    TJsonView *edtRequest = nullptr;
    QLabel *lblResponse = nullptr;
    TJsonView *edtResponse = nullptr;
    QMenu *popDebug = nullptr;
    QProgressBar *pbOcupado = nullptr;
    // The status line under the page: what the last action achieved; emptied by the next action.
    QLabel *lblStatus = nullptr;
    // Shown while a write was refused because the record changed on the server: offers "Recarregar".
    QWidget *panelRecarregar = nullptr;
    QPushButton *btRecarregar = nullptr;
    TRecordTable *cdsCadastro = nullptr;

signals:
    // After the controls were built from the descriptors (also when the build stopped early).
    void fieldsLoaded();
    // After an answer of this screen was handled; status as the request gave it.
    void answerHandled(int status);

protected:
    // Hooks for screens of one resource. Messages returned by ValidarRegistro stop a save silently.
    virtual QStringList ValidarRegistro();
    virtual void AntesGravar(bool &Cancel, QString &Message);
    virtual void AntesExcluir(bool &Cancel, QString &Message);
    // Makes the editor of a "list" field on its page and returns it (null: the page stays empty);
    // the base makes a TfrmTabForm.
    virtual QWidget *CreateDetailListEditor(const TFieldDescriptorPtr &descriptor, QWidget *page);

private:
    void BuildToolBar();
    QWidget *BuildDadosPage();
    QWidget *BuildDebugPane();
    QWidget *BuildReloadBar();
    QAction *AddToolAction(const char *name, const QString &caption, TIcon image, const QKeySequence &key,
        void (TfrmCadastroPadrao::*handler)());

    // Connects the session's facts to what the screen shows.
    void FollowSession();
    void ShowState(TCadastroEstado state);
    void ShowBusy();
    void ShowSending(const QString &verb, const QString &path, const QString &body);
    void ShowLoaded(const TJson &record);
    // Shows one part of an answer: an error it raises is shown; one of the answer's shape (a value
    // a control cannot take) stops it with a trace. False when it stopped.
    bool ShowAnswerPart(const std::function<void()> &show);
    void ShowSaved(const TJson &id);
    void ShowDeleted();

    // Reads the answer of "<path>/campos" and builds the form from it (TFormBuilder).
    void BuildFields(const TJson &descriptors);
    // The page of a list field, holding its editor (CreateDetailListEditor).
    void AddListPage(const TFieldDescriptorPtr &descriptor);

    // The stored record on a screen still editing after a refused save: typed values differing
    // from it are kept in their fields' marks.
    void ShowStoredBesideTyped(const TJson &record);
    // Shows every "mensagemUsuario" of the answer in one box and marks the fields they name;
    // false when the answer carries none.
    bool ShowUserMessages(const TRestResult &answer);
    void ClearMarks();
    // A save is refused while a field shows text that cannot be saved as it stands: the field is
    // marked and focused, and a message names it. True when it was refused.
    bool RefuseUnreadable();
    // Every control of the field map and of the groups, in that order.
    QList<QWidget *> AllControls() const;
    // The top-level control of the record's "id": shown and sent, never typed into.
    QWidget *IdControl() const;
    // The DefaultFocus, else the first control the user can type into; null when there is none.
    QWidget *FirstEditableControl() const;
    void FocusFirstField();
    bool HasFocusInside() const;
    // Gives the focus to the tool bar when locking took it off the screen.
    void KeepFocusOnScreen();
    void ShowStatus(const QString &text);
    // Writes a record's values into the field map and the groups (a group missing from it is emptied).
    void WriteRecordToControls(const TJson &record);
    void ClearControls();
    void ShowDebugSizes();

    QAction *actGravar = nullptr;
    QAction *actDesistir = nullptr;
    QAction *actNovo = nullptr;
    QAction *actAlterar = nullptr;
    QAction *actExcluir = nullptr;
    QAction *actPesquisar = nullptr;
    QAction *actDebug = nullptr;
    QToolBar *ToolBar = nullptr;
    TDebugPane *FDebugPane = nullptr; // panelDebug, in the splitter beside the pages

    TRecordSession *FSession = nullptr; // a child of the screen
    TCadastroEstado FShownState = ceBloqueado; // the state the controls and buttons show
    QString FPath;
    QPointer<QWidget> FDefaultFocus;
    TFieldMap FFieldMap;
    TGroupMap FObjects;
    bool FDebug = false;
};
