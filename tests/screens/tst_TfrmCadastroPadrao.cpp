/*
 * Drives the standard record screen TfrmCadastroPadrao against a scripted local HTTP server and
 * checks what it builds from field descriptors, which requests it sends to load, save and delete,
 * how it reacts to each answer status, and how it handles focus, shortcuts, palettes and its debug
 * pane. Each test first scripts answers for the paths it needs on FServer. It then builds a screen
 * through OpenScreen, OpenRecord7, OpenEveryKind7 or OpenPedido7 and acts through buttons, click
 * handlers or keys. It waits on the fieldsLoaded or answerHandled signals before checking
 * controls, the recorded requests and the message boxes in FBoxes. init resets that shared state
 * before every test, so no test sees the boxes, requests or question answer left by another.
 */
#include "fields/TControlKind.h"
#include "fields/TFieldEngine.h"
#include "fields/TResourceComboBox.h"
#include "gui/TMessageBox.h"
#include "convert/TRecordTable.h"
#include "screens/TfrmCadastroPadrao.h"
#include "screens/TfrmPesquisaPadrao.h"
#include "screens/TfrmTabForm.h"
#include "tests/support/TTestServer.h"
#include "tests/support/TMessageBoxRecorder.h"
#include "tests/support/MemberNames.h"
#include "tests/support/SaveToGallery.h"
#include "rest/TRequestPool.h"
#include "widgets/TFieldMark.h"
#include "widgets/TLXColumnPanel.h"
#include "widgets/TLXDateEdit.h"
#include "widgets/TLXSearchEdit.h"
#include "config/TSystemConfig.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace std::string_literals;

namespace {

// A person with a name, a hidden id row, an address group and a list page.
const char *const kPessoaCampos = R"([
  {"nome": "id", "label": "Código", "tipo": "long", "idField": true},
  {"nome": "nome", "label": "Nome", "tipo": "string"},
  {"nome": "endereco", "label": "Endereço", "tipo": "object", "fields": [
    {"nome": "rua", "label": "Rua", "tipo": "string"}
  ]},
  {"nome": "itens", "label": "Itens", "tipo": "list", "fields": []}
])";

// Record 7 for kPessoaCampos, with every member present and an empty list; OpenRecord7 and several
// tests script it as the answer to GET /pessoas/7.
const char *const kPessoa7 = R"({"id": 7, "nome": "Bia", "endereco": {"rua": "Rua A"}, "itens": []})";

// What a back-end answers to a write over a version that is no longer the stored one.
const char *const kChangedByOtherText = "O registro foi alterado por outro usuário. Recarregue-o antes de gravar.";
// The same sentence as kChangedByOtherText, wrapped as a one-element array under
// "mensagemUsuario"; rows that send this body expect the box to show exactly kChangedByOtherText,
// whatever the status (412 and 500 both appear below).
const char *const kChangedByOther
    = R"([{"mensagemUsuario": "O registro foi alterado por outro usuário. Recarregue-o antes de gravar."}])";

// A name and a supplier chosen through a lookup edit (more suppliers than a combo box shows).
const char *const kPedidoCampos = R"([
  {"nome": "nome", "label": "Nome", "tipo": "string"},
  {"nome": "fornecedor", "label": "Fornecedor", "tipo": "long", "resource": "fornecedores", "type": "REMOTE",
   "id": "id", "displayField": "razao", "count": 900}
])";

// One field of each kind a record screen locks, after the id.
const char *const kEveryKindCampos = R"([
  {"nome": "id", "label": "Código", "tipo": "long", "idField": true},
  {"nome": "nome", "label": "Nome", "tipo": "string"},
  {"nome": "salario", "label": "Salário", "tipo": "double"},
  {"nome": "nascimento", "label": "Nascimento", "tipo": "localdate"},
  {"nome": "sexo", "label": "Sexo", "tipo": "enum",
   "values": [{"id": "F", "descricao": "Feminino"}, {"id": "M", "descricao": "Masculino"}]},
  {"nome": "fornecedor", "label": "Fornecedor", "tipo": "long", "resource": "fornecedores", "type": "REMOTE",
   "id": "id", "displayField": "razao", "count": 900},
  {"nome": "ativo", "label": "Ativo", "tipo": "boolean"},
  {"nome": "telefones", "label": "Telefones", "tipo": "list",
   "fields": [{"nome": "numero", "label": "Número", "tipo": "string"}]}
])";

// Record 7 for kEveryKindCampos: the date travels as ISO text, the supplier as key 3
// (OpenEveryKind7 scripts its description at /fornecedores/3), and the list holds one row.
const char *const kEveryKind7 = R"({"id": 7, "nome": "Bia Souza", "salario": 2500.5, "nascimento": "1990-04-12",
  "sexo": "F", "fornecedor": 3, "ativo": true, "telefones": [{"numero": "3333-4444"}]})";

