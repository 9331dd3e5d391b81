#include "screens/TfrmCadastroPadrao.h"

#include "convert/TRecordTable.h"
#include "fields/TControlKind.h"
#include "fields/TFieldBinding.h"
#include "fields/TFieldEngine.h"
#include "fields/TResourceComboBox.h"
#include "rest/TApiPaths.h"
#include "rest/THttpVerbs.h"
#include "gui/TIcons.h"
#include "gui/TMessageBox.h"
#include "gui/SharedPalette.h"
#include "gui/WhiteBackground.h"
#include "screens/TJsonView.h"
#include "screens/LookupSearch.h"
#include "screens/ScreensLog.h"
#include "screens/TAnswerMarks.h"
#include "screens/TDebugPane.h"
#include "screens/TFormBuilder.h"
#include "gui/TLayoutSettings.h"
#include "screens/TfrmPesquisaPadrao.h"
#include "screens/TfrmTabForm.h"
#include "metadata/TFieldReader.h"
#include "widgets/AddKeyedPage.h"
#include "widgets/TFieldMark.h"
#include "widgets/TFocusedInput.h"
#include "widgets/TLXColumnPanel.h"
#include "widgets/TPopupKeyGuard.h"
#include "widgets/TToolKeyPriority.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLayout>
#include <QPalette>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <memory>

namespace {

// Where the debug pane's splitters keep what the user made of them.
const QString kDebugPaneKey = QStringLiteral("cadastro/painelDepuracao");
const QString kSaveFailed = QStringLiteral("Falha ao gravar o registro.");
const QString kSaveFailedCode = QStringLiteral("Falha ao gravar o registro. Codigo: %1");
const QString kDeleteFailedCode = QStringLiteral("Falha ao excluir o registro. Código: %1");
const QString kNoRecordToDelete = QStringLiteral("Nenhum reigistro para ser excluído");
const QString kConfirmDelete = QStringLiteral("Deseja excluir o registro?");
const QString kSaved = QStringLiteral("Registro gravado.");
const QString kDeleted = QStringLiteral("Registro excluído.");
const QString kChangedOnServer = QStringLiteral(
    "Outro usuário gravou este registro depois que você o abriu. \"Recarregar\" mostra o registro gravado; "
    "o que você digitou fica na dica dos campos que mudarem.");
const QString kReloaded = QStringLiteral(
    "Registro recarregado. Os campos marcados mostram o valor gravado; o que você digitou está na dica de cada um.");
const QString kYouTyped = QStringLiteral("Você digitou: %1");

constexpr int kToolBarHeight = 41;
constexpr int kButtonWidth = 53;
constexpr int kButtonHeight = 36;

// What a control shows, as the user typed it: an option's caption rather than its key.
QString ShownValueOf(const QWidget *control, const TJson &value)
{
    if (const auto *combo = qobject_cast<const QComboBox *>(control))
        return combo->currentText();
    if (const auto *check = qobject_cast<const QAbstractButton *>(control))
        return check->isChecked() ? QStringLiteral("marcado") : QStringLiteral("desmarcado");
    if (const auto *edit = qobject_cast<const QLineEdit *>(control))
        return edit->text();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(control))
        return spin->text();
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : JsonToText(value);
}

} // namespace

