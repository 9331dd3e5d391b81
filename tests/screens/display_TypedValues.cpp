// On a real X display: an action started from the keyboard without leaving the field just typed in
// (Ctrl+S on a record screen, Enter in a search filter, Enter in a detail pop-up) acts on what the
// field shows, a lookup's key included; an option without a key cannot be chosen from its open list.
#include "fields/TResourceComboBox.h"
#include "gui/TMessageBox.h"
#include "screens/TfrmCadastroPadrao.h"
#include "screens/TfrmPesquisaPadrao.h"
#include "screens/TfrmTabForm.h"
#include "tests/support/SaveToGallery.h"
#include "tests/support/TMessageBoxRecorder.h"
#include "tests/support/TTestServer.h"
#include "widgets/TLXPanelForm.h"
#include "widgets/TLXSearchEdit.h"
#include "tests/support/ReadDescriptors.h"

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// A name and a supplier chosen through a lookup edit.
const char *const kCampos = R"([
  {"nome": "nome", "label": "Nome", "tipo": "string"},
  {"nome": "fornecedor", "label": "Fornecedor", "tipo": "long", "resource": "fornecedores", "type": "REMOTE",
   "id": "id", "displayField": "razao", "count": 900}
])";
const char *const kFiltros = R"([{"tipo": "String", "label": "Nome", "nome": "nome"},
  {"tipo": "Long", "label": "Estado", "nome": "estado", "resource": "estados", "id": "id", "displayField": "nome"}])";
const char *const kColunas = R"([{"tipo": "Long", "nome": "id", "label": "Código"}])";

// A key as the user types it: to the focus widget of the active window.
void Type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused);
    QTest::keyClick(focused, key, modifiers);
}

void TypeText(const QString &text)
{
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused);
    QTest::keyClicks(focused, text);
}

bool ShowActive(QWidget &window)
{
    window.show();
    window.activateWindow(); // no window manager: the test activates the window itself
    return QTest::qWaitForWindowActive(&window);
}

} // namespace