// WCAG 2 contrast ratio of two colours (1 to 21).
double ContrastRatio(const QColor &a, const QColor &b)
{
    // Relative luminance: each sRGB channel is linearised, then weighted with green counting most
    // and blue least, so pure white gives 1 and pure black 0.
    const auto luminance = [](const QColor &color) {
        // Linearisation of one channel in 0..1: up to 0.03928 it is a straight line (0.01 gives
        // about 0.00077); above that a power curve, so 0.5 gives ((0.5 + 0.055) / 1.055)^2.4,
        // about 0.214.
        const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 added to both sides keeps the ratio finite for black: white on black gives (1 +
    // 0.05) / (0 + 0.05) = 21, two equal colours give 1. max and min make the argument order
    // irrelevant.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a control's text against its background, from its own palette in the state it is
// in: check boxes draw on the window, closed combo boxes on a button, the others on a base.
double TextContrastOf(const QWidget *control)
{
    // A control that is not enabled is measured in the Disabled colour group, since that group is
    // what is painted for it; an enabled one in Active.
    const QPalette::ColorGroup group = control->isEnabled() ? QPalette::Active : QPalette::Disabled;
    // Default pair for edit boxes, date edits and editable combo boxes: text drawn over the base
    // colour.
    auto roles = std::pair(QPalette::Text, QPalette::Base);
    if (qobject_cast<const QCheckBox *>(control))
        roles = {QPalette::WindowText, QPalette::Window};
    else if (const auto *combo = qobject_cast<const QComboBox *>(control); combo && !combo->isEditable())
        roles = {QPalette::ButtonText, QPalette::Button};
    // The control's own palette is read, so any palette given to it when it was locked is the one
    // measured.
    const QPalette &palette = control->palette();
    return ContrastRatio(palette.color(group, roles.first), palette.color(group, roles.second));
}

// Object names of a field map in map order; an entry whose QPointer went null since shows as
// "<gone>", so a comparison fails with a readable list instead of dereferencing null.
QStringList NamesOf(const TFieldMap &map)
{
    QStringList names;
    for (const QPointer<QWidget> &control : map)
        names << (control ? control->objectName() : QStringLiteral("<gone>"));
    return names;
}

QString TextOf(const TfrmCadastroPadrao &screen, const QString &name)
{
    const auto *edit = screen.findChild<QLineEdit *>(name);
    return edit ? edit->text() : QStringLiteral("<none>");
}

// QVERIFY2 here fails the test and returns from this helper only, without typing; the caller goes
// on. setText changes the text without key events or a focus change.
void SetText(const TfrmCadastroPadrao &screen, const QString &name, const QString &text)
{
    auto *edit = screen.findChild<QLineEdit *>(name);
    QVERIFY2(edit, qPrintable(name));
    edit->setText(text);
}

// With QUOREL_GALLERY set: the screen with its marked fields above the box that named them.
void SaveMessageShot(TfrmCadastroPadrao &screen, const QString &message)
{
    // Runs only with the gallery variable set and only for the data row "named by member" of
    // userMessagesMarkTheirFields, so one picture is saved per run.
    if (!qEnvironmentVariableIsSet("QUOREL_GALLERY") || QTest::currentDataTag() != QByteArray("named by member"))
        return;
    // The box is never executed; grab renders it off screen, so nothing waits on a user.
    QMessageBox box(QMessageBox::Critical, screen.windowTitle(), message, QMessageBox::Ok);
    box.adjustSize();
    const QPixmap form = screen.grab();
    const QPixmap dialog = box.grab();
    // The canvas is the form's height plus the dialog's, with the dialog drawn below the form and
    // centred; white shows wherever the dialog is narrower than the form.
    QPixmap both(form.width(), form.height() + dialog.height());
    both.fill(Qt::white);
    QPainter painter(&both);
    painter.drawPixmap(0, 0, form);
    painter.drawPixmap((form.width() - dialog.width()) / 2, form.height(), dialog);
    painter.end();
    // The composed picture goes into a label sized to it, since SaveToGallery is given a widget
    // (as it is given the screen itself further down).
    QLabel shot;
    shot.setPixmap(both);
    shot.resize(both.size());
    SaveToGallery(shot, QStringLiteral("message-naming-field"));
}

// What a GET of path answers in TRestResult::Error, from the server the test configured.
QString ErrorOfGet(const QString &path)
{
    // A local receiver for the callback; done is set inside the callback and polled by the wait
    // below while the event loop runs.
    QObject context;
    QString error;
    bool done = false;
    THttpVerbs::Get(path, &context, [&](const TRestResult &answer) {
        error = answer.Error;
        done = true;
    });
    // Waits at most 10 s. On time-out it only warns and returns the error as it stands, empty, so
    // the caller's check on its text fails with that text.
    if (!QTest::qWaitFor([&done] { return done; }, 10000))
        qWarning("no result for %s", qPrintable(path));
    return error;
}

// "G" enabled, "g" disabled, in tool-bar order: Gravar Desistir Novo Alterar Excluir Pesquisar Debug.
QString ButtonState(const TfrmCadastroPadrao &screen)
{
    // Fixed tool-bar order. Debug uses 'B' so its letter differs from Desistir's 'D'. Example:
    // "gdNAEPB" is a stored record shown locked, with Gravar and Desistir off and the other five
    // on.
    const QList<QPair<QToolButton *, QChar>> buttons
        = {{screen.btGravar, u'G'}, {screen.btDesistir, u'D'}, {screen.btNovo, u'N'}, {screen.btAlterar, u'A'},
            {screen.btExcluir, u'E'}, {screen.btPesquisar, u'P'}, {screen.btDebug, u'B'}};
    QString state;
    for (const auto &[button, letter] : buttons)
        state += button->isEnabled() ? letter : letter.toLower();
    return state;
}

} // namespace

// A screen of one resource whose hooks answer as a test sets them.
class THookedScreen final : public TfrmCadastroPadrao
{
public:
    QStringList Messages;  // what ValidarRegistro returns
    QString SaveVeto;      // AntesGravar cancels with this message when not empty
    QString DeleteVeto;    // AntesExcluir cancels with this message when not empty

protected:
    // Replaces the record check with the list a test sets; the row "ValidarRegistro: silent" shows
    // that a non-empty list stops the save with no box.
    QStringList ValidarRegistro() override { return Messages; }
    void AntesGravar(bool &Cancel, QString &Message) override { Veto(SaveVeto, Cancel, Message); }
    void AntesExcluir(bool &Cancel, QString &Message) override { Veto(DeleteVeto, Cancel, Message); }

private:
    // Cancels exactly when veto is non-empty and always copies veto into message, even when empty.
    static void Veto(const QString &veto, bool &cancel, QString &message)
    {
        cancel = !veto.isEmpty();
        message = veto;
    }
};

// Test class run by QTEST_MAIN: FServer plays the back-end for every screen built here and FBoxes
// stands in for the message boxes the screens would show.
class TestCadastroPadrao final : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestServer> FServer;
    // Records each box a screen would show instead of showing it; QuestionAnswer is what every
    // question box answers. init resets it to Yes, and tests that need "No" set it just before
    // acting.
    TMessageBoxRecorder FBoxes;

    // A shown screen for "pessoas" built from the given descriptors.
    std::unique_ptr<TfrmCadastroPadrao> OpenScreen(const std::string &campos = kPessoaCampos)
    {
        // Scripted before the screen exists so the descriptor GET that SetPath sends finds its
        // answer.
        FServer->Script("GET", "/pessoas/campos", ScriptedAnswer(200, campos));
        auto screen = std::make_unique<TfrmCadastroPadrao>();
        // A fixed size gives the layout tests a known page; longFormScrolls shrinks it further
        // after the build.
        screen->resize(800, 500);
        screen->show();
        // The spy is made before SetPath so an emission during the call is still counted.
        QSignalSpy built(screen.get(), &TfrmCadastroPadrao::fieldsLoaded);
        screen->SetPath(QStringLiteral("pessoas"));
        // On time-out it only warns and returns the unbuilt screen; the caller's own checks then
        // fail on the missing fields.
        if (!built.wait(5000))
            qWarning("the screen was not built");
        return screen;
    }

    // Waits for the next answer the screen handles.
    static bool AwaitAnswer(TfrmCadastroPadrao &screen, QSignalSpy &spy, int count = 1)
    {
        // spy.count() is cumulative, so a caller that already awaited one answer passes 2 to wait
        // for the next. Each wait returns at the next emission or after 5 s, and a time-out ends
        // the loop with false.
        while (spy.count() < count)
            if (!spy.wait(5000))
                return false;
        Q_UNUSED(screen);
        return true;
    }

    // A screen with one field of each kind showing its record 7, in a window whose first control
    // stands for the main window's menu filter.
    struct TEveryKindWindow
    {
        // The window owns the layout, the filter and the screen as children, so destroying Window
        // destroys Screen; Screen and Filter are non-owning pointers.
        std::unique_ptr<QWidget> Window = std::make_unique<QWidget>();
        QLineEdit *Filter = nullptr;
        TfrmCadastroPadrao *Screen = nullptr;
    };
    // Scripts the descriptors, record 7 and supplier 3's description, then builds the screen below
    // a line edit inside one top-level window.
    TEveryKindWindow OpenEveryKind7()
    {
        FServer->Script("GET", "/pessoas/campos", ScriptedAnswer(200, kEveryKindCampos));
        FServer->Script("GET", "/pessoas/7", ScriptedAnswer(200, kEveryKind7));
        FServer->Script("GET", "/fornecedores/3", ScriptedAnswer(200, R"({"id": 3, "razao": "ACME Ltda"})"));
        TEveryKindWindow opened;
        auto *layout = new QVBoxLayout(opened.Window.get());
        opened.Filter = new QLineEdit(opened.Window.get());
        layout->addWidget(opened.Filter);
        opened.Screen = new TfrmCadastroPadrao(opened.Window.get());
        layout->addWidget(opened.Screen, 1);
        opened.Window->resize(700, 420);
        opened.Window->show();
        opened.Window->activateWindow();
        // An active window is needed for the focus checks that follow; on time-out only a warning
        // is given.
        if (!QTest::qWaitForWindowActive(opened.Window.get()))
            qWarning("the window did not become active");
        QSignalSpy built(opened.Screen, &TfrmCadastroPadrao::fieldsLoaded);
        opened.Screen->SetPath(QStringLiteral("pessoas"));
        if (!built.wait(5000))
            qWarning("the screen was not built");
        // Waits only for the record's answer; supplier 3's description may still be on its way,
        // and tests that need it wait on DisplayValue themselves.
        QSignalSpy answers(opened.Screen, &TfrmCadastroPadrao::answerHandled);
        opened.Screen->Load(7);
        if (!AwaitAnswer(*opened.Screen, answers))
            qWarning("record 7 was not loaded");
        return opened;
    }

    // A screen showing record 7.
    std::unique_ptr<TfrmCadastroPadrao> OpenRecord7()
    {
        // The spy is made after OpenScreen, so the descriptor answer is not counted and one
        // emission means the record's answer.
        auto screen = OpenScreen();
        FServer->Script("GET", "/pessoas/7", ScriptedAnswer(200, kPessoa7));
        QSignalSpy answers(screen.get(), &TfrmCadastroPadrao::answerHandled);
        screen->Load(7);
        if (!AwaitAnswer(*screen, answers))
            qWarning("record 7 was not loaded");
        return screen;
    }

private slots:
    void initTestCase()
    {
        // One server serves every test in this run; each test scripts the paths it uses.
        FServer = std::make_unique<TTestServer>();
        FServer->InstallAsSystemConfig();
    }

    void init()
    {
        // Every test starts with no recorded boxes or requests and with questions answered Yes.
        FBoxes.clear();
        FBoxes.QuestionAnswer = TMessageResult::Yes;
        FServer->ClearRequests();
        // Installed again on every test because unreachableServer points SystemConfig at port 1.
        FServer->InstallAsSystemConfig();
    }

    // A screen never given a path: no request is sent, so this checks the state and captions it
    // has from construction alone.
    void layoutAtCreation()
    {
        TfrmCadastroPadrao screen;
        QCOMPARE(screen.windowTitle(), QStringLiteral("CadastroPadrao"));
        QCOMPARE(screen.Estado(), ceBloqueado);
        QVERIFY(!screen.Registro());
        QVERIFY(!screen.Debug());
        QCOMPARE(screen.Tabs->count(), 1);
        QCOMPARE(screen.Tabs->tabText(0), QStringLiteral("&Dados")); // Alt+D
        // The record panel lays its rows out on 24 columns.
        QCOMPARE(screen.panelCadastro->Columns(), 24);
        QStringList captions;
        for (QToolButton *button : {screen.btGravar, screen.btDesistir, screen.btNovo, screen.btAlterar,
                 screen.btExcluir, screen.btPesquisar, screen.btDebug})
            captions << button->text();
        QCOMPARE(captions.join(u','), QStringLiteral("Gravar,Desistir,Novo,Alterar,Excluir,Pesquisar,Debug"));
        QCOMPARE(screen.lblRequest->text(), QStringLiteral("Request"));
        QCOMPARE(screen.lblResponse->text(), QStringLiteral("Response"));
        QVERIFY(screen.edtRequest->isReadOnly());
        QVERIFY(screen.edtResponse->isReadOnly());
    }

    // Insert or edit mode on the screen's record table switches the screen to editing.
    void recordTableModesUnlockTheScreen()
    {
        // ResetDataSet opens the record table without any descriptor, so Append and Edit can be
        // tried on a bare screen.
        TfrmCadastroPadrao screen;
        screen.ResetDataSet();
        QVERIFY(screen.cdsCadastro->Active());
        screen.cdsCadastro->Append();
        QCOMPARE(screen.Estado(), ceEdicao);
        screen.cdsCadastro->Cancel();
        // Desistir between the two modes, so the check after Edit does not see the editing state
        // left by Append.
        screen.btDesistir->click();
        screen.cdsCadastro->Edit();
        QCOMPARE(screen.Estado(), ceEdicao);
    }

    // Columns: fieldMap is the top-level controls' names in order, groups is "key:names" per
    // object field joined by ';', pages is every tab caption in order.
    void buildsFromDescriptors_data()
    {
        QTest::addColumn<QString>("campos");
        QTest::addColumn<QString>("fieldMap");
        QTest::addColumn<QString>("groups");
        QTest::addColumn<QString>("pages");

        // With no descriptors the screen still has its single "&Dados" page and no controls.
        QTest::newRow("empty array") << "[]"
                                     << ""
                                     << ""
                                     << "&Dados";
        // "tipo" is matched in any case ("String", "Object", "LIST"). The object becomes group
        // "endereco" holding rua and ruaId and is left out of the field map; each list stays in
        // the field map and gets a page whose caption is "&" plus its label.
        QTest::newRow("groups and pages, any case")
            << R"([{"nome": "id", "label": "Código", "tipo": "long", "idField": true},
                  {"nome": "nome", "label": "Nome", "tipo": "String"},
                  {"nome": "endereco", "label": "Endereço", "tipo": "Object", "fields": [
                     {"nome": "rua", "label": "Rua", "tipo": "string"},
                     {"nome": "ruaId", "label": "Id", "tipo": "long", "idField": true}]},
                  {"nome": "itens", "label": "Itens", "tipo": "LIST", "fields": []},
                  {"nome": "ativo", "label": "Ativo", "tipo": "boolean"},
                  {"nome": "parcelas", "label": "Parcelas", "tipo": "list", "fields": []}])"
            << "id,nome,itens,ativo,parcelas"
            << "endereco:rua,ruaId"
            << "&Dados,&Itens,&Parcelas";
        // An object descriptor with a "resource" is one control in the field map, not a group.
        QTest::newRow("object with resource is one field")
            << R"([{"nome": "cidade", "label": "Cidade", "tipo": "object", "resource": "cidades",
                    "type": "LOCAL", "id": "id", "displayField": "nome", "count": 2}])"
            << "cidade"
            << ""
            << "&Dados";
        // The build stops at the descriptor without "tipo": "nome" before it is built, "depois"
        // after it is not.
        QTest::newRow("descriptor without tipo stops the build")
            << R"([{"nome": "nome", "label": "Nome", "tipo": "string"}, {"nome": "x", "label": "X"},
                  {"nome": "depois", "label": "Depois", "tipo": "string"}])"
            << "nome"
            << ""
            << "&Dados";
    }

    void buildsFromDescriptors()
    {
        QFETCH(QString, campos);
        QFETCH(QString, fieldMap);
        QFETCH(QString, groups);
        QFETCH(QString, pages);
        const auto screen = OpenScreen(campos.toStdString());
        QCOMPARE(NamesOf(screen->FieldMap()).join(u','), fieldMap);
        QStringList groupText;
        // An explicit iterator is used because the group's name is the map key, which a range-for
        // over the values would not give.
        for (auto group = screen->Objects().cbegin(); group != screen->Objects().cend(); ++group)
            groupText << group.key() + u':' + NamesOf(group.value()).join(u',');
        QCOMPARE(groupText.join(u';'), groups);
        QStringList captions;
        for (int i = 0; i < screen->Tabs->count(); ++i)
            captions << screen->Tabs->tabText(i);
        QCOMPARE(captions.join(u','), pages);
        // Whatever pages exist, the data page is the one shown after a build.
        QCOMPARE(screen->Tabs->currentIndex(), 0);
        QVERIFY(screen->panelCadastro->isVisible());
        // Top-level id rows are put back on the screen; a group's id row stays out of it. Each
        // list field's editor fills its own page.
        for (const QPointer<QWidget> &control : screen->FieldMap()) {
            // A list field's editor sits on a page after the data page, reports the screen's
            // record as its parent record when asked with that record's member names, and is
            // visible on its own page.
            if (auto *editor = qobject_cast<TfrmTabForm *>(control.data())) {
                const int page = screen->Tabs->indexOf(editor->parentWidget());
                QVERIFY2(page > 0, qPrintable(editor->FieldName()));
                QCOMPARE(editor->ParentRecord(MemberNames(screen->getRecord())), screen->getRecord());
                QVERIFY(editor->isVisibleTo(screen->Tabs->widget(page)));
                continue;
            }
            QVERIFY2(control->isVisibleTo(screen.get()), qPrintable(control->objectName()));
        }
        // ruaId is a group's id row; the check runs only when the data row defines it.
        if (auto *hidden = screen->findChild<QLineEdit *>(QStringLiteral("ruaId")))
            QVERIFY(TFieldEngine::IsRowDetached(hidden));
        // Locked at first: every control, group controls included, refuses edits.
        for (const QPointer<QWidget> &control : screen->FieldMap())
            QVERIFY(TControlKind::IsLocked(control));
        for (const TFieldMap &group : screen->Objects())
            for (const QPointer<QWidget> &control : group)
                QVERIFY(TControlKind::IsLocked(control));
    }

    // A field's dependent combo box, on a row of its own, is bound (both choices are saved) and is
    // locked and unlocked with the field.
    void dependentComboFollowsItsField()
    {
        // A field with a "subObject" gives two controls: the root combo, named after the field
        // plus "Root", and its dependent combo, named after the field itself.
        const auto screen = OpenScreen(R"([{"nome": "subcategoria", "label": "Categoria", "tipo": "long",
            "resource": "categorias", "type": "REMOTE", "id": "id", "displayField": "nome", "count": 8,
            "subObject": {"id": "id", "displayField": "nome", "resource": "subcategorias"}}])");
        // Both combos are in the field map, root first, so both choices are saved.
        QCOMPARE(screen->FieldMap().size(), 2);
        auto *combo = qobject_cast<TResourceComboBox *>(screen->FieldMap().at(0).data());
        QVERIFY(combo && combo->SubObject());
        QCOMPARE(screen->FieldMap().at(1).data(), combo->SubObject());
        QCOMPARE(combo->objectName(), QStringLiteral("subcategoriaRoot"));
        QCOMPARE(combo->SubObject()->objectName(), QStringLiteral("subcategoria"));
        QVERIFY(!combo->isEnabled());
        QVERIFY(!combo->SubObject()->isEnabled());
        // Novo unlocks the root and its dependent combo together.
        screen->btNovo->click();
        QVERIFY(combo->isEnabled());
        QVERIFY(combo->SubObject()->isEnabled());
    }

    // More rows than the page holds: the page scrolls and the last row stays reachable.
    void longFormScrolls()
    {
        // Thirty string descriptors built by hand, "campo0" to "campo29", joined with commas into
        // one JSON array.
        std::string campos = "[";
        for (int i = 0; i < 30; ++i)
            campos += std::string(i ? "," : "") + "{\"nome\": \"campo" + std::to_string(i)
                + "\", \"label\": \"Campo\", \"tipo\": \"string\"}";
        const auto screen = OpenScreen(campos + "]");
        // Smaller than the 800 x 500 OpenScreen gives, so thirty rows cannot fit without
        // scrolling.
        screen->resize(700, 400);
        QCOMPARE(screen->FieldMap().size(), 30);
        // The row widget holding the last control, whose position inside the scrolled panel is
        // what is checked.
        QWidget *last = TFieldEngine::RowOf(screen->FieldMap().last());
        // QTRY because the layout is applied from the event loop after the resize; the last row
        // ends inside the panel's height.
        QTRY_VERIFY(last->geometry().bottom() < screen->panelCadastro->height());
        auto *scroll = screen->findChild<QScrollArea *>(QStringLiteral("scrollCadastro"));
        // A vertical scroll range above zero means the panel is taller than the area showing it.
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
    }

    // The expected texts differ between the two rows and are compared verbatim.
    void notFoundNotices_data()
    {
        QTest::addColumn<bool>("record");
        QTest::addColumn<QString>("message");
        QTest::newRow("descriptors") << false << QStringLiteral("Não foi possível contar o registro especificado.");
        QTest::newRow("record") << true << QStringLiteral("Não foi possível contrar o registro especificado.");
    }

    void notFoundNotices()
    {
        QFETCH(bool, record);
        QFETCH(QString, message);
        std::unique_ptr<TfrmCadastroPadrao> screen;
        if (record) {
            // Descriptors load normally here; only the record request answers 404.
            screen = OpenScreen();
            FServer->Script("GET", "/pessoas/99", ScriptedAnswer(404, ""));
            QSignalSpy answers(screen.get(), &TfrmCadastroPadrao::answerHandled);
            screen->Load(99);
            QVERIFY(AwaitAnswer(*screen, answers));
            // No record is held after the 404.
            QVERIFY(!screen->Registro());
        } else {
            // Here the descriptor request itself answers 404, so nothing is built.
            FServer->Script("GET", "/pessoas/campos", ScriptedAnswer(404, ""));
            screen = std::make_unique<TfrmCadastroPadrao>();
            QSignalSpy answers(screen.get(), &TfrmCadastroPadrao::answerHandled);
            screen->SetPath(QStringLiteral("pessoas"));
            QVERIFY(AwaitAnswer(*screen, answers));
            QVERIFY(screen->FieldMap().isEmpty());
        }
        // Exactly one error box, with an empty title, in both cases.
        QCOMPARE(FBoxes.size(), 1);
        QCOMPARE(FBoxes[0].Text, message);
        QCOMPARE(FBoxes[0].Kind, TMessageKind::Error);
        QCOMPARE(FBoxes[0].Title, QString());
    }

    void loadShowsRecordAndLocks()
    {
        const auto screen = OpenRecord7();
        // IDValue is the id as text.
        QCOMPARE(screen->IDValue(), QStringLiteral("7"));
        QVERIFY(screen->Registro());
        QCOMPARE(TextOf(*screen, QStringLiteral("nome")), QStringLiteral("Bia"));
        QCOMPARE(TextOf(*screen, QStringLiteral("rua")), QStringLiteral("Rua A"));
        QCOMPARE(screen->Estado(), ceBloqueado);
        // Record shown and locked: Novo, Alterar, Excluir, Pesquisar and Debug on.
        QCOMPARE(ButtonState(*screen), QStringLiteral("gdNAEPB"));
        QCOMPARE(screen->edtRequest->toPlainText(), QString()); // loading writes nothing there
        QVERIFY(FBoxes.isEmpty());
    }

    void buttonTable()
    {
        // With no record, Alterar and Excluir are off: "gdNaePB". While editing, only Gravar,
        // Desistir and Debug are on: "GDnaepB". Desistir gives back the state editing started
        // from.
        const auto fresh = OpenScreen();
        QCOMPARE(ButtonState(*fresh), QStringLiteral("gdNaePB"));
        fresh->btNovo->click();
        QCOMPARE(ButtonState(*fresh), QStringLiteral("GDnaepB"));
        fresh->btDesistir->click();
        QCOMPARE(ButtonState(*fresh), QStringLiteral("gdNaePB"));

        // With record 7 loaded, Desistir after Alterar turns Alterar and Excluir back on.
        const auto loaded = OpenRecord7();
        loaded->btAlterar->click();
        QCOMPARE(loaded->Estado(), ceEdicao);
        QCOMPARE(ButtonState(*loaded), QStringLiteral("GDnaepB"));
        loaded->btDesistir->click();
        QCOMPARE(ButtonState(*loaded), QStringLiteral("gdNAEPB"));
    }

    // A new record goes with POST to the bare path, an existing one with PUT to "path/id"; both
    // show the request before the answer and reload the record the server stored.
    void saveSendsPostOrPut_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("caption");
        // A POST counts as saved on 200 as well as on 201.
        QTest::newRow("new, 201") << false << 201 << "POST"
                                  << "/pessoas"
                                  << "Request POST pessoas";
        QTest::newRow("new, 200") << false << 200 << "POST"
                                  << "/pessoas"
                                  << "Request POST pessoas";
        QTest::newRow("existing, 200") << true << 200 << "PUT"
                                       << "/pessoas/7"
                                       << "Request PUT pessoas/7";
    }

    void saveSendsPostOrPut()
    {
        QFETCH(bool, existing);
        QFETCH(int, status);
        QFETCH(QString, method);
        QFETCH(QString, target);
        QFETCH(QString, caption);
        const auto screen = existing ? OpenRecord7() : OpenScreen();
        (existing ? screen->btAlterar : screen->btNovo)->click();
        SetText(*screen, QStringLiteral("nome"), QStringLiteral("Ana"));
        SetText(*screen, QStringLiteral("rua"), QStringLiteral("Rua B"));
        // The 300 ms delay keeps the save in flight while the checks right after the click run.
        FServer->Script(method.toStdString(), target.toStdString(), ScriptedAnswer(status, R"({"id": 7})", 300));
        // The reload after the save asks for /pessoas/7, the id the save's answer named.
        FServer->Script(
            "GET", "/pessoas/7", ScriptedAnswer(200, R"({"id": 7, "nome": "Ana", "endereco": {"rua": "Rua B"}})"));
        // Cleared after the descriptor and record requests, so the first recorded request is the
        // write.
        FServer->ClearRequests();
        QSignalSpy answers(screen.get(), &TfrmCadastroPadrao::answerHandled);

        screen->btGravar->click();
        // Before the answer: the request is in the debug pane, the screen is busy and a second
        // press cannot send the record again.
        QCOMPARE(screen->lblRequest->text(), caption);
        const QString body = screen->edtRequest->toPlainText();
        QVERIFY(body.contains(QStringLiteral("\"nome\":\"Ana\"")));
        QVERIFY(body.contains(QStringLiteral("\"endereco\":{\"rua\":\"Rua B\"}")));
        QVERIFY(body.contains(QStringLiteral("\"itens\":[]"))); // the list field's rows travel too
        QVERIFY(screen->Busy());
        QVERIFY(screen->pbOcupado->isVisibleTo(screen.get()));
        QVERIFY(!screen->btGravar->isEnabled());
        // The disabled button ignores the click; calling the handler directly checks that it, too,
        // refuses while busy. The two requests counted below prove no second write went out.
        screen->btGravar->click();
        screen->btGravarClick();

        QVERIFY(AwaitAnswer(*screen, answers, 2)); // the save, then the reload
        const auto requests = FServer->Requests();
        QCOMPARE(requests.size(), 2u);
        QCOMPARE(QString::fromStdString(requests[0].Method), method);
        QCOMPARE(QString::fromStdString(requests[0].Target), target);
        // The body sent is exactly the text shown in the request pane.
        QCOMPARE(QString::fromStdString(requests[0].Body), body);
        QCOMPARE(requests[1].Target, "/pessoas/7"s);
        // The response pane keeps the save's own answer; the reload's answer does not replace it.
        QCOMPARE(screen->edtResponse->toPlainText(), QStringLiteral(R"({"id": 7})"));
        QCOMPARE(screen->Estado(), ceBloqueado);
        QCOMPARE(screen->IDValue(), QStringLiteral("7"));
        QVERIFY(!screen->Busy());
        QVERIFY(!screen->pbOcupado->isVisibleTo(screen.get()));
        QVERIFY(FBoxes.isEmpty());
        QCOMPARE(screen->lblStatus->text(), QStringLiteral("Registro gravado."));
        // The next action clears the status line the save left.
        screen->btAlterar->click(); // the next action
        QCOMPARE(screen->lblStatus->text(), QString());
    }

    // A PUT or DELETE of the record on the screen is conditional on the version its GET answer
    // named (If-Match), and on nothing when no version was named; a POST never is. Steps run in
    // order on a screen that loaded record 7 with the row's ETag.
    void writesCarryTheShownVersion_data()
    {
        QTest::addColumn<QByteArray>("etag");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("request"); // the last write sent
        QTest::addColumn<QByteArray>("ifMatch"); // empty: no If-Match header
        // A strong ETag, quotes included, as a server sends it.
        const QByteArray v3 = R"("3")";
        QTest::newRow("save") << v3 << QStringList {"alterar", "gravar"} << "PUT /pessoas/7" << v3;
        QTest::newRow("delete") << v3 << QStringList {"excluir"} << "DELETE /pessoas/7" << v3;
        QTest::newRow("save, no version")
            << QByteArray() << QStringList {"alterar", "gravar"} << "PUT /pessoas/7" << QByteArray();
        QTest::newRow("delete, no version")
            << QByteArray() << QStringList {"excluir"} << "DELETE /pessoas/7" << QByteArray();
        // A weak ETag ("W/" prefix) gives no If-Match on the next write.
        QTest::newRow("weak version") << QByteArray(R"(W/"3")") << QStringList {"alterar", "gravar"} << "PUT /pessoas/7"
                                      << QByteArray();
        QTest::newRow("new record") << v3 << QStringList {"novo", "gravar"} << "POST /pessoas" << QByteArray();
        // Novo then Desistir brings record 7 back with the version it was loaded with, so its PUT
        // still carries "3".
        QTest::newRow("Desistir after Novo")
            << v3 << QStringList {"novo", "desistir", "alterar", "gravar"} << "PUT /pessoas/7" << v3;
        // Record 8's answer names no version, so its PUT carries none even though record 7's did.
        QTest::newRow("another record, no version")
            << v3 << QStringList {"load 8", "alterar", "gravar"} << "PUT /pessoas/8" << QByteArray();
        // The save's answer names the new version; the next save carries it though the reload failed.
        QTest::newRow("after a save whose reload failed")
            << v3 << QStringList {"reload fails", "alterar", "gravar", "alterar", "gravar"} << "PUT /pessoas/7"
            << QByteArray(R"("4")");
    }

    void writesCarryTheShownVersion()
    {
        QFETCH(QByteArray, etag);
        QFETCH(QStringList, steps);
        QFETCH(QString, request);
        QFETCH(QByteArray, ifMatch);
        const auto screen = OpenScreen();
        // Adds an ETag header only when a version is given, so the "no version" rows send none.
        const auto versioned = [](int status, std::string body, const QByteArray &version) {
            TScriptedAnswer answer = ScriptedAnswer(status, std::move(body));
            if (!version.isEmpty())
                answer.Headers.emplace("ETag", version.toStdString());
            return answer;
        };
        FServer->Script("GET", "/pessoas/7", versioned(200, kPessoa7, etag));
        FServer->Script("GET", "/pessoas/8", ScriptedAnswer(200, R"({"id": 8, "nome": "Caio"})"));
        FServer->Script("PUT", "/pessoas/7", versioned(200, R"({"id": 7})", R"("4")"));
        // Every write other than PUT /pessoas/7 answers 500; only the headers of what was sent
        // matter here, not the outcome.
        FServer->Script("PUT", "/pessoas/8", ScriptedAnswer(500, ""));
        FServer->Script("POST", "/pessoas", ScriptedAnswer(500, ""));
        FServer->Script("DELETE", "/pessoas/7", ScriptedAnswer(500, ""));
        screen->Load(7);
        // The steps begin only once record 7 and its version are on the screen.
        QTRY_COMPARE_WITH_TIMEOUT(screen->IDValue(), QStringLiteral("7"), 5000);
        for (const QString &step : steps) {
            if (step == QLatin1String("alterar"))
                screen->btAlterar->click();
            else if (step == QLatin1String("novo"))
                screen->btNovo->click();
            else if (step == QLatin1String("desistir"))
                screen->btDesistir->click();
            else if (step == QLatin1String("gravar"))
                screen->btGravar->click();
            else if (step == QLatin1String("excluir"))
                screen->btExcluir->click();
            else if (step == QLatin1String("load 8"))
                screen->Load(8);
            else if (step == QLatin1String("reload fails"))
                FServer->Script("GET", "/pessoas/7", ScriptedAnswer(500, ""));
            else
                QFAIL(qPrintable(step));
            // A save is done once its reload is: the screen stays busy until then.
            QTRY_VERIFY_WITH_TIMEOUT(!screen->Busy(), 5000);
        }
        const auto requests = FServer->Requests();
        // Searches from the end for the last request that is not a GET, skipping the reloads that
        // follow saves.
        const auto write = std::find_if(
            requests.rbegin(), requests.rend(), [](const TRecordedRequest &sent) { return sent.Method != "GET"; });
        QVERIFY(write != requests.rend());
        const TRecordedRequest &last = *write;
        QCOMPARE(QString::fromStdString(last.Method + ' ' + last.Target), request);
        // Both presence and value are checked, so an If-Match sent with an empty value would not
        // pass for "no header".
        QCOMPARE(last.HasHeader("if-match"), !ifMatch.isEmpty());
        QCOMPARE(QByteArray::fromStdString(last.Header("if-match")), ifMatch);
    }

    void emptyScreenPostsEmptyObject()
    {
        // With no descriptors the screen has no controls, and a save sends "{}".
        const auto screen = OpenScreen("[]");
        // A 500 answer, so no reload follows and the POST is the first recorded request.
        FServer->Script("POST", "/pessoas", ScriptedAnswer(500, ""));
        FServer->ClearRequests();
        QSignalSpy answers(screen.get(), &TfrmCadastroPadrao::answerHandled);
        screen->btNovo->click();
        screen->btGravar->click();
        QVERIFY(AwaitAnswer(*screen, answers));
        QCOMPARE(QString::fromStdString(FServer->Requests().at(0).Body), QStringLiteral("{}"));
    }

    void saveFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("message");
        // A 400 whose items carry "mensagemUsuario" shows all of them in one box, one per line.
        QTest::newRow("400, every message")
            << 400 << R"([{"mensagemUsuario": "Nome é obrigatório"}, {"mensagemUsuario": "x"}])"
            << "Nome é obrigatório\nx";
        // A 400 with no usable message (empty array, not JSON, no "mensagemUsuario") shows no box
        // at all.
        QTest::newRow("400 empty array") << 400 << "[]"
                                         << "";
        QTest::newRow("400 not json") << 400 << "falhou"
                                      << "";
        QTest::newRow("400 without mensagemUsuario") << 400 << R"([{"erro": 1}])"
                                                     << "";
        // Other statuses without a message give the generic text; 204 and 404 add "Codigo:" and
        // the status, so 204 is not a successful save.
        QTest::newRow("500") << 500 << ""
                             << "Falha ao gravar o registro.";
        QTest::newRow("500 with message, one object") << 500 << R"({"mensagemUsuario": "Banco de dados indisponível."})"
                                                      << "Banco de dados indisponível.";
        QTest::newRow("204") << 204 << ""
                             << "Falha ao gravar o registro. Codigo: 204";
        QTest::newRow("404") << 404 << ""
                             << "Falha ao gravar o registro. Codigo: 404";
        QTest::newRow("412 with message") << 412 << kChangedByOther << kChangedByOtherText;
        QTest::newRow("412 without mensagemUsuario") << 412 << "[]"
                                                     << "Falha ao gravar o registro. Codigo: 412";
    }

    void saveFailures()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, message);
        const auto screen = OpenScreen();
        FServer->Script("POST", "/pessoas", ScriptedAnswer(status, body.toStdString()));
        QSignalSpy answers(screen.get(), &TfrmCadastroPadrao::answerHandled);
        screen->btNovo->click();
        SetText(*screen, QStringLiteral("nome"), QStringLiteral("Digitado"));
        screen->btGravar->click();
        QVERIFY(AwaitAnswer(*screen, answers));
        QCOMPARE(TextOf(*screen, QStringLiteral("nome")), QStringLiteral("Digitado"));
        // One box when a message is expected, none otherwise.
        QCOMPARE(FBoxes.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(FBoxes[0].Text, message);
            QCOMPARE(FBoxes[0].Kind, TMessageKind::Error);
        }
        // Still editing: the user corrects the values and saves again.
        QCOMPARE(screen->Estado(), ceEdicao);
        QVERIFY(screen->btGravar->isEnabled());
        // The response pane shows the body exactly as the server sent it, even when it is not
        // JSON.
        QCOMPARE(screen->edtResponse->toPlainText(), body);
    }

    // The hooks of a screen of one resource: each stops its action before any request.
    void hooksStopTheirAction_data()
    {
        QTest::addColumn<QString>("hook");
        QTest::addColumn<bool>("record");
        QTest::addColumn<QString>("message");
        QTest::addColumn<TMessageKind>("kind");
        QTest::newRow("ValidarRegistro: silent") << "validar" << true << "" << TMessageKind::Error;
        QTest::newRow("AntesGravar veto") << "gravar" << true << "Sem permissão para gravar" << TMessageKind::Error;
        // The AntesExcluir veto is shown as an information box, not an error.
        QTest::newRow("AntesExcluir veto") << "excluir" << true << "Registro em uso" << TMessageKind::Information;
        // Without a record the id check answers first with its own error; the veto the hook would
        // give never shows.
        QTest::newRow("AntesExcluir without id: the id is checked first")
            << "excluir" << false << "Nenhum reigistro para ser excluído" << TMessageKind::Error;
    }

    void hooksStopTheirAction()
    {
        QFETCH(QString, hook);
        QFETCH(bool, record);
        QFETCH(QString, message);
        QFETCH(TMessageKind, kind);
        FServer->Script("GET", "/pessoas/campos", ScriptedAnswer(200, kPessoaCampos));
        FServer->Script("GET", "/pessoas/7", ScriptedAnswer(200, kPessoa7));
        // A hooked screen built by hand, since OpenScreen makes the plain screen class.
        THookedScreen screen;
        screen.show();
        QSignalSpy answers(&screen, &TfrmCadastroPadrao::answerHandled);
        screen.SetPath(QStringLiteral("pessoas"));
        // The descriptor answer is the first emission; loading the record makes it two.
        QVERIFY(AwaitAnswer(screen, answers));
        if (record) {
            screen.Load(7);
            QVERIFY(AwaitAnswer(screen, answers, 2));
        }
        screen.Messages = hook == QLatin1String("validar") ? QStringList{QStringLiteral("Nome inválido")} : QStringList();
        screen.SaveVeto = hook == QLatin1String("gravar") ? message : QString();
        // DeleteVeto is always the same text for "excluir" rows, so in the row with no record the
        // expected message can only come from the id check.
        screen.DeleteVeto = hook == QLatin1String("excluir") ? QStringLiteral("Registro em uso") : QString();
        FServer->ClearRequests();
        if (hook == QLatin1String("excluir")) {
            // The handlers are called directly, skipping whether their buttons are on. One box in
            // the vetoed delete row means the veto comes before the "Deseja excluir" question.
            screen.btExcluirClick();
        } else {
            screen.btAlterarClick();
            screen.btGravarClick();
        }
        // Gives any request a hook failed to stop time to reach the server before counting.
        QTest::qWait(50);
        QCOMPARE(FServer->RequestCount(), 0u);
        QCOMPARE(FBoxes.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(FBoxes[0].Text, message);
            QCOMPARE(FBoxes[0].Kind, kind);
        }
        // A stopped action keeps the record it started with.
        QCOMPARE(screen.IDValue(), record ? QStringLiteral("7") : QString());
    }

    // Under pt_BR a number or date typed and saved without leaving its field travels as the record's
    // form; one that cannot be read as it shows is never sent: the field is marked and named.
    void typedValuesSavedOrRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");    // part of the body; null: nothing is sent
        QTest::addColumn<QString>("message");
        // pt_BR groups thousands with '.' and uses ',' for decimals: "1.234,5" is sent as
        // "1234.5".
        QTest::newRow("decimal with groups") << "salario" << "1.234,5" << "\"salario\":\"1234.5\"" << QString();
        // A two-digit year is read as 1985 here: "15/03/85" is sent as "1985-03-15".
        QTest::newRow("date, two-digit year") << "nascimento" << "15/03/85" << "\"nascimento\":\"1985-03-15\"" << QString();
        // A dot after the decimal comma cannot be read, so nothing is sent and the field is named
        // in the message.
        QTest::newRow("decimal with a dot after the comma") << "salario" << "2,5.1" << QString()
            << "O campo \"Salário\" não pode ser gravado como está. O campo aceita só números, por exemplo 1.234,56.";
        // A one-digit year is incomplete and refused the same way.
        QTest::newRow("date without its year's digits") << "nascimento" << "15/03/1" << QString()
            << "O campo \"Nascimento\" não pode ser gravado como está. Data incompleta: escreva-a como dd/mm/aaaa.";
    }

    void typedValuesSavedOrRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QFETCH(QString, message);
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); // before the fields are made
        // Puts the C locale back even when a check returns early from the test.
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        const auto screen = OpenScreen(kEveryKindCampos);
        screen->btNovo->click();
        QWidget *control = screen->findChild<QWidget *>(field);
        // Focus stays in the field while typing, so the save reads a value that was never
        // committed by leaving the field.
        control->setFocus();
        QTest::keyClicks(control, typed);
        FServer->Script("POST", "/pessoas", ScriptedAnswer(201, R"({"id": 7})"));
        FServer->Script("GET", "/pessoas/7", ScriptedAnswer(200, kEveryKind7));
        FServer->ClearRequests();
        QSignalSpy answers(screen.get(), &TfrmCadastroPadrao::answerHandled);
        // The handler is called directly; focus is not moved off the field.
        screen->btGravarClick();
        // A null "sent" marks the rows where the value is refused.
        if (sent.isNull()) {
            QTest::qWait(50);
            QCOMPARE(FServer->RequestCount(), 0u);
            QCOMPARE(FBoxes.size(), 1);
            QCOMPARE(FBoxes[0].Text, message);
            QVERIFY(TFieldMark::IsMarked(control));
            QCOMPARE(screen->Estado(), ceEdicao);
            return;
        }
        // The body is already in the request pane right after the handler returns, before any
        // answer.
        QVERIFY2(screen->edtRequest->toPlainText().contains(sent), qPrintable(screen->edtRequest->toPlainText()));
        // Two answers: the POST and the reload of record 7 it names.
        QVERIFY(AwaitAnswer(*screen, answers, 2));
        QVERIFY(FBoxes.isEmpty());
    }

    // A save the server accepts but answers without a record to reload: the screen locks and
    // asks for nothing more.
    void acceptedSaveWithoutRecord_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        // None of these answers gives a numeric id: an array, no "id", an "id" that is text but no
        // number, a body that is not JSON, and an empty body.
        QTest::newRow("200 array") << 200 << "[]";
        QTest::newRow("201 without id") << 201 << R"({"nome": "Bia"})";
        QTest::newRow("200 id not a number") << 200 << R"({"id": "sete"})";
        QTest::newRow("200 not json") << 200 << "gravado";
        QTest::newRow("201 empty") << 201 << "";
    }

    void acceptedSaveWithoutRecord()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        const auto screen = OpenScreen();
        FServer->Script("POST", "/pessoas", ScriptedAnswer(status, body.toStdString()));
        QSignalSpy answers(screen.get(), &TfrmCadastroPadrao::answerHandled);
        screen->btNovo->click();
        FServer->ClearRequests();
        screen->btGravar->click();
        QVERIFY(AwaitAnswer(*screen, answers));
        QTest::qWait(50);
        // Only the POST reached the server: with no id to reload, no GET follows.
        QCOMPARE(FServer->RequestCount(), 1u); // the POST, no reload
        QCOMPARE(screen->Estado(), ceBloqueado);
        QVERIFY(FBoxes.isEmpty());
        QCOMPARE(screen->edtResponse->toPlainText(), body);
    }

    // Descriptors that do not come, or are not a list: nothing is built and nothing is said.
    void descriptorFailuresBuildNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("drop");
        QTest::newRow("500") << 500 << R"([{"nome": "nome", "label": "Nome", "tipo": "string"}])" << false;
        // Drop has the server close the connection unanswered, and the screen reports status -1.
        QTest::newRow("no answer (-1)") << 200 << "[]" << true;
        // A JSON object instead of an array builds nothing either.
        QTest::newRow("an object") << 200 << R"({"nome": "nome", "label": "Nome", "tipo": "string"})" << false;
        QTest::newRow("not json") << 200 << "campos" << false;
    }

    void descriptorFailuresBuildNothing()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(bool, drop);
        TScriptedAnswer answer = ScriptedAnswer(status, body.toStdString());
        answer.Drop = drop;
        FServer->Script("GET", "/pessoas/campos", answer);
        TfrmCadastroPadrao screen;
        QSignalSpy answers(&screen, &TfrmCadastroPadrao::answerHandled);
        QSignalSpy built(&screen, &TfrmCadastroPadrao::fieldsLoaded);
        screen.SetPath(QStringLiteral("pessoas"));
        QVERIFY(AwaitAnswer(screen, answers));
        // The signal's first argument is the answer's status, or -1 when none came.
        QCOMPARE(answers[0][0].toInt(), drop ? -1 : status);
        QCOMPARE(built.size(), 0);
        QVERIFY(screen.FieldMap().isEmpty());
        QVERIFY(!screen.findChild<QLineEdit *>(QStringLiteral("nome")));
        // None of these failures shows a box.
        QVERIFY(FBoxes.isEmpty());
    }

    // An answer of one long line (a record holding a picture as Base64) is shown unwrapped: wrapping
    // it took seconds per save (256 KB) to minutes (1 MB). Above 256 Ki characters the pane shows
    // the start and says how much it left out, while "Formatar Json" still formats the whole answer.
    void largeAnswersInTheDebugPane_data()
    {
        QTest::addColumn<int>("kilobytes");
        QTest::addColumn<bool>("cut");
        // 200 KB of 'x' is 204800 characters plus a few of wrapper, under 262144 (256 Ki), so the
        // pane shows it whole; 2048 KB is 2097152, well above, so it is cut.
        QTest::newRow("200 KB, shown whole") << 200 << false;
        QTest::newRow("2 MB, shown cut") << 2048 << true;
    }

    void largeAnswersInTheDebugPane()
    {
        QFETCH(int, kilobytes);
        QFETCH(bool, cut);
        const std::string answer = "[{\"foto\": \"" + std::string(std::size_t(kilobytes) * 1024, 'x') + "\"}]";
        const auto screen = OpenScreen();
        // A 400 answer keeps the screen editing with no reload, and puts the long body in the
        // response pane.
        FServer->Script("POST", "/pessoas", ScriptedAnswer(400, answer));
        // Opens the debug pane, as a user would, before the answer comes.
        screen->btDebug->click();
        QSignalSpy answers(screen.get(), &TfrmCadastroPadrao::answerHandled);
        screen->btNovo->click();
        screen->btGravar->click();
        QVERIFY(AwaitAnswer(*screen, answers));
        TJsonView *view = screen->edtResponse;
        // Json() holds the whole answer even when the pane shows only its start.
        QCOMPARE(view->Json(), QString::fromStdString(answer));
        QCOMPARE(view->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(view->toPlainText().size() < view->Json().size(), cut);
        QCOMPARE(view->toPlainText().endsWith(QStringLiteral(" caracteres não exibidos)")), cut);

        // Emitting the signal opens popDebug as a right-click would; its first action is "Formatar
        // Json".
        emit view->customContextMenuRequested(QPoint(5, 5));
        screen->popDebug->actions().at(0)->trigger();
        screen->popDebug->close();
        // Formatting uses two-space indentation and works on the whole answer, not on the cut text
        // shown.
        QVERIFY(view->Json().startsWith(QStringLiteral("[\n  {\n    \"foto\": \"xxx")));
        QVERIFY(view->Json().endsWith(QStringLiteral("xxx\"\n  }\n]")));

        // The next short answer is wrapped again, without laying out the long one wrapped first.
        view->SetJson(QStringLiteral("{}"));
        QCOMPARE(view->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(view->toPlainText(), QStringLiteral("{}"));
    }

    void unreachableServer()
    {
        const auto screen = OpenRecord7();
        SystemConfig->Port = 1; // nothing listens there
        // The exact error text is kept: every failed request below must show this same text in its
        // box.
        const QString noAnswer = ErrorOfGet(QStringLiteral("pessoas/7"));
        QVERIFY2(noAnswer.startsWith(QStringLiteral("Não foi possível conectar ao servidor (http://127.0.0.1:1).")),
                 qPrintable(noAnswer));
        QSignalSpy answers(screen.get(), &TfrmCadastroPadrao::answerHandled);
        screen->btAlterar->click();
        SetText(*screen, QStringLiteral("nome"), QStringLiteral("Digitado"));
        screen->btGravar->click();
        // The save's one emission, with no connection.
        QVERIFY(AwaitAnswer(*screen, answers));
        // No answer keeps the edits and the editing state, as any failed save does.
        QCOMPARE(TextOf(*screen, QStringLiteral("nome")), QStringLiteral("Digitado"));
        QCOMPARE(screen->Estado(), ceEdicao);
        QVERIFY(screen->HasUnsavedChanges());
        // "Desistir" (once the user agreed to drop the edit) puts the stored values back at once;
        // its reload then says why it failed.
        screen->btDesistir->click();
        QCOMPARE(TextOf(*screen, QStringLiteral("nome")), QStringLiteral("Bia"));
        // The second emission is the reload Desistir sent, which fails the same way.
        QVERIFY(AwaitAnswer(*screen, answers, 2));
        QCOMPARE(TextOf(*screen, QStringLiteral("nome")), QStringLiteral("Bia"));
        QCOMPARE(screen->Estado(), ceBloqueado);
        // Excluir is answered Yes (set by init), so its DELETE also fails with no connection.
        screen->btExcluir->click();
        QVERIFY(AwaitAnswer(*screen, answers, 3));
        screen->Load(7);
        QVERIFY(AwaitAnswer(*screen, answers, 4));
        // The status reported when no answer came at all.
        QCOMPARE(answers.at(0).at(0).toInt(), -1);
        QStringList texts;
        for (const TMessageBoxCall &box : FBoxes)
            texts << box.Text;
        // In order: the failed save, the discard question Desistir asked because of the typed
        // name, the failed reload, the delete question, the failed delete and the failed load.
        QCOMPARE(texts,
            QStringList({noAnswer, TfrmCadastroPadrao::DiscardQuestion, noAnswer,
                QStringLiteral("Deseja excluir o registro?"), noAnswer, noAnswer}));
    }

    void deleteAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("message");
        // Only 204 deletes; a 200 is reported as a failure with its code.
        QTest::newRow("204 deletes") << 204 << "" << "";
        QTest::newRow("200 is a failure") << 200 << "" << "Falha ao excluir o registro. Código: 200";
        QTest::newRow("500") << 500 << ""
                             << "Falha ao excluir o registro. Código: 500";
        QTest::newRow("500 with message") << 500 << kChangedByOther << kChangedByOtherText;
        // A conflict carrying a message shows the message as it came.
        QTest::newRow("409, used by other records")
            << 409 << R"([{"mensagemUsuario": "A pessoa é usada em 3 pedidos."}])"
            << "A pessoa é usada em 3 pedidos.";
        QTest::newRow("412 with message") << 412 << kChangedByOther << kChangedByOtherText;
        QTest::newRow("412 without mensagemUsuario") << 412 << R"([{"erro": 1}])"
                                                     << "Falha ao excluir o registro. Código: 412";
    }

    void deleteAnswers()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, message);
        const auto screen = OpenRecord7();
        // The 200 ms delay keeps the DELETE in flight for the checks before the answer.
        FServer->Script("DELETE", "/pessoas/7", ScriptedAnswer(status, body.toStdString(), 200));
        FServer->ClearRequests();
        QSignalSpy answers(screen.get(), &TfrmCadastroPadrao::answerHandled);
        screen->btExcluir->click();
        // The question is asked and answered Yes before any request goes out.
        QCOMPARE(FBoxes.size(), 1);
        QCOMPARE(FBoxes[0].Text, QStringLiteral("Deseja excluir o registro?"));
        QCOMPARE(FBoxes[0].Kind, TMessageKind::Question);
        QCOMPARE(screen->lblRequest->text(), QStringLiteral("Request: DELETE pessoas/7"));
        // A DELETE carries no body, so the request pane stays empty while its caption names the
        // request.
        QCOMPARE(screen->edtRequest->toPlainText(), QString());
        // Excluir is off while its request is in flight.
        QVERIFY(!screen->btExcluir->isEnabled()); // in flight
        QVERIFY(AwaitAnswer(*screen, answers));
        QCOMPARE(FServer->RequestCount(), 1u);
        // After a 204 the fields empty and the buttons are those of a screen with no record.
        if (status == 204) {
            QCOMPARE(FBoxes.size(), 1);
            QCOMPARE(TextOf(*screen, QStringLiteral("nome")), QString());
            QCOMPARE(TextOf(*screen, QStringLiteral("rua")), QString());
            // The record is gone: nothing is left to change or delete again.
            QVERIFY(!screen->Registro());
            QCOMPARE(screen->IDValue(), QString());
            QCOMPARE(ButtonState(*screen), QStringLiteral("gdNaePB"));
            QCOMPARE(screen->lblStatus->text(), QStringLiteral("Registro excluído."));
        } else {
            // On failure the error box follows the question, and the record stays shown with its
            // buttons.
            QCOMPARE(FBoxes.size(), 2);
            QCOMPARE(FBoxes[1].Text, message);
            QCOMPARE(FBoxes[1].Kind, TMessageKind::Error);
            QCOMPARE(screen->IDValue(), QStringLiteral("7"));
            QCOMPARE(ButtonState(*screen), QStringLiteral("gdNAEPB"));
            QCOMPARE(screen->lblStatus->text(), QString());
        }
    }

    // "Novo" pressed while the delete is on its way: once the server confirms, nothing brings the
    // deleted record or its id back.
    void deletedRecordStaysGoneAfterNovo()
    {
        const auto screen = OpenRecord7();
        // The 200 ms delay lets Novo and the typing happen before the delete's answer arrives.
        FServer->Script("DELETE", "/pessoas/7", ScriptedAnswer(204, "", 200));
        QSignalSpy answers(screen.get(), &TfrmCadastroPadrao::answerHandled);
        screen->btExcluir->click();
        screen->btNovo->click();
        SetText(*screen, QStringLiteral("nome"), QStringLiteral("Nova"));
        QVERIFY(AwaitAnswer(*screen, answers));
        // The confirmed delete clears the held record even though Novo had started meanwhile.
        QVERIFY(!screen->Registro());
        QCOMPARE(screen->Estado(), ceEdicao); // the new record being typed stays as it is
        QCOMPARE(TextOf(*screen, QStringLiteral("nome")), QStringLiteral("Nova"));
        // Nothing is stored any more: "Desistir" leaves an empty screen.
        screen->btDesistir->click();
        // Desistir finds no stored record to return to, so the screen is emptied and left with no
        // id.
        QCOMPARE(screen->IDValue(), QString());
        QCOMPARE(TextOf(*screen, QStringLiteral("nome")), QString());
        QCOMPARE(ButtonState(*screen), QStringLiteral("gdNaePB"));
    }

    void deleteNeedsRecordAndYes()
    {
        const auto fresh = OpenScreen();
        FServer->ClearRequests();
        fresh->btExcluirClick(); // the button is off; the handler itself still refuses
        QCOMPARE(FBoxes.size(), 1);
        QCOMPARE(FBoxes[0].Text, QStringLiteral("Nenhum reigistro para ser excluído"));
        QCOMPARE(FBoxes[0].Kind, TMessageKind::Error);

        const auto loaded = OpenRecord7();
        FServer->ClearRequests();
        // The question is answered No, so no DELETE is sent and record 7 stays.
        FBoxes.QuestionAnswer = TMessageResult::No;
        loaded->btExcluir->click();
        // Gives any DELETE time to reach the server before counting.
        QTest::qWait(100);
        QCOMPARE(FServer->RequestCount(), 0u);
        QCOMPARE(loaded->IDValue(), QStringLiteral("7"));
    }

    // "Novo" and "Pesquisar" on a record being edited (their buttons are off then; the main window
    // and other callers reach them directly) ask before throwing typed values away, and only when
    // the record the screen would save differs from the one editing started with.
    void unsavedChangesAskFirst_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("typed"); // texts typed into "nome" in turn
        QTest::addColumn<bool>("discard");      // the answer to the question
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("nameAfter");
        QTest::newRow("novo, nothing typed") << "novo" << QStringList() << true << false << "";
        // Typing a value and then typing the stored one back is not a change: no question.
        QTest::newRow("novo, changed and back") << "novo" << QStringList {"Ana", "Bia"} << true << false << "";
        QTest::newRow("novo, changed, keep") << "novo" << QStringList {"Ana"} << false << true << "Ana";
        QTest::newRow("novo, changed, discard") << "novo" << QStringList {"Ana"} << true << true << "";
        QTest::newRow("pesquisar, changed, keep") << "pesquisar" << QStringList {"Ana"} << false << true << "Ana";
        // "novo again" starts a new record from the locked one first, then calls Novo during that
        // new record's edit.
        QTest::newRow("new record typed, novo, keep") << "novo again" << QStringList {"Ana"} << false << true << "Ana";
        QTest::newRow("new record untouched, novo") << "novo again" << QStringList() << true << false << "";
    }

    void unsavedChangesAskFirst()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, typed);
        QFETCH(bool, discard);
        QFETCH(bool, asked);
        QFETCH(QString, nameAfter);
        const auto screen = OpenRecord7();
        // Handlers are called directly since their buttons may be off in the state being tested.
        if (action == QLatin1String("novo again"))
            screen->btNovoClick();
        else
            screen->btAlterarClick();
        for (const QString &text : typed)
            SetText(*screen, QStringLiteral("nome"), text);
        // In every row the question is asked exactly when unsaved changes are reported.
        QCOMPARE(screen->HasUnsavedChanges(), asked);
        FBoxes.QuestionAnswer = discard ? TMessageResult::Yes : TMessageResult::No;

        if (action == QLatin1String("pesquisar"))
            screen->btPesquisarClick(); // kept: no search window opens
        else
            screen->btNovoClick();
        QCOMPARE(FBoxes.size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(FBoxes[0].Text, QStringLiteral("Existem alterações não gravadas. Deseja descartá-las?"));
            QCOMPARE(FBoxes[0].Kind, TMessageKind::Question);
        }
        QCOMPARE(TextOf(*screen, QStringLiteral("nome")), nameAfter);
        // The screen stays editing in every row, whether the typed values were kept or dropped.
        QCOMPARE(screen->Estado(), ceEdicao);
        // Record 7's id goes only when Novo ran over it (nothing to ask, or discarded); in "novo
        // again" the record was already new, so its id is empty either way.
        const bool cleared = action == QLatin1String("novo") && (!asked || discard);
        QCOMPARE(screen->IDValue(), cleared || action == QLatin1String("novo again") ? QString() : QStringLiteral("7"));
    }

    void desistirRestoresValuesAndId()
    {
        const auto screen = OpenRecord7();
        // The 200 ms delay lets the checks right after Desistir see the values it restores before
        // the server answers.
        FServer->Script(
            "GET", "/pessoas/7", ScriptedAnswer(200, R"({"id": 7, "nome": "Bia", "endereco": {"rua": "Rua A"}})", 200));
        screen->btNovo->click();
        QCOMPARE(TextOf(*screen, QStringLiteral("nome")), QString());
        QCOMPARE(TextOf(*screen, QStringLiteral("rua")), QString()); // groups are emptied too
        QVERIFY(screen->findChild<QLineEdit *>(QStringLiteral("rua"))->isEnabled());
        SetText(*screen, QStringLiteral("nome"), QStringLiteral("Outro"));
        FServer->ClearRequests();
        QSignalSpy answers(screen.get(), &TfrmCadastroPadrao::answerHandled);
        screen->btDesistir->click();
        // The stored values at once, then the record as the server has it now.
        QCOMPARE(TextOf(*screen, QStringLiteral("nome")), QStringLiteral("Bia"));
        QCOMPARE(TextOf(*screen, QStringLiteral("rua")), QStringLiteral("Rua A"));
        // The group's control is locked again as soon as Desistir runs.
        QVERIFY(TControlKind::IsLocked(screen->findChild<QLineEdit *>(QStringLiteral("rua"))));
        QCOMPARE(screen->IDValue(), QStringLiteral("7"));
        QVERIFY(AwaitAnswer(*screen, answers));
        // The reload asks for the record shown before Novo.
        QCOMPARE(FServer->Requests().at(0).Target, "/pessoas/7"s);
        QCOMPARE(TextOf(*screen, QStringLiteral("nome")), QStringLiteral("Bia"));

        // So "Alterar" then "Gravar" updates record 7 instead of posting a copy.
        FServer->Script("PUT", "/pessoas/7", ScriptedAnswer(500, ""));
        FServer->ClearRequests();
        screen->btAlterar->click();
        screen->btGravar->click();
        // Cumulative count: the reload, then the PUT.
        QVERIFY(AwaitAnswer(*screen, answers, 2));
        QCOMPARE(FServer->Requests().at(0).Method, "PUT"s);
    }

    // The reload "Desistir" asks for comes after the user pressed "Alterar" and typed: the
    // typed values stay.
    void desistirReloadNeverOverwritesNewEdits()
    {
        const auto screen = OpenRecord7();
        // The reload is delayed 300 ms so the second Alterar and the typing happen before it
        // arrives.
        FServer->Script("GET", "/pessoas/7", ScriptedAnswer(200, R"({"id": 7, "nome": "Servidor"})", 300));
        QSignalSpy answers(screen.get(), &TfrmCadastroPadrao::answerHandled);
        screen->btAlterar->click();
        // Nothing was typed, so Desistir asks nothing and sends its reload at once.
        screen->btDesistir->click();
        screen->btAlterar->click();
        SetText(*screen, QStringLiteral("nome"), QStringLiteral("Digitado"));
        // The late reload is handled, and the typed name and the editing state survive it.
        QVERIFY(AwaitAnswer(*screen, answers));
        QCOMPARE(TextOf(*screen, QStringLiteral("nome")), QStringLiteral("Digitado"));
        QCOMPARE(screen->Estado(), ceEdicao);
    }

    // A record still on its way when the user starts editing ("Alterar" or "Novo") and types: its
    // answer leaves the typed values and the editing state alone.
    void slowRecordNeverOverwritesTyping_data()
    {
        QTest::addColumn<QString>("request"); // what asks for the record
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("id"); // the id the screen holds afterwards
        QTest::newRow("reload after a save, then Alterar") << "gravar" << "alterar" << "7";
        QTest::newRow("reload after a save, then Novo") << "gravar" << "novo" << "";
        QTest::newRow("load of a chosen row, then Novo") << "load" << "novo" << "";
    }

    void slowRecordNeverOverwritesTyping()
    {
        QFETCH(QString, request);
        QFETCH(QString, edit);
        QFETCH(QString, id);
        // "gravar" rows start from record 7 and save it; the "load" row starts empty and loads 7
        // as a search would.
        const bool saving = request == QLatin1String("gravar");
        const auto screen = saving ? OpenRecord7() : OpenScreen();
        FServer->Script("PUT", "/pessoas/7", ScriptedAnswer(200, R"({"id": 7})"));
        // The record's GET is delayed 400 ms so the edit starts while it is still on its way.
        FServer->Script("GET", "/pessoas/7", ScriptedAnswer(200, R"({"id": 7, "nome": "Servidor"})", 400));
        QSignalSpy answers(screen.get(), &TfrmCadastroPadrao::answerHandled);
        if (saving) {
            screen->btAlterar->click();
            screen->btGravar->click();
            QVERIFY(AwaitAnswer(*screen, answers)); // the save; its reload is on its way
            QCOMPARE(screen->Estado(), ceBloqueado);
        } else {
            screen->Load(7); // as "Pesquisar" does with the row chosen
        }
        // Busy while the record request is in flight.
        QVERIFY(screen->Busy());
        (edit == QLatin1String("alterar") ? screen->btAlterar : screen->btNovo)->click();
        SetText(*screen, QStringLiteral("nome"), QStringLiteral("Digitado"));
        // Saving rows count the save and its reload; the load row counts only the load.
        QVERIFY(AwaitAnswer(*screen, answers, saving ? 2 : 1));
        QCOMPARE(TextOf(*screen, QStringLiteral("nome")), QStringLiteral("Digitado"));
        QCOMPARE(screen->Estado(), ceEdicao);
        QVERIFY(screen->btGravar->isEnabled());
        // Alterar keeps id 7; Novo drops it, even though the late answer is for record 7.
        QCOMPARE(screen->IDValue(), id);
        QVERIFY(FBoxes.isEmpty());
    }

    // What a save's own answer says is kept though the reload fails: its version (ETag) for the
    // next PUT's If-Match, and the new record's id (the answer's "id", else its Location under this
    // path) so the next save updates it instead of posting a copy.
    void saveAnswerNamesIdAndVersion_data()
    {
        QTest::addColumn<bool>("existing"); // record 7 (version "3") on the screen, or a new one
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("write"); // the next save after "Alterar"
        QTest::addColumn<QByteArray>("ifMatch");
        QTest::addColumn<QString>("id");
        // A PUT answer that is not JSON keeps id 7, and the version comes from its ETag header.
        QTest::newRow("PUT answered 200 without an object") << true << 200 << "gravado" << "" << "PUT /pessoas/7"
                                                           << QByteArray(R"("4")") << "7";
        // A POST's id is taken from the body's "id", or from the last segment of a Location under
        // /pessoas when the body has none, even as an absolute URL.
        QTest::newRow("POST answered 201 with the id") << false << 201 << R"({"id": 9})" << ""
                                                       << "PUT /pessoas/9" << QByteArray(R"("4")") << "9";
        QTest::newRow("POST answered 201 with a Location") << false << 201 << "" << "http://127.0.0.1/pessoas/9"
                                                           << "PUT /pessoas/9" << QByteArray(R"("4")") << "9";
        // A text "id" that reads as a number wins over the Location, which here names record 1.
        QTest::newRow("POST answered 201 with the id as text") << false << 201 << R"({"id": "9"})" << "/pessoas/1"
                                                               << "PUT /pessoas/9" << QByteArray(R"("4")") << "9";
        // Saved under an id the answer does not tell: nothing to update, and never posted again.
        QTest::newRow("POST answered 201, Location of another resource")
            << false << 201 << "" << "/outros/9" << "" << QByteArray() << "";
    }

    void saveAnswerNamesIdAndVersion()
    {
        QFETCH(bool, existing);
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, location);
        QFETCH(QString, write);
        QFETCH(QByteArray, ifMatch);
        QFETCH(QString, id);
        // Record 7 with version "3" is scripted before the screen exists; it is loaded only in the
        // rows of an existing record.
        TScriptedAnswer loaded = ScriptedAnswer(200, kPessoa7);
        loaded.Headers.emplace("ETag", R"("3")");
        FServer->Script("GET", "/pessoas/7", loaded);
        const auto screen = OpenScreen();
        QSignalSpy answers(screen.get(), &TfrmCadastroPadrao::answerHandled);
        if (existing) {
            screen->Load(7);
            QVERIFY(AwaitAnswer(*screen, answers));
        }
        TScriptedAnswer saved = ScriptedAnswer(status, body.toStdString());
        saved.Headers.emplace("ETag", R"("4")");
        if (!location.isEmpty())
            saved.Headers.emplace("Location", location.toStdString());
        FServer->Script(existing ? "PUT" : "POST", existing ? "/pessoas/7" : "/pessoas", saved);
        // Every reload and the second PUT fail, so the id and version checked below can come only
        // from the save's own answer.
        FServer->Script("GET", "/pessoas/7", ScriptedAnswer(500, ""));
        FServer->Script("GET", "/pessoas/9", ScriptedAnswer(500, ""));
        FServer->Script("PUT", "/pessoas/9", ScriptedAnswer(500, ""));

        (existing ? screen->btAlterar : screen->btNovo)->click();
        SetText(*screen, QStringLiteral("nome"), QStringLiteral("Ana"));
        screen->btGravar->click();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->Busy(), 5000); // the save and its failed reload
        QCOMPARE(screen->Estado(), ceBloqueado);
        QCOMPARE(screen->IDValue(), id);
        QCOMPARE(TextOf(*screen, QStringLiteral("id")), id); // the new id shows at once
        QCOMPARE(TextOf(*screen, QStringLiteral("nome")), QStringLiteral("Ana"));
        // Alterar is on exactly when an id was kept.
        QCOMPARE(screen->btAlterar->isEnabled(), !id.isEmpty());
        FServer->ClearRequests();
        screen->btAlterar->click();
        screen->btGravar->click();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->Busy(), 5000);
        const auto requests = FServer->Requests();
        if (id.isEmpty()) {
            // With no id Alterar is off, so neither click sends anything.
            QCOMPARE(requests.size(), 0u);
        } else {
            QVERIFY(!requests.empty());
            QCOMPARE(QString::fromStdString(requests[0].Method + ' ' + requests[0].Target), write);
            // The second PUT carries the version the save's answer named, "4".
            QCOMPARE(QByteArray::fromStdString(requests[0].Header("if-match")), ifMatch);
        }
    }

    // "Desistir" on a record never saved, once the user agreed to drop what was typed, goes back
    // to the screen before "Novo": empty and locked, so typed values never look stored.
    void desistirOnNewRecordEmptiesTheForm()
    {
        const auto screen = OpenScreen();
        screen->btNovo->click();
        SetText(*screen, QStringLiteral("nome"), QStringLiteral("Digitado"));
        SetText(*screen, QStringLiteral("rua"), QStringLiteral("Rua X"));
        FServer->ClearRequests();
        // init answers the discard question Yes, so the typed values are dropped.
        screen->btDesistir->click();
        QCOMPARE(TextOf(*screen, QStringLiteral("nome")), QString());
        QCOMPARE(TextOf(*screen, QStringLiteral("rua")), QString());
        QCOMPARE(screen->Estado(), ceBloqueado);
        QCOMPARE(ButtonState(*screen), QStringLiteral("gdNaePB"));
        QCOMPARE(screen->IDValue(), QString());
        // A record never saved has nothing to reload, so no request goes out.
        QCOMPARE(FServer->RequestCount(), 0u);
        QCOMPARE(FBoxes.size(), 1);
        QCOMPARE(FBoxes[0].Text, TfrmCadastroPadrao::DiscardQuestion);
    }

    // "Pesquisar" opens the search window on this screen's path and loads the row chosen there.
    void pesquisarLoadsChosenRecord_data()
    {
        QTest::addColumn<bool>("choose");
        QTest::newRow("Selecionar") << true;
        QTest::newRow("Cancelar") << false;
    }

    void pesquisarLoadsChosenRecord()
    {
        QFETCH(bool, choose);
        const auto screen = OpenScreen();
        // Requests the search window sends: its filters, its column descriptors and the first page
        // of ten rows.
        FServer->Script("GET", "/pessoas/filtros", ScriptedAnswer(200, "[]"));
        FServer->Script("GET", "/pessoas/campos/pesquisa",
            ScriptedAnswer(200,
                R"([{"tipo": "long", "nome": "id", "label": "Código"}, {"tipo": "string", "nome": "nome", "label": "Nome"}])"));
        FServer->Script("GET", "/pessoas?size=10&page=0",
            ScriptedAnswer(200, R"({"content": [{"id": 7, "nome": "Bia"}], "totalPages": 1, "number": 0})"));
        FServer->Script("GET", "/pessoas/7", ScriptedAnswer(200, kPessoa7));
        bool driven = false;
        // Polls until the modal window is up, then drives it; the window never waits on the test.
        QTimer driver;
        // Polls every 20 ms; the timer keeps firing inside the search window's modal loop.
        driver.setInterval(20);
        connect(&driver, &QTimer::timeout, this, [&] {
            // activeModalWidget becomes the search window once its modal loop runs; until then the
            // timer does nothing.
            auto *search = qobject_cast<TfrmPesquisaPadrao *>(QApplication::activeModalWidget());
            if (!search)
                return;
            driver.stop();
            search->findChild<QPushButton *>(QStringLiteral("btPesquisar"))->click();
            // Waits until the search results hold a row, at most 5 s.
            const bool found = QTest::qWaitFor([search] { return !search->cdsPesquisa()->IsEmpty(); }, 5000);
            // Only proves the drive worked when rows came and the window was opened on this
            // screen's path.
            driven = found && search->Path() == QLatin1String("pessoas");
            // Closed in every case, so a failure cannot leave the test waiting on the window.
            search
                ->findChild<QPushButton *>(
                    choose && found ? QStringLiteral("btSelecionar") : QStringLiteral("btCancelar"))
                ->click();
        });
        QSignalSpy answers(screen.get(), &TfrmCadastroPadrao::answerHandled);
        // Started before the click because the click returns only after the modal window closes.
        driver.start();
        screen->btPesquisar->click();
        driver.stop();
        QVERIFY(driven);
        if (choose) {
            QVERIFY(AwaitAnswer(*screen, answers));
            QCOMPARE(screen->IDValue(), QStringLiteral("7"));
            QCOMPARE(TextOf(*screen, QStringLiteral("nome")), QStringLiteral("Bia"));
        } else {
            // Gives any load time to start before checking that none did.
            QTest::qWait(100);
            QCOMPARE(screen->IDValue(), QString());
            QVERIFY(!screen->Registro());
        }
        QVERIFY(FBoxes.isEmpty());
    }

    void debugPaneSizes_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("paneWidth");
        QTest::addColumn<int>("requestHeight");
        // Expected sizes fit two fifths of the width and half of the height, truncated: 603 x 0.4
        // = 241.2 gives 241, and 361 / 2 = 180.5 gives 180.
        QTest::newRow("1000 x 600") << QSize(1000, 600) << 400 << 300;
        QTest::newRow("603 x 361") << QSize(603, 361) << 241 << 180;
    }

    void debugPaneSizes()
    {
        QFETCH(QSize, size);
        QFETCH(int, paneWidth);
        QFETCH(int, requestHeight);
        TfrmCadastroPadrao screen;
        screen.resize(size);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // The debug pane starts hidden.
        QVERIFY(!screen.panelDebug->isVisible());
        screen.btDebug->click();
        QVERIFY(screen.Debug());
        QVERIFY(screen.btDebug->isChecked());
        QVERIFY(screen.panelDebug->isVisible());
        QCOMPARE(screen.panelDebug->width(), paneWidth);
        QCOMPARE(screen.edtRequest->height(), requestHeight);

        // Hiding the pane keeps what it shows.
        screen.edtResponse->SetJson(QStringLiteral("{}"));
        screen.btDebugClick();
        QVERIFY(!screen.Debug());
        QVERIFY(!screen.panelDebug->isVisible());
        QCOMPARE(screen.edtResponse->toPlainText(), QStringLiteral("{}"));
    }

    void formatarJsonActsOnItsOwnView()
    {
        TfrmCadastroPadrao screen;
        screen.show();
        const QString request = QStringLiteral(R"({"a":1})");
        screen.edtRequest->SetJson(request);
        screen.edtResponse->SetJson(QStringLiteral(R"({"id":7,"nome":"Ana"})"));
        emit screen.edtResponse->customContextMenuRequested(QPoint(5, 5));
        QVERIFY(screen.popDebug->isVisible());
        // The debug menu holds one action only.
        QCOMPARE(screen.popDebug->actions().size(), 1);
        QCOMPARE(screen.popDebug->actions().at(0)->text(), QStringLiteral("Formatar Json"));
        screen.popDebug->actions().at(0)->trigger();
        screen.popDebug->close();
        QCOMPARE(screen.edtResponse->toPlainText(), QStringLiteral("{\n  \"id\": 7,\n  \"nome\": \"Ana\"\n}"));
        // Formatting changes only the view the menu was opened on; the request pane keeps its
        // text.
        QCOMPARE(screen.edtRequest->toPlainText(), request);
    }

    // An error raised by a tool-bar button clicked with the mouse (here "Desistir" writes back a
    // stored record whose lookup key is no number) is one error box, caught at our own code's
    // edge: unwinding through Qt's event dispatch leaked what its frames held (LeakSanitizer).
    void toolBarErrorsBecomeOneBox()
    {
        const auto screen = OpenScreen(R"([{"nome": "id", "label": "Código", "tipo": "long", "idField": true},
            {"nome": "cliente", "label": "Cliente", "tipo": "long", "resource": "clientes", "type": "REMOTE",
             "id": "id", "displayField": "nome", "count": 500}])");
        // Record 7 whose client key 3 has a scripted description, so Alterar raises nothing.
        FServer->Script("GET", "/pessoas/7", ScriptedAnswer(200, R"({"id": 7, "cliente": 3})"));
        FServer->Script("GET", "/clientes/3", ScriptedAnswer(200, R"({"id": 3, "nome": "Ana"})"));
        QSignalSpy answers(screen.get(), &TfrmCadastroPadrao::answerHandled);
        screen->Load(7);
        QVERIFY(AwaitAnswer(*screen, answers));
        screen->btAlterar->click();
        QVERIFY(FBoxes.isEmpty());

        // The stored record now holds a client key that is not a number; Desistir writes it back
        // into the lookup and fails there.
        screen->SetRegistro(TJson({{"id", 7}, {"cliente", "abc"}}));
        // A real mouse click goes through Qt's event dispatch, unlike click(), which is the path
        // where the error must be turned into a box.
        QTest::mouseClick(screen->btDesistir, Qt::LeftButton);
        QCOMPARE(FBoxes.size(), 1);
        QCOMPARE(FBoxes[0].Kind, TMessageKind::Error);
        // The one box carries the conversion error's own text.
        QCOMPARE(FBoxes[0].Text, QStringLiteral("'abc' is not a valid integer value"));
    }

    // A record asked for later replaces one still on its way: the earlier, slower answer is not shown.
    void laterLoadReplacesOneStillOnItsWay()
    {
        auto screen = OpenScreen();
        // Record 7's answer is delayed 400 ms, so record 8's answer comes first.
        FServer->Script("GET", "/pessoas/7", ScriptedAnswer(200, kPessoa7, 400));
        FServer->Script("GET", "/pessoas/8", ScriptedAnswer(200, R"({"id": 8, "nome": "Caio"})"));
        QSignalSpy answers(screen.get(), &TfrmCadastroPadrao::answerHandled);
        screen->Load(7);
        screen->Load(8);
        // Both answers are handled, but only record 8 ends up shown and the screen is no longer
        // busy.
        QVERIFY(AwaitAnswer(*screen, answers, 2));
        QCOMPARE(screen->IDValue(), QStringLiteral("8"));
        QCOMPARE(TextOf(*screen, QStringLiteral("nome")), QStringLiteral("Caio"));
        QVERIFY(!screen->Busy());
    }

    // A screen of kPedidoCampos showing record 7 (supplier 3), whose supplier's description is
    // delayed by delayMs.
    std::unique_ptr<TfrmCadastroPadrao> OpenPedido7(int delayMs)
    {
        auto screen = OpenScreen(kPedidoCampos);
        // The record holds only the supplier's key; the description comes from a second request,
        // delayed by delayMs.
        FServer->Script("GET", "/pessoas/7", ScriptedAnswer(200, R"({"id": 7, "nome": "Bia", "fornecedor": 3})"));
        FServer->Script("GET", "/fornecedores/3", ScriptedAnswer(200, R"({"id": 3, "razao": "ACME Ltda"})", delayMs));
        // Cleared so the recorded requests start with the record's GET.
        FServer->ClearRequests();
        QSignalSpy answers(screen.get(), &TfrmCadastroPadrao::answerHandled);
        screen->Load(7);
        if (!AwaitAnswer(*screen, answers))
            qWarning("record 7 was not loaded");
        return screen;
    }

    // Waits until the server has seen that many requests and every answer was handled or dropped.
    bool WaitForRequestsToEnd(std::size_t requests)
    {
        // First the server must have seen that many requests, then the pool must have no running
        // request threads, so every answer has been handled or dropped before checking.
        return FServer->WaitForRequests(requests, 5000)
            && QTest::qWaitFor([] { return TRequestPool::Pool().activeThreadCount() == 0; }, 10000);
    }

    // The record is on screen with the lookup's key while its description is still on its way; a
    // save then sends the key, and the description is written when it comes.
    void recordShowsBeforeLookupDescriptions()
    {
        const auto screen = OpenPedido7(800);
        auto *fornecedor = screen->findChild<TLXSearchEdit *>(QStringLiteral("fornecedor"));
        QVERIFY(fornecedor);
        QCOMPARE(screen->IDValue(), QStringLiteral("7"));
        QCOMPARE(TextOf(*screen, QStringLiteral("nome")), QStringLiteral("Bia"));
        QCOMPARE(fornecedor->KeyValue(), QStringLiteral("3"));
        // Until the description comes, the edit shows the key itself.
        QCOMPARE(fornecedor->text(), QStringLiteral("3"));
        QCOMPARE(fornecedor->DisplayValue(), QString());

        FServer->Script("PUT", "/pessoas/7", ScriptedAnswer(500, ""));
        screen->btAlterar->click();
        screen->btGravar->click();
        QVERIFY(FServer->WaitForRequests(3, 5000)); // record, description, save
        QCOMPARE(fornecedor->DisplayValue(), QString()); // the save went before the description came
        const auto requests = FServer->Requests();
        QCOMPARE(requests[2].Method, "PUT"s);
        // The key is sent as text; no "id" member travels because kPedidoCampos has no id field.
        QCOMPARE(QString::fromStdString(requests[2].Body), QStringLiteral(R"({"nome":"Bia","fornecedor":"3"})"));

        // The description delayed 800 ms still lands after the failed save, without changing the
        // key.
        QTRY_COMPARE_WITH_TIMEOUT(fornecedor->DisplayValue(), QStringLiteral("ACME Ltda"), 5000);
        QCOMPARE(fornecedor->text(), QStringLiteral("ACME Ltda"));
        QCOMPARE(fornecedor->KeyValue(), QStringLiteral("3"));
        QCOMPARE(FBoxes.size(), 1); // the failed save, nothing for the description
    }

    void lateDescriptionAfterTheScreenMovedOn_data()
    {
        QTest::addColumn<QString>("then");
        QTest::addColumn<QString>("shown"); // what the lookup edit shows at the end
        // Record 8's own supplier description is shown; the late description of supplier 3 does
        // not replace it.
        QTest::newRow("another record") << "load 8" << "Beta SA";
        QTest::newRow("Novo") << "novo" << "";
        QTest::newRow("tab closed") << "close" << "";
    }

    // A description still on its way when the screen moved on, or was closed, does nothing.
    void lateDescriptionAfterTheScreenMovedOn()
    {
        QFETCH(QString, then);
        QFETCH(QString, shown);
        // Supplier 3's description is delayed 500 ms, so each move below happens before it
        // arrives.
        auto screen = OpenPedido7(500);
        // A QPointer so that, once the screen is destroyed, the edit can be seen as gone instead
        // of dangling.
        const QPointer<TLXSearchEdit> fornecedor = screen->findChild<TLXSearchEdit *>(QStringLiteral("fornecedor"));
        // Record 7 and supplier 3's description so far; loading record 8 adds its record and its
        // supplier.
        std::size_t requests = 2;
        if (then == QLatin1String("load 8")) {
            FServer->Script("GET", "/pessoas/8", ScriptedAnswer(200, R"({"id": 8, "nome": "Caio", "fornecedor": 4})"));
            FServer->Script("GET", "/fornecedores/4", ScriptedAnswer(200, R"({"id": 4, "razao": "Beta SA"})"));
            QSignalSpy answers(screen.get(), &TfrmCadastroPadrao::answerHandled);
            screen->Load(8);
            QVERIFY(AwaitAnswer(*screen, answers));
            requests += 2;
        } else if (then == QLatin1String("novo")) {
            screen->btNovo->click();
        } else {
            // Destroying the screen stands for closing its tab.
            screen.reset();
        }
        QVERIFY(WaitForRequestsToEnd(requests));
        // A short wait for anything queued after the last answer.
        QTest::qWait(20);
        QVERIFY(FBoxes.isEmpty());
        if (!screen) {
            QVERIFY(!fornecedor);
            return;
        }
        QCOMPARE(fornecedor->text(), shown);
        QCOMPARE(fornecedor->DisplayValue(), shown);
    }

    // Answers that arrive after the screen was destroyed leave it alone.
    void answersAfterCloseDoNothing()
    {
        auto screen = OpenRecord7();
        FServer->Script("GET", "/pessoas/8", ScriptedAnswer(404, "", 300));
        FServer->Script("PUT", "/pessoas/7", ScriptedAnswer(500, "", 300));
        FServer->ClearRequests();
        // A load and a save are both in flight when the screen is destroyed.
        screen->Load(8);
        screen->btAlterar->click();
        screen->btGravar->click();
        QVERIFY(screen->Busy());
        // Both requests reached the server, so their answers will come after the screen is gone.
        QVERIFY(FServer->WaitForRequests(2, 5000));
        screen.reset();
        // Longer than the 300 ms both answers are delayed, so both arrive during the wait.
        QTest::qWait(600);
        // Neither the 404 nor the 500 shows a box.
        QVERIFY(FBoxes.isEmpty());
    }

    // The tool-bar keys belong to the screen: a key that closes an open pop-up, or that is pressed in
    // another window, leaves the edit alone; so does Esc outside the screen.
    void shortcutsLeavePopupsAndOtherWidgetsAlone_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("key");
        QTest::newRow("Esc in an open combo list") << "combo" << int(Qt::Key_Escape);
        QTest::newRow("Enter in an open combo list") << "combo" << int(Qt::Key_Return);
        QTest::newRow("Esc in the debug pop-up menu") << "menu" << int(Qt::Key_Escape);
        QTest::newRow("Esc in a box outside the screen") << "outside" << int(Qt::Key_Escape);
        // Ctrl+S packed into one int through QKeyCombination; the test splits it back into key and
        // modifiers.
        QTest::newRow("Ctrl+S in another window") << "window" << (Qt::Key_S | Qt::ControlModifier).toCombined();
    }

    void shortcutsLeavePopupsAndOtherWidgetsAlone()
    {
        QFETCH(QString, where);
        QFETCH(int, key);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *outside = new QLineEdit(&window);
        layout->addWidget(outside);
        // The enum field gives a combo box named "sexo", used for the open-list rows.
        FServer->Script("GET", "/pessoas/campos", ScriptedAnswer(200, R"([
            {"nome": "nome", "label": "Nome", "tipo": "string"},
            {"nome": "sexo", "label": "Sexo", "tipo": "enum",
             "values": [{"id": "F", "descricao": "Feminino"}, {"id": "M", "descricao": "Masculino"}]}])"));
        auto *screen = new TfrmCadastroPadrao(&window);
        layout->addWidget(screen);
        window.resize(800, 500);
        window.show();
        QSignalSpy built(screen, &TfrmCadastroPadrao::fieldsLoaded);
        screen->SetPath(QStringLiteral("pessoas"));
        QVERIFY(built.wait(5000));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The edit starts with a name typed and no request recorded, so any key that reached the
        // tool bar would show as a lost edit or a request.
        screen->btNovo->click();
        SetText(*screen, QStringLiteral("nome"), QStringLiteral("Digitado"));
        FServer->ClearRequests();

        // A separate top-level window for the Ctrl+S row.
        QLineEdit otherWindow;
        QWidget *target = nullptr;
        if (where == QLatin1String("combo")) {
            auto *combo = screen->findChild<QComboBox *>(QStringLiteral("sexo"));
            combo->setFocus();
            combo->showPopup();
            QTRY_VERIFY(combo->view()->isVisible());
            target = combo->view();
        } else if (where == QLatin1String("menu")) {
            screen->popDebug->popup(screen->mapToGlobal(QPoint(10, 10)));
            QTRY_VERIFY(screen->popDebug->isVisible());
            target = screen->popDebug;
        } else if (where == QLatin1String("window")) {
            otherWindow.show();
            otherWindow.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&otherWindow));
            target = &otherWindow;
        } else {
            outside->setFocus();
            target = outside;
        }
        // Removes the modifier bits to get the key, and keeps only those bits for the modifiers.
        const auto keyCode = Qt::Key(key & ~Qt::KeyboardModifierMask);
        QTest::keyClick(target, keyCode, Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
        if (keyCode == Qt::Key_Escape)
            QTRY_VERIFY(!QApplication::activePopupWidget()); // the pop-up took the key and closed
        // Lets any shortcut the key might have set off run before the checks.
        QTest::qWait(50);
        QCOMPARE(screen->Estado(), ceEdicao);
        QCOMPARE(TextOf(*screen, QStringLiteral("nome")), QStringLiteral("Digitado"));
        QCOMPARE(FServer->RequestCount(), 0u);
    }

    // The id is shown and sent as loaded, and never typed into, in either state.
    void idFieldIsShownButNeverTyped()
    {
        const auto screen = OpenRecord7();
        auto *id = screen->findChild<QLineEdit *>(QStringLiteral("id"));
        QVERIFY(id->isVisibleTo(screen.get()));
        QCOMPARE(id->text(), QStringLiteral("7"));
        screen->btAlterar->click();
        // The id edit stays read-only while the other fields unlock.
        QVERIFY(id->isReadOnly());
        QVERIFY(!TControlKind::IsLocked(screen->findChild<QLineEdit *>(QStringLiteral("nome"))));
        QTest::keyClicks(id, QStringLiteral("99"));
        // Typing into the read-only id changes nothing.
        QCOMPARE(id->text(), QStringLiteral("7"));
        FServer->Script("PUT", "/pessoas/7", ScriptedAnswer(500, ""));
        FServer->ClearRequests();
        QSignalSpy answers(screen.get(), &TfrmCadastroPadrao::answerHandled);
        screen->btGravar->click();
        QVERIFY(AwaitAnswer(*screen, answers));
        // The id is sent as loaded, as text.
        QVERIFY(QString::fromStdString(FServer->Requests().at(0).Body).contains(QStringLiteral("\"id\":\"7\"")));
        screen->btDesistir->click();
        screen->btNovo->click();
        QVERIFY(id->isReadOnly());
        // Novo empties the id edit and keeps it read-only.
        QCOMPARE(id->text(), QString());
    }

    // After "Novo" and "Alterar" the keys go to the first field the user can type into; locking
    // never sends them out of the screen (here to the window's filter, as to the main menu's).
    void focusFollowsTheWork_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("defaultFocus");
        QTest::addColumn<QString>("focused");
        // Focus goes to the first typable field unless SetDefaultFocus names another.
        QTest::newRow("novo") << "novo"
                              << ""
                              << "nome";
        QTest::newRow("novo, DefaultFocus") << "novo"
                                            << "ativo"
                                            << "ativo";
        QTest::newRow("alterar") << "alterar"
                                 << ""
                                 << "nome";
        // After a save or Desistir, focus in a field that is a check box or combo box moves to the
        // Alterar button; focus in an edit box stays there. In every row it stays inside the
        // screen.
        QTest::newRow("gravar from a check box") << "gravar"
                                                 << "ativo"
                                                 << "btAlterar";
        QTest::newRow("gravar from an edit box") << "gravar"
                                                 << "nome"
                                                 << "nome";
        QTest::newRow("desistir from a combo box") << "desistir"
                                                   << "sexo"
                                                   << "btAlterar";
    }

    void focusFollowsTheWork()
    {
        QFETCH(QString, step);
        QFETCH(QString, defaultFocus);
        QFETCH(QString, focused);
        const TEveryKindWindow opened = OpenEveryKind7();
        TfrmCadastroPadrao *screen = opened.Screen;
        // Null when the row names no control, which leaves the screen's own choice in place.
        QWidget *preferred = defaultFocus.isEmpty() ? nullptr : screen->findChild<QWidget *>(defaultFocus);
        // Focus starts in the filter, outside the screen, as on the main window's menu.
        opened.Filter->setFocus();
        if (step == QLatin1String("novo")) {
            screen->SetDefaultFocus(preferred);
            screen->btNovo->click();
        } else if (step == QLatin1String("alterar")) {
            screen->btAlterar->click();
        } else {
            screen->btAlterar->click();
            preferred->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), preferred);
            FServer->Script("PUT", "/pessoas/7", ScriptedAnswer(200, R"({"id": 7})"));
            QSignalSpy answers(screen, &TfrmCadastroPadrao::answerHandled);
            (step == QLatin1String("gravar") ? screen->btGravar : screen->btDesistir)->click();
            // Gravar waits for the PUT and its reload; Desistir for its reload only.
            QVERIFY(AwaitAnswer(*screen, answers, step == QLatin1String("gravar") ? 2 : 1));
        }
        QTRY_VERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
        QVERIFY(screen->isAncestorOf(QApplication::focusWidget()));
    }

    // Every answer's messages for the user in one box, whatever its status; the fields they name
    // (by member in "mensagemDesenvolvedor" or by caption) are marked until their value changes.
    void userMessagesMarkTheirFields_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("marked");
        // "mensagemDesenvolvedor" names members before ':'; "endereco.rua" reaches rua inside its
        // group, so nome and rua are both marked.
        QTest::newRow("named by member")
            << R"([{"mensagemUsuario": "Preencha este campo.", "mensagemDesenvolvedor": "nome: obrigatório e vazio"},
                  {"mensagemUsuario": "Informe o endereço.", "mensagemDesenvolvedor": "endereco.rua: obrigatório e vazio"}])"
            << "Preencha este campo.\nInforme o endereço."
            << "nome,rua";
        // A label quoted inside the user message ("Rua") marks that field.
        QTest::newRow("named by caption") << "[{\"mensagemUsuario\": \"O campo \\\"Rua\\\" é obrigatório.\"}]"
                                          << "O campo \"Rua\" é obrigatório."
                                          << "rua";
        // A message naming no field marks nothing.
        QTest::newRow("naming no field") << kChangedByOther << kChangedByOtherText << "";
    }

    void userMessagesMarkTheirFields()
    {
        QFETCH(QString, body);
        QFETCH(QString, message);
        QFETCH(QString, marked);
        const auto screen = OpenScreen();
        FServer->Script("POST", "/pessoas", ScriptedAnswer(400, body.toStdString()));
        QSignalSpy answers(screen.get(), &TfrmCadastroPadrao::answerHandled);
        screen->btNovo->click();
        SetText(*screen, QStringLiteral("nome"), QStringLiteral("A"));
        screen->btGravar->click();
        QVERIFY(AwaitAnswer(*screen, answers));
        QCOMPARE(FBoxes.size(), 1);
        QCOMPARE(FBoxes[0].Text, message);
        // Names of every child of the screen that carries a mark, sorted so the order is fixed.
        const auto markedNames = [&screen] {
            QStringList names;
            for (QWidget *control : screen->findChildren<QWidget *>())
                if (TFieldMark::IsMarked(control))
                    names << control->objectName();
            std::sort(names.begin(), names.end());
            return names.join(u',');
        };
        QCOMPARE(markedNames(), marked);
        if (marked.isEmpty())
            return;
        auto *first = screen->findChild<QLineEdit *>(marked.section(u',', 0, 0));
        QCOMPARE(first->palette().color(QPalette::Base), TFieldMark::MarkColor);
        // The marked field's tooltip is one of the message's lines.
        QVERIFY(message.contains(first->toolTip()));
        SaveMessageShot(*screen, message);
        QTest::keyClicks(first, QStringLiteral("b")); // a change takes that mark away only
        QCOMPARE(markedNames(), marked.section(u',', 1));
        // Unmarked, the field's base colour is again that of the id edit, which was never marked.
        QCOMPARE(first->palette().color(QPalette::Base),
            screen->findChild<QLineEdit *>(QStringLiteral("id"))->palette().color(QPalette::Base));
        screen->btDesistir->click(); // nothing left to correct
        QCOMPARE(markedNames(), QString());
    }

    // A stored record: each kind of control shows its text at a contrast of at least 4.5:1 with
    // its background (from its own palette, in the state it is in), and refuses edits.
    void lockedRecordIsReadableAndRefusesEdits()
    {
        const TEveryKindWindow opened = OpenEveryKind7();
        TfrmCadastroPadrao *screen = opened.Screen;
        // Waits for the supplier's description so the lookup shows it when measured.
        QTRY_COMPARE(screen->findChild<TLXSearchEdit *>(QStringLiteral("fornecedor"))->DisplayValue(),
            QStringLiteral("ACME Ltda"));
        // The record as it stands before any keys; it must still equal this after every key below.
        const TJson before = screen->getRecord();
        // One control per descriptor: eight, counting the id and the list's editor.
        QCOMPARE(screen->FieldMap().size(), 8);
        for (QWidget *control : screen->FieldMap()) {
            const QString name = control->objectName();
            QVERIFY2(TControlKind::IsLocked(control), qPrintable(name));
            const double contrast = TextContrastOf(control);
            // 4.5:1 is the minimum asked of every kind; the failure message names the control and
            // its ratio.
            QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("%1: %2:1").arg(name).arg(contrast)));
            control->setFocus();
            QTest::keyClicks(control, QStringLiteral("9x "));
            // Keys that would edit, open or toggle one kind or another are sent to every control,
            // and a click follows.
            for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Down, Qt::Key_Space, Qt::Key_F8})
                QTest::keyClick(control, key);
            QTest::mouseClick(control, Qt::LeftButton);
        }
        QCOMPARE(screen->getRecord(), before);
        QVERIFY(FBoxes.isEmpty());
        // Edit boxes keep their text selectable, to copy it.
        auto *nome = screen->findChild<QLineEdit *>(QStringLiteral("nome"));
        nome->selectAll();
        QCOMPARE(nome->selectedText(), QStringLiteral("Bia Souza"));
        // Saves a picture of the locked record for the gallery.
        SaveToGallery(*screen, QStringLiteral("locked-record"));
    }

    // Locked controls of a kind share one palette across screens: a palette of each control's own
    // would leave new drawings in the style's caches with every screen opened, for good.
    void lockedControlsShareOnePaletteAcrossScreens()
    {
        const TEveryKindWindow first = OpenEveryKind7();
        const TEveryKindWindow second = OpenEveryKind7();
        for (QWidget *control : first.Screen->FieldMap()) {
            const QString name = control->objectName();
            QVERIFY2(TControlKind::IsLocked(control), qPrintable(name));
            const auto *twin = second.Screen->findChild<QWidget *>(name);
            QVERIFY2(twin && TControlKind::IsLocked(twin), qPrintable(name));
            // Equal cache keys mean the two controls use the same palette data, not two copies
            // with the same colours.
            QVERIFY2(control->palette().cacheKey() == twin->palette().cacheKey(), qPrintable(name));
        }
    }

    // Esc is "Desistir": with changes not saved it asks the unsaved-changes question first, and
    // "Não" keeps the edit as typed; with nothing changed it acts at once.
    void escAsksBeforeDroppingChanges_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("typed"); // empty: nothing typed
        QTest::addColumn<TMessageResult>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<TCadastroEstado>("estado");
        QTest::addColumn<QString>("nome");
        // Rows pair whether a record is stored, what is typed, the answer to the question, whether
        // it is asked, the state afterwards and the name shown.
        QTest::newRow("new, nothing typed") << false << "" << TMessageResult::Yes << false << ceBloqueado << "";
        QTest::newRow("new, typed, Não") << false << "Digitado" << TMessageResult::No << true << ceEdicao << "Digitado";
        QTest::newRow("new, typed, Sim") << false << "Digitado" << TMessageResult::Yes << true << ceBloqueado << "";
        QTest::newRow("stored, unchanged") << true << "" << TMessageResult::Yes << false << ceBloqueado << "Bia";
        // Typing the stored name over itself counts as no change: no question.
        QTest::newRow("stored, changed back") << true << "Bia" << TMessageResult::Yes << false << ceBloqueado << "Bia";
        QTest::newRow("stored, changed, Não") << true << "Digitado" << TMessageResult::No << true << ceEdicao << "Digitado";
        QTest::newRow("stored, changed, Sim") << true << "Digitado" << TMessageResult::Yes << true << ceBloqueado << "Bia";
    }

    void escAsksBeforeDroppingChanges()
    {
        QFETCH(bool, stored);
        QFETCH(QString, typed);
        QFETCH(TMessageResult, answer);
        QFETCH(bool, asked);
        QFETCH(TCadastroEstado, estado);
        QFETCH(QString, nome);
        const auto screen = stored ? OpenRecord7() : OpenScreen();
        screen->activateWindow();
        // Esc reaches the screen only in an active window.
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        (stored ? screen->btAlterar : screen->btNovo)->click();
        auto *edit = screen->findChild<QLineEdit *>(QStringLiteral("nome"));
        if (!typed.isEmpty()) {
            // Selecting first makes the typing replace the name instead of adding to it.
            edit->selectAll();
            QTest::keyClicks(edit, typed);
        }
        FBoxes.QuestionAnswer = answer;
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(FBoxes.size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(FBoxes[0].Text, TfrmCadastroPadrao::DiscardQuestion);
            QCOMPARE(FBoxes[0].Kind, TMessageKind::Question);
        }
        QCOMPARE(screen->Estado(), estado);
        QCOMPARE(edit->text(), nome);
        // Esc never drops record 7's id, and a new record never gets one.
        QCOMPARE(screen->IDValue(), stored ? QStringLiteral("7") : QString());
    }

    // A key typed into a lookup and not yet left is a change: closing the screen asks first.
    void keyTypedNotLeftCountsAsAChange()
    {
        const TEveryKindWindow opened = OpenEveryKind7();
        TfrmCadastroPadrao *screen = opened.Screen;
        // Called directly: OpenEveryKind7 gives a locked record 7.
        screen->btAlterarClick();
        auto *fornecedor = screen->findChild<TLXSearchEdit *>(QStringLiteral("fornecedor"));
        fornecedor->setFocus();
        fornecedor->selectAll();
        // The key is typed into the lookup, replacing 3, and the lookup is not left.
        QTest::keyClicks(fornecedor, QStringLiteral("25"));
        FBoxes.QuestionAnswer = TMessageResult::No;
        // With "No" as the answer, ConfirmDiscard returns false and the typed key stays.
        QVERIFY(!screen->ConfirmDiscard());
        QCOMPARE(FBoxes.size(), 1);
        QCOMPARE(FBoxes[0].Text, TfrmCadastroPadrao::DiscardQuestion);
        QCOMPARE(fornecedor->KeyValue(), QStringLiteral("25"));
    }

    // Ctrl+S with the focus still in the field just typed in saves what the field shows, whatever
    // its kind: a lookup used to keep its old key until it was left. Its key's name may still be
    // on its way: the key typed is saved, not nothing.
    void saveTakesWhatTheFocusedFieldShows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("typed"); // a date is typed in the edit's own format
        QTest::addColumn<QString>("member"); // as the body carries it
        // Supplier 25's description is delayed 2 s, so the save goes while it is still on its way.
        QTest::newRow("lookup") << "fornecedor" << QVariant(QStringLiteral("25")) << "\"fornecedor\":\"25\"";
        // An emptied lookup sends an empty key.
        QTest::newRow("lookup emptied") << "fornecedor" << QVariant(QString()) << "\"fornecedor\":\"\"";
        QTest::newRow("text") << "nome" << QVariant(QStringLiteral("Ana")) << "\"nome\":\"Ana\"";
        QTest::newRow("number") << "salario" << QVariant(QStringLiteral("2600")) << "\"salario\":\"2600\"";
        // A QDate is typed in the edit's own display format, read back from the edit below.
        QTest::newRow("date") << "nascimento" << QVariant(QDate(1985, 3, 15)) << "\"nascimento\":\"1985-03-15\"";
        QTest::newRow("date, short year") << "nascimento" << QVariant(QStringLiteral("15/03/85"))
                                          << "\"nascimento\":\"1985-03-15\"";
    }

    void saveTakesWhatTheFocusedFieldShows()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, typed);
        QFETCH(QString, member);
        // A user's short date format, typed as such (the C locale's has month names).
        const auto restore = qScopeGuard([before = QLocale()] { QLocale::setDefault(before); });
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        const TEveryKindWindow opened = OpenEveryKind7();
        TfrmCadastroPadrao *screen = opened.Screen;
        FServer->Script("PUT", "/pessoas/7", ScriptedAnswer(200, R"({"id": 7})"));
        FServer->Script("GET", "/fornecedores/25", ScriptedAnswer(200, R"({"id": 25, "razao": "Lenta"})", 2000));
        screen->btAlterarClick();
        QCOMPARE(screen->Estado(), ceEdicao);
        QWidget *control = screen->findChild<QWidget *>(name);
        control->setFocus();
        // Focus may land on a child of the control, as inside a date edit.
        QVERIFY(QApplication::focusWidget() == control || control->isAncestorOf(QApplication::focusWidget()));
        QString text = typed.toString();
        if (auto *date = qobject_cast<TLXDateEdit *>(control)) {
            // Delete clears the date before typing.
            QTest::keyClick(date, Qt::Key_Delete);
            if (typed.typeId() == QMetaType::QDate)
                text = typed.toDate().toString(date->displayFormat());
        } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
            edit->selectAll();
            // With nothing to type, Backspace over the selection empties the edit.
            if (text.isEmpty())
                QTest::keyClick(edit, Qt::Key_Backspace);
        }
        // Typed into the focused widget, which may be the control's child.
        QTest::keyClicks(QApplication::focusWidget(), text);
        FServer->ClearRequests();
        QSignalSpy answers(screen, &TfrmCadastroPadrao::answerHandled);
        // Ctrl+S from the field itself, without leaving it first.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        // Waits for the PUT's answer only; the reload of record 7 may still be on its way.
        QVERIFY(AwaitAnswer(*screen, answers));
        const QString body = screen->edtRequest->toPlainText();
        QVERIFY2(body.contains(member), qPrintable(body));
        QCOMPARE(screen->lblStatus->text(), QStringLiteral("Registro gravado."));
        QVERIFY(FBoxes.isEmpty());
    }

    void shortcutsFollowTheButtons()
    {
        const auto screen = OpenRecord7();
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        FServer->ClearRequests();
        // Ctrl+E starts the edit, the Alterar key.
        QTest::keyClick(screen.get(), Qt::Key_S, Qt::ControlModifier); // "Gravar" is off when locked
        QTest::keyClick(screen.get(), Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(screen->Estado(), ceEdicao);
        QTest::keyClick(screen.get(), Qt::Key_N, Qt::ControlModifier); // "Novo" is off while editing
        QCOMPARE(screen->IDValue(), QStringLiteral("7"));
        auto *nome = screen->findChild<QLineEdit *>(QStringLiteral("nome"));
        nome->setFocus();
        // Esc from a field inside the screen acts as Desistir; nothing was typed, so nothing is
        // asked.
        QTest::keyClick(nome, Qt::Key_Escape); // from a field of the screen
        QCOMPARE(screen->Estado(), ceBloqueado);
        // Once locked, Ctrl+N works and starts a new record with no id.
        QTest::keyClick(screen.get(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(screen->IDValue(), QString());
        QTest::qWait(50);
        // Nothing was written: the one request is the reload "Desistir" asks for.
        QCOMPARE(FServer->RequestCount(), 1u);
        QCOMPARE(FServer->Requests().at(0).Method, "GET"s);
    }
};

// Makes the application and runs every private slot as a test; the .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestCadastroPadrao)
#include "tst_TfrmCadastroPadrao.moc"