TfrmCadastroPadrao::TfrmCadastroPadrao(QWidget *parent) : TfrmPadrao(parent)
{
    setObjectName(QStringLiteral("frmCadastroPadrao"));
    setWindowTitle(QStringLiteral("CadastroPadrao"));
    setWindowFlags(Qt::Widget | Qt::FramelessWindowHint);
    TPopupKeyGuard::Install();
    TToolKeyPriority::Claim(this); // the tool-bar keys act from every field, read-only ones too
    SetWhiteBackground(this);
    resize(603, 361);
    FSession = new TRecordSession(this);
    FSession->setObjectName(QStringLiteral("session"));
    FSession->SetRecordReader([this] { return std::optional(getRecord()); });
    FSession->SetRecordWriter([this](const TJson &record) { return ShowAnswerPart([&] { ShowLoaded(record); }); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildToolBar();
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 8, 0);
    header->addWidget(ToolBar, 1);
    header->addWidget(pbOcupado);
    layout->addLayout(header);
    layout->addWidget(BuildReloadBar());

    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setChildrenCollapsible(false);
    Tabs = new QTabWidget(Splitter);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    AddKeyedPage(Tabs, BuildDadosPage(), QStringLiteral("Dados")); // Alt+D, and Alt+<letter> for the list pages
    Splitter->addWidget(Tabs);
    Splitter->addWidget(BuildDebugPane());
    Splitter->setStretchFactor(0, 1);
    Splitter->setStretchFactor(1, 0);
    layout->addWidget(Splitter, 1);
    TLayoutSettings::KeepSplitter(Splitter, kDebugPaneKey);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setContentsMargins(8, 3, 8, 3);
    lblStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(lblStatus);

    cdsCadastro = new TRecordTable(this);
    cdsCadastro->setObjectName(QStringLiteral("cdsCadastro"));
    connect(cdsCadastro, &TRecordTable::AfterInsert, this, [this] { SetEstado(ceEdicao); });
    connect(cdsCadastro, &TRecordTable::AfterEdit, this, [this] { SetEstado(ceEdicao); });

    FollowSession();
    // FormCreate: empty maps, then the state, the record and the debug pane in this order.
    FObjects.clear();
    FFieldMap.clear();
    SetEstado(ceBloqueado);
    SetRegistro(std::nullopt);
    SetDebug(false);
}

TfrmCadastroPadrao::~TfrmCadastroPadrao() = default;

// ---- layout

QAction *TfrmCadastroPadrao::AddToolAction(
    const char *name, const QString &caption, TIcon image, const QKeySequence &key, void (TfrmCadastroPadrao::*handler)())
{
    auto *action = new QAction(TIcons::Of(image), caption, this);
    // The keys act while this screen is shown in the active window, wherever the focus is there,
    // and never on a key an open pop-up takes (TPopupKeyGuard). Esc, which drops typed values,
    // acts only with the focus inside the screen: outside it, Esc means leaving what it is in.
    action->setShortcut(key);
    action->setShortcutContext(
        key == QKeySequence(Qt::Key_Escape) ? Qt::WidgetWithChildrenShortcut : Qt::WindowShortcut);
    addAction(action);
    action->setToolTip(
        key.isEmpty() ? caption : QStringLiteral("%1 (%2)").arg(caption, key.toString(QKeySequence::NativeText)));
    // Each action starts with an empty status line: it tells only what the last action achieved.
    connect(action, &QAction::triggered, this, [this, handler] {
        lblStatus->clear();
        ShowErrorsOf([this, handler] { (this->*handler)(); });
    });
    ToolBar->addAction(action);
    auto *button = qobject_cast<QToolButton *>(ToolBar->widgetForAction(action));
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumSize(kButtonWidth, kButtonHeight);
    return action;
}

void TfrmCadastroPadrao::BuildToolBar()
{
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setFixedHeight(kToolBarHeight);
    ToolBar->setIconSize(QSize(16, 16));
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar->setMovable(false);
    // White and tight through the palette and layout: a style sheet here costs every screen about
    // 130 KB of per-widget style data.
    SetWhiteBackground(ToolBar);
    ToolBar->layout()->setSpacing(0);

    actGravar = AddToolAction("btGravar", QStringLiteral("Gravar"), TIcon::Save,
        QKeySequence(Qt::CTRL | Qt::Key_S), &TfrmCadastroPadrao::btGravarClick);
    actDesistir = AddToolAction("btDesistir", QStringLiteral("Desistir"), TIcon::Cancel,
        QKeySequence(Qt::Key_Escape), &TfrmCadastroPadrao::btDesistirClick);
    actNovo = AddToolAction("btNovo", QStringLiteral("Novo"), TIcon::New, QKeySequence(Qt::CTRL | Qt::Key_N),
        &TfrmCadastroPadrao::btNovoClick);
    actAlterar = AddToolAction("btAlterar", QStringLiteral("Alterar"), TIcon::Edit,
        QKeySequence(Qt::CTRL | Qt::Key_E), &TfrmCadastroPadrao::btAlterarClick);
    actExcluir = AddToolAction("btExcluir", QStringLiteral("Excluir"), TIcon::Delete,
        QKeySequence(Qt::CTRL | Qt::Key_Delete), &TfrmCadastroPadrao::btExcluirClick);
    ToolBar->addSeparator();
    actPesquisar = AddToolAction("btPesquisar", QStringLiteral("Pesquisar"), TIcon::Search,
        QKeySequence(Qt::Key_F3), &TfrmCadastroPadrao::btPesquisarClick);
    ToolBar->addSeparator();

    // "Debug" is a toggle: its pressed state is the pane's visibility.
    actDebug = new QAction(TIcons::Of(TIcon::Debug), QStringLiteral("Debug"), this);
    actDebug->setCheckable(true);
    connect(actDebug, &QAction::toggled, this, [this](bool pressed) { SetDebug(pressed); });
    ToolBar->addAction(actDebug);
    btDebug = qobject_cast<QToolButton *>(ToolBar->widgetForAction(actDebug));
    btDebug->setObjectName(QStringLiteral("btDebug"));
    btDebug->setMinimumSize(kButtonWidth, kButtonHeight);

    // Right of the tool bar: a busy bar shown while a request of the screen is in flight.
    pbOcupado = new QProgressBar(this);
    pbOcupado->setObjectName(QStringLiteral("pbOcupado"));
    pbOcupado->setRange(0, 0); // busy mode
    pbOcupado->setTextVisible(false);
    pbOcupado->setFixedSize(80, 12);
    pbOcupado->setToolTip(QStringLiteral("Aguardando o servidor"));
    pbOcupado->hide();

    btGravar = qobject_cast<QToolButton *>(ToolBar->widgetForAction(actGravar));
    btDesistir = qobject_cast<QToolButton *>(ToolBar->widgetForAction(actDesistir));
    btNovo = qobject_cast<QToolButton *>(ToolBar->widgetForAction(actNovo));
    btAlterar = qobject_cast<QToolButton *>(ToolBar->widgetForAction(actAlterar));
    btExcluir = qobject_cast<QToolButton *>(ToolBar->widgetForAction(actExcluir));
    btPesquisar = qobject_cast<QToolButton *>(ToolBar->widgetForAction(actPesquisar));
}

QWidget *TfrmCadastroPadrao::BuildDadosPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabDados"));
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    // Rows that do not fit the page scroll instead of being cut off.
    auto *scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("scrollCadastro"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *holder = new QWidget;
    holder->setObjectName(QStringLiteral("panelDados"));
    auto *holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(5, 5, 10, 5);
    scroll->setWidget(holder);
    pageLayout->addWidget(scroll);

    panelCadastro = new TLXColumnPanel(holder);
    panelCadastro->setObjectName(QStringLiteral("panelCadastro"));
    panelCadastro->setColumns(24);
    panelCadastro->setVerticalSpace(5);
    panelCadastro->setAutoHeight(false);
    panelCadastro->setContentsMargins(5, 5, 5, 5);
    holderLayout->addWidget(panelCadastro);
    // The panel leaves its own height alone: after each pass it asks for the height its rows take.
    connect(panelCadastro, &TLXColumnPanel::layoutDone, this, [this] {
        const int needed = panelCadastro->sizeHint().height() + panelCadastro->contentsMargins().bottom();
        if (panelCadastro->minimumHeight() != needed)
            panelCadastro->setMinimumHeight(needed);
    });
    panelCadastro->Loaded();
    return page;
}

QWidget *TfrmCadastroPadrao::BuildDebugPane()
{
    FDebugPane = new TDebugPane;
    panelDebug = FDebugPane;
    lblRequest = FDebugPane->lblRequest;
    edtRequest = FDebugPane->edtRequest;
    lblResponse = FDebugPane->lblResponse;
    edtResponse = FDebugPane->edtResponse;
    popDebug = FDebugPane->popDebug;
    return FDebugPane;
}

QWidget *TfrmCadastroPadrao::BuildReloadBar()
{
    auto *bar = new QWidget(this);
    panelRecarregar = bar;
    bar->setObjectName(QStringLiteral("panelRecarregar"));
    bar->setAutoFillBackground(true);
    SetSharedPalette(bar, [](QPalette &palette) {
        palette.setColor(QPalette::Window, QColor(0xFF, 0xF4, 0xCE));
        palette.setColor(QPalette::WindowText, Qt::black);
    });
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 4, 8, 4);
    auto *text = new QLabel(kChangedOnServer, bar);
    text->setObjectName(QStringLiteral("lblRecarregar"));
    text->setWordWrap(true);
    row->addWidget(text, 1);
    btRecarregar = new QPushButton(QStringLiteral("Recarregar"), bar);
    btRecarregar->setObjectName(QStringLiteral("btRecarregar"));
    connect(btRecarregar, &QPushButton::clicked, this, [this] {
        lblStatus->clear();
        ShowErrorsOf([this] { btRecarregarClick(); });
    });
    row->addWidget(btRecarregar);
    bar->hide();
    return bar;
}