class display_TypedValues final : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestServer> FServer;
    TMessageBoxRecorder FBoxes;

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        FServer = std::make_unique<TTestServer>();
        FServer->InstallAsSystemConfig();
        FServer->Script("GET", "/pessoas/campos", ScriptedAnswer(200, kCampos));
        FServer->Script("GET", "/clientes/filtros", ScriptedAnswer(200, kFiltros));
        FServer->Script("GET", "/clientes/campos/pesquisa", ScriptedAnswer(200, kColunas));
        FServer->ScriptDefault(ScriptedAnswer(200, R"({"content": [], "totalPages": 0, "number": 0})"));
    }

    void init()
    {
        FBoxes.clear();
        FServer->ClearRequests();
    }

    // Novo, a name, Tab to the supplier, its key, Ctrl+S: the key typed is saved.
    void ctrlSInALookupSavesItsKey()
    {
        FServer->Script("POST", "/pessoas", ScriptedAnswer(201, R"({"id": 9})"));
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *screen = new TfrmCadastroPadrao(&window);
        layout->addWidget(screen);
        window.resize(700, 400);
        QVERIFY(ShowActive(window));
        QSignalSpy built(screen, &TfrmCadastroPadrao::fieldsLoaded);
        screen->SetPath(QStringLiteral("pessoas"));
        QVERIFY(built.wait(5000));
        Type(Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(screen->Estado(), ceEdicao);
        TypeText(QStringLiteral("Ana"));
        Type(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("fornecedor"));
        TypeText(QStringLiteral("203"));
        QSignalSpy answers(screen, &TfrmCadastroPadrao::answerHandled);
        Type(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(answers.wait(5000));
        const QString body = screen->edtRequest->toPlainText();
        QVERIFY2(body.contains(QStringLiteral("\"fornecedor\":\"203\"")), qPrintable(body));
        QVERIFY2(body.contains(QStringLiteral("\"nome\":\"Ana\"")), qPrintable(body));
        QVERIFY(FBoxes.isEmpty());
    }

    // The search window opens in its first filter; Tab to the state, its key, Enter: the search
    // carries it.
    void enterInALookupFilterSearchesWithIt()
    {
        TfrmPesquisaPadrao window;
        window.SetPath(QStringLiteral("clientes"));
        QVERIFY(ShowActive(window));
        QTRY_VERIFY(window.findChild<TLXSearchEdit *>(QStringLiteral("estado")));
        QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("nome"));
        Type(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("estado"));
        TypeText(QStringLiteral("25"));
        Type(Qt::Key_Return);
        const auto searched = [this] {
            for (const TRecordedRequest &request : FServer->Requests())
                if (request.Target.rfind("/clientes?", 0) == 0)
                    return request.Target;
            return std::string();
        };
        QTRY_COMPARE(searched(), std::string("/clientes?size=10&page=0&estado=25"));
        QVERIFY(FBoxes.isEmpty());
    }

    // The detail pop-up opens in its first field, a lookup; its key and Enter ("Gravar"): the row
    // holds the key typed.
    void enterInAPopupLookupSavesItsKey()
    {
        QWidget parent;
        parent.resize(600, 300);
        auto *editor = new TfrmTabForm(&parent);
        editor->SetFields(ReadDescriptors(TJson::parse(R"([{"nome": "marca", "label": "Marca", "tipo": "long",
            "resource": "marcas", "type": "REMOTE", "id": "id", "displayField": "nome", "count": 500}])")));
        editor->SetValues(TJson::array());
        QVERIFY(ShowActive(parent));
        bool typed = false;
        QTimer::singleShot(0, &parent, [&] {
            QDialog *form = editor->panelEdit->Form();
            // Whatever fails here, the pop-up is closed: the test never waits on it.
            const auto close = qScopeGuard([form] {
                if (form->isVisible())
                    form->reject();
            });
            QTRY_VERIFY(QApplication::activeWindow() == form);
            QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("marca"));
            TypeText(QStringLiteral("31"));
            Type(Qt::Key_Return);
            typed = true;
        });
        editor->btNovoClick();
        QVERIFY(typed);
        QCOMPARE(editor->Values().size(), 1u);
        QCOMPARE(JsonValueText(editor->Values().at(0).at("marca")), QStringLiteral("31"));
    }

    // In the open list the keys pass over an option without a key; Enter chooses the one with a key.
    void openListPassesOverOptionsWithoutAKey_data()
    {
        QTest::addColumn<QList<int>>("keys"); // in the open list, before Enter
        QTest::newRow("down") << QList<int>{Qt::Key_Down};
        QTest::newRow("down twice") << QList<int>{Qt::Key_Down, Qt::Key_Down};
        QTest::newRow("down, up") << QList<int>{Qt::Key_Down, Qt::Key_Up};
    }

    void openListPassesOverOptionsWithoutAKey()
    {
        QFETCH(QList<int>, keys);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *combo = new TResourceComboBox(&window);
        layout->addWidget(combo);
        combo->SetKeyField(QStringLiteral("codigo"));
        combo->SetDisplayField(QStringLiteral("descricao"));
        combo->SetResourceType(rtLocal);
        combo->Load(TJson::parse(R"([{"codigo": "", "descricao": "Depósito novo"}, {"codigo": 1, "descricao": "Matriz"},
            {"codigo": "", "descricao": "Obra"}])"));
        QVERIFY(ShowActive(window));
        combo->setFocus();
        Type(Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(combo->view()->isVisible());
        if (QTest::currentDataTag() == QByteArray("down"))
            SaveToGallery(*combo->view()->window(), QStringLiteral("option-without-key"));
        for (const int key : keys)
            QTest::keyClick(combo->view(), Qt::Key(key));
        QTest::keyClick(combo->view(), Qt::Key_Return);
        const bool closed = QTest::qWaitFor([combo] { return !combo->view()->isVisible(); }, 2000);
        if (!closed)
            combo->hidePopup();
        QVERIFY2(closed, "Enter chose nothing");
        QCOMPARE(combo->SelectedKey(), QStringLiteral("1"));
        QCOMPARE(combo->currentText(), QStringLiteral("Matriz"));
    }
};

QTEST_MAIN(display_TypedValues)
#include "display_TypedValues.moc"