// ---- properties

void TfrmCadastroPadrao::SetEstado(TCadastroEstado value)
{
    FSession->SetState(value);
}

void TfrmCadastroPadrao::SetRegistro(std::optional<TJson> value, QByteArray versao)
{
    FSession->SetRegistro(std::move(value), std::move(versao));
}

void TfrmCadastroPadrao::FollowSession()
{
    // What the user sees follows the session; a slot never lets an error unwind into Qt.
    const auto shown = [this](auto show) {
        return [this, show](auto &&...args) { ShowErrorsOf([&] { (this->*show)(args...); }); };
    };
    const auto answerShown = [this](auto show) {
        return [this, show](auto &&...args) { ShowAnswerPart([&] { (this->*show)(args...); }); };
    };
    connect(FSession, &TRecordSession::stateChanged, this, shown(&TfrmCadastroPadrao::ShowState));
    connect(FSession, &TRecordSession::registroChanged, this, [this] { UpdateButtons(); });
    connect(FSession, &TRecordSession::busyChanged, this, [this] { ShowBusy(); });
    connect(FSession, &TRecordSession::sending, this, shown(&TfrmCadastroPadrao::ShowSending));
    connect(FSession, &TRecordSession::writeAnswered, this,
        [this](const TRestResult &answer) { edtResponse->SetJson(answer.Text); });
    connect(FSession, &TRecordSession::storedWhileEditing, this,
        answerShown(&TfrmCadastroPadrao::ShowStoredBesideTyped));
    connect(FSession, &TRecordSession::saved, this, answerShown(&TfrmCadastroPadrao::ShowSaved));
    connect(FSession, &TRecordSession::deleted, this, answerShown(&TfrmCadastroPadrao::ShowDeleted));
    connect(FSession, &TRecordSession::changedOnServer, this, [this] { panelRecarregar->show(); });
    connect(FSession, &TRecordSession::refused, this,
        [this](const TRestResult &answer) { ShowErrorsOf([&] { ShowUserMessages(answer); }); });
    connect(FSession, &TRecordSession::notFound, this, [] {
        ShowErrorsOf([] { TMessageBox::Show(TRestResult::RecordNotFoundText, TMessageKind::Error, QString()); });
    });
    connect(FSession, &TRecordSession::noAnswer, this,
        [](const QString &text) { ShowErrorsOf([&] { ShowMessageBox(text, TMessageKind::Error); }); });
    connect(FSession, &TRecordSession::notSaved, this, [](int status) {
        ShowErrorsOf([&] {
            ShowMessageBox(status == 500 ? kSaveFailed : kSaveFailedCode.arg(status), TMessageKind::Error);
        });
    });
    connect(FSession, &TRecordSession::notDeleted, this, [](int status) {
        ShowErrorsOf([&] { ShowMessageBox(kDeleteFailedCode.arg(status), TMessageKind::Error); });
    });
    connect(FSession, &TRecordSession::answered, this, &TfrmCadastroPadrao::answerHandled);
}

void TfrmCadastroPadrao::ShowState(TCadastroEstado state)
{
    const bool hadFocus = HasFocusInside();
    if (state != FShownState)
        panelRecarregar->hide(); // what it offered concerned the edit (or the view) that ends here
    FShownState = state;
    if (state == ceBloqueado)
        ClearMarks(); // what the marks were about is no longer on the screen
    EnableFields(state != ceBloqueado);
    UpdateButtons();
    // A locked control that had the focus may have passed it out of the screen.
    if (hadFocus && !HasFocusInside())
        KeepFocusOnScreen();
}

void TfrmCadastroPadrao::ShowBusy()
{
    pbOcupado->setVisible(FSession->Busy());
    UpdateButtons();
}

void TfrmCadastroPadrao::ShowSending(const QString &verb, const QString &path, const QString &body)
{
    lblRequest->setText((verb == QLatin1String("DELETE") ? QStringLiteral("Request: DELETE ")
                                                         : QStringLiteral("Request %1 ").arg(verb))
        + path);
    edtRequest->SetJson(body);
}

void TfrmCadastroPadrao::ShowLoaded(const TJson &record)
{
    WriteRecordToControls(record);
    panelRecarregar->hide();
}

bool TfrmCadastroPadrao::ShowAnswerPart(const std::function<void()> &show)
{
    bool shown = false;
    ShowErrorsOf([&] {
        try {
            show();
            shown = true;
        } catch (const std::exception &error) {
            qCWarning(lcScreens) << "an answer for" << FPath << "could not be shown:" << error.what();
        }
    });
    return shown;
}

void TfrmCadastroPadrao::ShowSaved(const TJson &id)
{
    if (QWidget *control = IdControl(); control && !id.is_null())
        TControlKind::Of(control)->Write(control, id);
    ShowStatus(kSaved);
}

void TfrmCadastroPadrao::ShowDeleted()
{
    ClearControls();
    ShowStatus(kDeleted);
}

void TfrmCadastroPadrao::SetPath(const QString &value)
{
    FPath = value;
    FSession->SetPath(value);
    LoadFields();
}

void TfrmCadastroPadrao::SetDebug(bool value)
{
    FDebug = value;
    if (actDebug->isChecked() != value) {
        const QSignalBlocker blocker(actDebug);
        actDebug->setChecked(value);
    }
    panelDebug->setVisible(value);
    if (value)
        ShowDebugSizes();
}

void TfrmCadastroPadrao::ShowDebugSizes()
{
    // Integer arithmetic truncates like the design: 40 % of the width, half of the height.
    const int paneWidth = width() * 40 / 100;
    const int requestHeight = height() / 2;
    const int splitterWidth = Splitter->width() - Splitter->handleWidth();
    Splitter->setSizes({qMax(0, splitterWidth - paneWidth), paneWidth});
    // Where the user last dragged it, when they did.
    TLayoutSettings::RestoreSplitter(Splitter, kDebugPaneKey);
    FDebugPane->ShowSizes(requestHeight);
}

TJson TfrmCadastroPadrao::getRecord() const
{
    return TFieldEngine::GetRecord(FFieldMap, &FObjects);
}

void TfrmCadastroPadrao::AddFieldControl(QWidget *control)
{
    TFieldEngine::AppendToFieldMap(FFieldMap, control);
}

void TfrmCadastroPadrao::EnableFields(bool value)
{
    // Group controls follow the field map, so a locked screen cannot be edited through them.
    const QWidget *id = IdControl();
    for (QWidget *control : AllControls()) {
        const bool locked = !value || control == id;
        if (const TControlKind *kind = TControlKind::Of(control))
            kind->Lock(control, locked);
        else
            control->setEnabled(!locked);
    }
}

QList<QWidget *> TfrmCadastroPadrao::AllControls() const
{
    QList<QWidget *> controls;
    const auto add = [&controls](const TFieldMap &map) {
        for (const QPointer<QWidget> &control : map)
            if (control)
                controls << control;
    };
    add(FFieldMap);
    for (const TFieldMap &group : std::as_const(FObjects))
        add(group);
    return controls;
}

QWidget *TfrmCadastroPadrao::IdControl() const
{
    for (const QPointer<QWidget> &control : FFieldMap) {
        const TControlKind *kind = TControlKind::Of(control);
        if (kind && kind->MemberName(control) == QLatin1String("id"))
            return control;
    }
    return nullptr;
}

QWidget *TfrmCadastroPadrao::FirstEditableControl() const
{
    const auto editable = [this](const QWidget *control) {
        return control && control->isEnabled() && !TControlKind::IsLocked(control) && control->isVisibleTo(this)
            && control->focusPolicy() != Qt::NoFocus;
    };
    if (editable(FDefaultFocus))
        return FDefaultFocus;
    const QList<QWidget *> controls = AllControls();
    const auto first = std::find_if(controls.cbegin(), controls.cend(), editable);
    return first == controls.cend() ? nullptr : *first;
}

void TfrmCadastroPadrao::FocusFirstField()
{
    if (QWidget *control = FirstEditableControl())
        control->setFocus(Qt::OtherFocusReason);
}

void TfrmCadastroPadrao::TakeFocus()
{
    if (HasFocusInside())
        return;
    // focusWidget() is the descendant that last had the focus.
    QWidget *last = focusWidget();
    if (last && last != this && last->isEnabled() && last->isVisibleTo(this) && last->focusPolicy() != Qt::NoFocus) {
        last->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (QWidget *control = FirstEditableControl())
        control->setFocus(Qt::OtherFocusReason);
    else
        KeepFocusOnScreen();
}

bool TfrmCadastroPadrao::HasFocusInside() const
{
    const QWidget *focused = QApplication::focusWidget();
    return focused && (focused == this || isAncestorOf(focused));
}

void TfrmCadastroPadrao::KeepFocusOnScreen()
{
    // "Alterar" is the likely next step on a stored record; "Novo" is enabled whenever locked.
    for (QToolButton *button : {btAlterar, btNovo}) {
        if (button->isEnabled()) {
            button->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    setFocus(Qt::OtherFocusReason);
}

void TfrmCadastroPadrao::ShowStatus(const QString &text)
{
    lblStatus->setText(text);
}

void TfrmCadastroPadrao::UpdateButtons()
{
    const bool editing = FSession->State() == ceEdicao;
    const bool stored = FSession->Registro().has_value();
    // A save or delete in flight keeps both off: a second press would send the request again.
    const bool writing = FSession->Writing();
    actGravar->setEnabled(editing && !writing);
    actDesistir->setEnabled(editing);
    actNovo->setEnabled(!editing);
    actAlterar->setEnabled(!editing && stored);
    actExcluir->setEnabled(!editing && stored && !writing);
    actPesquisar->setEnabled(!editing);
    actDebug->setEnabled(true);
}

void TfrmCadastroPadrao::ResetDataSet()
{
    if (cdsCadastro->Active())
        cdsCadastro->EmptyDataSet();
    cdsCadastro->Close();
    cdsCadastro->FieldDefs().Clear();
    cdsCadastro->CreateDataSet();
}

// ---- hooks

QStringList TfrmCadastroPadrao::ValidarRegistro()
{
    return {};
}
void TfrmCadastroPadrao::AntesGravar(bool &, QString &)
{ }
void TfrmCadastroPadrao::AntesExcluir(bool &, QString &)
{ }
QWidget *TfrmCadastroPadrao::CreateDetailListEditor(const TFieldDescriptorPtr &descriptor, QWidget *page)
{
    // Only what the pop-up's combo boxes read: the other lists' rows are not copied each time.
    return TfrmTabForm::CreateFor(descriptor, page, [screen = QPointer(this)](const QStringList &members) {
        return screen ? TFieldEngine::GetRecord(screen->FFieldMap, &screen->FObjects, members) : TJson::object();
    });
}

// ---- requests

// ---- building from the descriptors

void TfrmCadastroPadrao::LoadFields()
{
    const QString path = TApiPaths::Fields(FPath);
    THttpVerbs::Get(path, FSession, FSession->Track(TRecordSession::TRequestKind::Read, path, [this](const TRestResult &answer) {
        if (answer.Is(404)) {
            TMessageBox::Show(TRestResult::NotFoundText, TMessageKind::Error, QString());
            return;
        }
        if (!answer.Is(200))
            return;
        if (const TJson *descriptors = answer.Array())
            BuildFields(*descriptors);
    }));
}

void TfrmCadastroPadrao::BuildFields(const TJson &descriptors)
{
    // Rows are made while the panel is hidden; one layout pass at the end places them all.
    panelCadastro->hide();
    FFieldMap.clear();
    const auto finish = qScopeGuard([this] {
        panelCadastro->resize(panelCadastro->width() - 1, panelCadastro->height());
        panelCadastro->show();
        EnableFields(FSession->State() != ceBloqueado);
        emit fieldsLoaded();
    });
    // A descriptor that cannot be used stops the form there; the rows before it are built.
    const TFieldReader::TResult read = TFieldReader::ReadFields(descriptors);
    for (const TMetadataProblem &problem : read.Problems)
        qCWarning(lcScreens) << "the fields of" << FPath << "stopped at" << problem.Path << ":" << problem.Message;
    const TFormBuilder builder(panelCadastro, TFormBuilder::TIdFieldRows::InPlace,
        [this](const TFieldDescriptorPtr &list) { AddListPage(list); });
    builder.Build(read.Fields, FFieldMap, FObjects);
}

void TfrmCadastroPadrao::AddListPage(const TFieldDescriptorPtr &descriptor)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Tab_%1").arg(descriptor->Name));
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    AddKeyedPage(Tabs, page, descriptor->Caption);
    QWidget *editor = CreateDetailListEditor(descriptor, page);
    if (!editor)
        return;
    // The editor's rows are saved under the list's name.
    TFieldBinding::Bind(editor, descriptor, descriptor->Name);
    pageLayout->addWidget(editor);
    editor->show();
    AddFieldControl(editor);
}

// ---- loading

void TfrmCadastroPadrao::Load(int id)
{
    FSession->Load(id);
}

void TfrmCadastroPadrao::btRecarregarClick()
{
    FSession->FetchStoredBesideEdits();
}

void TfrmCadastroPadrao::ShowStoredBesideTyped(const TJson &record)
{
    struct TTyped
    {
        QPointer<QWidget> Control;
        TJson Value;
        QString Shown;
    };
    QList<TTyped> typed;
    for (QWidget *control : AllControls())
        if (const TControlKind *kind = TControlKind::Of(control)) {
            const TJson value = kind->Read(control);
            typed.append({control, value, ShownValueOf(control, value)});
        }
    // Still editing, from the stored version now: each field that no longer shows what was typed
    // keeps it in its mark, for the user to type again where it should win; also when writing the
    // record stops halfway.
    ClearMarks();
    const auto markChanged = qScopeGuard([&typed] {
        for (const TTyped &before : std::as_const(typed))
            if (before.Control && TControlKind::Of(before.Control)->Read(before.Control) != before.Value)
                TFieldMark::Mark(before.Control, kYouTyped.arg(before.Shown));
    });
    WriteRecordToControls(record);
    panelRecarregar->hide();
    ShowStatus(kReloaded);
}

void TfrmCadastroPadrao::WriteRecordToControls(const TJson &record)
{
    TFieldEngine::LoadRecord(record, FFieldMap);
    for (auto group = FObjects.cbegin(); group != FObjects.cend(); ++group) {
        const std::string member = group.key().toStdString();
        // A record saved with an empty group comes back without it: the group then shows nothing.
        if (Contains(record, member) && record.at(member).is_object())
            TFieldEngine::LoadRecord(record.at(member), group.value());
        else
            TFieldEngine::LimparCampos(group.value());
    }
}

void TfrmCadastroPadrao::ClearControls()
{
    TFieldEngine::LimparCampos(FFieldMap);
    for (const TFieldMap &group : std::as_const(FObjects))
        TFieldEngine::LimparCampos(group);
}

// ---- saving

void TfrmCadastroPadrao::btGravarClick()
{
    // Ctrl+S and the tool button leave the focus where it is: what is typed there counts.
    TFocusedInput::Take(this);
    if (FSession->Writing())
        return;
    if (RefuseUnreadable())
        return;
    if (!ValidarRegistro().isEmpty())
        return;
    bool cancel = false;
    QString message;
    AntesGravar(cancel, message);
    if (cancel) {
        ShowMessageBox(message, TMessageKind::Error);
        return;
    }
    FSession->Save(getRecord());
}

bool TfrmCadastroPadrao::RefuseUnreadable()
{
    const TFieldEngine::TUnreadable unreadable = TFieldEngine::FindUnreadable(FFieldMap, &FObjects);
    if (!unreadable.Control)
        return false;
    TFieldMark::Mark(unreadable.Control, unreadable.Problem);
    unreadable.Control->setFocus();
    ShowMessageBox(unreadable.Message(TFieldBinding::CaptionOf(unreadable.Control)), TMessageKind::Error);
    return true;
}

bool TfrmCadastroPadrao::ShowUserMessages(const TRestResult &answer)
{
    return TAnswerMarks::Show(answer, AllControls());
}

void TfrmCadastroPadrao::ClearMarks()
{
    TAnswerMarks::Clear(AllControls());
}

// ---- deleting

void TfrmCadastroPadrao::btExcluirClick()
{
    if (FSession->Writing())
        return;
    bool cancel = false;
    QString message;
    AntesExcluir(cancel, message);
    if (FSession->IDValue().isEmpty()) {
        ShowMessageBox(kNoRecordToDelete, TMessageKind::Error);
        return;
    }
    if (cancel) {
        ShowMessageBox(message, TMessageKind::Information);
        return;
    }
    const QPointer<TfrmCadastroPadrao> self(this); // the question runs an event loop
    if (ShowMessageBox(kConfirmDelete, TMessageKind::Question) != TMessageResult::Yes || !self)
        return;
    FSession->Delete();
}

// ---- other buttons

void TfrmCadastroPadrao::btNovoClick()
{
    if (!ConfirmDiscard())
        return;
    FSession->SetIDValue(QString());
    SetEstado(ceEdicao);
    ClearControls();
    FSession->RestartEditing(); // a new record starts from the empty form
    FocusFirstField();
}

bool TfrmCadastroPadrao::ConfirmDiscard()
{
    TFocusedInput::Take(this); // a key typed and not yet left counts as a change
    if (!HasUnsavedChanges())
        return true;
    const QPointer<TfrmCadastroPadrao> self(this); // the question runs an event loop
    return ShowMessageBox(DiscardQuestion, TMessageKind::Question) == TMessageResult::Yes && self;
}

void TfrmCadastroPadrao::btAlterarClick()
{
    SetEstado(ceEdicao);
    FocusFirstField();
}

void TfrmCadastroPadrao::btDesistirClick()
{
    if (!ConfirmDiscard())
        return;
    SetEstado(ceBloqueado);
    const std::optional<TJson> &stored = FSession->Registro();
    if (!stored) {
        // Nothing was ever stored: what was typed goes, so that nothing unsaved looks stored.
        ClearControls();
        FSession->SetIDValue(QString());
        return;
    }
    // The stored values come back at once, so no edited text is left; the server is then asked
    // for the record again, so the screen shows what is stored now (or why it cannot).
    WriteRecordToControls(*stored);
    // The id goes back with the values, so a later save updates the stored record.
    if (Contains(*stored, "id"))
        FSession->SetIDValue(GetValueText(*stored, "id"));
    if (!FSession->IDValue().isEmpty())
        FSession->Reload();
}

void TfrmCadastroPadrao::btPesquisarClick()
{
    if (!ConfirmDiscard())
        return;
    const QPointer<TfrmCadastroPadrao> self(this);
    const auto search = std::make_unique<TfrmPesquisaPadrao>();
    search->SetPath(FPath);
    if (search->ShowModal() != TfrmPesquisaPadrao::mrOk || !self)
        return;
    const QString selected = search->Selected();
    bool isNumber = false;
    const int id = selected.toInt(&isNumber);
    if (!isNumber) {
        ShowMessageBox(QStringLiteral("'%1' is not a valid integer value").arg(selected), TMessageKind::Error);
        return;
    }
    Load(id);
}

void TfrmCadastroPadrao::btDebugClick()
{
    actDebug->toggle();
}

void TfrmCadastroPadrao::SetJsonFormatter(TJsonFormatter formatter)
{
    FDebugPane->SetJsonFormatter(std::move(formatter));
}

void TfrmCadastroPadrao::FormatarJson1Click()
{
    FDebugPane->FormatarJson1Click();
}
