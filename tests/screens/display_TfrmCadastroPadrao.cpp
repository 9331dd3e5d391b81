// The record screen on a real X display (no window manager): the tool-bar keys from each of its
// fields, Esc's question answered by the real box, the pages reached with Alt and their letter, and
// a detail list's keys.
#include "gui/TMessageBox.h"
#include "screens/TfrmCadastroPadrao.h"
#include "screens/TfrmTabForm.h"
#include "tests/support/SaveToGallery.h"
#include "tests/support/TMessageBoxRecorder.h"
#include "tests/support/TTestServer.h"
#include "tests/support/WhenModal.h"
#include "widgets/TLXPanelForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

const char *const kCampos = R"([
  {"nome": "id", "label": "Código", "tipo": "long", "idField": true},
  {"nome": "nome", "label": "Nome", "tipo": "string"},
  {"nome": "salario", "label": "Salário", "tipo": "double"},
  {"nome": "nascimento", "label": "Nascimento", "tipo": "localdate"},
  {"nome": "sexo", "label": "Sexo", "tipo": "enum",
   "values": [{"id": "F", "descricao": "Feminino"}, {"id": "M", "descricao": "Masculino"}]},
  {"nome": "fornecedor", "label": "Fornecedor", "tipo": "long", "resource": "fornecedores", "type": "REMOTE",
   "id": "id", "displayField": "razao", "count": 900},
  {"nome": "ativo", "label": "Ativo", "tipo": "boolean"},
  {"nome": "contatos", "label": "Contatos", "tipo": "list",
   "fields": [{"nome": "email", "label": "E-mail", "tipo": "string"}]},
  {"nome": "itens", "label": "Itens", "tipo": "list",
   "fields": [{"nome": "descricao", "label": "Descrição", "tipo": "string"}]}
])";

const char *const kRecord7 = R"({"id": 7, "nome": "Bia Souza", "salario": 2500.5, "nascimento": "1990-04-12",
  "sexo": "F", "fornecedor": 3, "ativo": true, "contatos": [{"email": "bia@exemplo.com"}],
  "itens": [{"descricao": "Caneta"}, {"descricao": "Lápis"}]})";

bool FocusInside(const QWidget *widget)
{
    const QWidget *focused = QApplication::focusWidget();
    return focused && (focused == widget || widget->isAncestorOf(focused));
}

// A key as the user types it: to the focus widget of the active window.
void Type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *focused = QApplication::focusWidget();
    QVERIFY2(focused, "nothing has the focus");
    QTest::keyClick(focused, key, modifiers);
}

} // namespace

class display_TfrmCadastroPadrao final : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestServer> FServer;
    std::unique_ptr<TMessageBoxRecorder> FBoxes;
    // A window whose first control stands for the main window's menu filter, holding the screen.
    std::unique_ptr<QWidget> FWindow;
    TfrmCadastroPadrao *FScreen = nullptr;

    // The screen showing record 7, locked, in the active window.
    bool OpenRecord7()
    {
        FWindow = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(FWindow.get());
        layout->addWidget(new QLineEdit(FWindow.get()));
        FScreen = new TfrmCadastroPadrao(FWindow.get());
        layout->addWidget(FScreen, 1);
        FWindow->resize(800, 560);
        FWindow->show();
        FWindow->activateWindow(); // no window manager: the test activates the window itself
        if (!QTest::qWaitForWindowActive(FWindow.get()))
            return false;
        QSignalSpy built(FScreen, &TfrmCadastroPadrao::fieldsLoaded);
        FScreen->SetPath(QStringLiteral("pessoas"));
        if (!built.wait(5000))
            return false;
        QSignalSpy answers(FScreen, &TfrmCadastroPadrao::answerHandled);
        FScreen->Load(7);
        return answers.wait(5000) && FScreen->Estado() == ceBloqueado;
    }

    TfrmTabForm *Editor(const char *name) const
    {
        return FScreen->findChild<TfrmTabForm *>(QString::fromLatin1(name));
    }

    // The control the user puts the cursor in for a field: a detail list's grid, else the field.
    QWidget *Target(const QString &name) const
    {
        if (auto *editor = FScreen->findChild<TfrmTabForm *>(name)) {
            FScreen->Tabs->setCurrentWidget(editor->parentWidget());
            return editor->gridRegistros;
        }
        FScreen->Tabs->setCurrentIndex(0);
        return FScreen->findChild<QWidget *>(name);
    }

    static bool PutFocusIn(QWidget *control)
    {
        control->setFocus(Qt::MouseFocusReason);
        return QTest::qWaitFor([control] { return FocusInside(control); }, 2000);
    }

    // The box is the active window, as a window manager makes it, and its focused button takes the key.
    static void TypeInBox(QDialog &box, Qt::Key key)
    {
        box.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, key);
    }

    // Back in the screen's window once a box closed, where the window manager would put the user.
    bool BackInWindow(QWidget *control) const
    {
        FWindow->activateWindow();
        return QTest::qWaitForWindowActive(FWindow.get()) && PutFocusIn(control);
    }

    QString NomeText() const { return FScreen->findChild<QLineEdit *>(QStringLiteral("nome"))->text(); }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        FServer = std::make_unique<TTestServer>();
        FServer->Script("GET", "/pessoas/campos", ScriptedAnswer(200, kCampos));
        FServer->Script("GET", "/pessoas/7", ScriptedAnswer(200, kRecord7));
        FServer->Script("GET", "/fornecedores/3", ScriptedAnswer(200, R"({"id": 3, "razao": "ACME Ltda"})"));
        FServer->ScriptDefault(ScriptedAnswer(200, "[]"));
    }

    void init()
    {
        FServer->InstallAsSystemConfig();
        FBoxes = std::make_unique<TMessageBoxRecorder>();
        FBoxes->QuestionAnswer = TMessageResult::No;
        QVERIFY(OpenRecord7());
    }

    void cleanup()
    {
        FWindow.reset();
        FScreen = nullptr;
        FBoxes.reset();
    }

    // With the cursor in any field of a stored record (a read-only one too, where the edit's own
    // Ctrl+E would move to the end of the line) Ctrl+Delete asks to delete and Ctrl+E edits; in any
    // field of the record being edited, Esc gives up. Fields a locked record disables cannot hold
    // the cursor there.
    void toolBarKeysActFromEveryField_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("focusWhenLocked");
        QTest::newRow("id") << "id" << true;
        QTest::newRow("nome") << "nome" << true;
        QTest::newRow("salario") << "salario" << true;
        QTest::newRow("nascimento") << "nascimento" << false;
        QTest::newRow("sexo") << "sexo" << false;
        QTest::newRow("fornecedor") << "fornecedor" << false;
        QTest::newRow("ativo") << "ativo" << false;
        QTest::newRow("itens") << "itens" << false;
    }

    void toolBarKeysActFromEveryField()
    {
        QFETCH(QString, name);
        QFETCH(bool, focusWhenLocked);
        QWidget *target = Target(name);
        QVERIFY(target);
        QCOMPARE(PutFocusIn(target), focusWhenLocked);
        if (focusWhenLocked) {
            Type(Qt::Key_Delete, Qt::ControlModifier);
            QCOMPARE(FBoxes->size(), 1);
            QCOMPARE(FBoxes->at(0).Text, QStringLiteral("Deseja excluir o registro?"));
            Type(Qt::Key_E, Qt::ControlModifier);
        } else {
            FScreen->btAlterar->click();
        }
        QCOMPARE(FScreen->Estado(), ceEdicao);

        target = Target(name);
        QVERIFY(PutFocusIn(target));
        Type(Qt::Key_Escape);
        QCOMPARE(FScreen->Estado(), ceBloqueado);
        QCOMPARE(FBoxes->size(), focusWhenLocked ? 1 : 0); // nothing changed: nothing asked
        for (const TRecordedRequest &request : FServer->Requests())
            QVERIFY(request.Method != "DELETE"); // "Não" kept the record
    }

    // Esc with a change asks first, on the real box: Enter and Esc answer "Não" and the edit stays
    // as typed; "Sim" gives it up.
    void escAsksAndNaoKeepsTheEdit()
    {
        FBoxes.reset(); // the real boxes
        FScreen->btAlterar->click();
        auto *nome = FScreen->findChild<QLineEdit *>(QStringLiteral("nome"));
        QVERIFY(PutFocusIn(nome));
        nome->selectAll();
        QTest::keyClicks(nome, QStringLiteral("Outra"));

        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            QString text;
            QString defaultButton;
            const auto asked = WhenModal(nullptr, [&](QDialog &dialog) {
                auto *box = qobject_cast<QMessageBox *>(&dialog);
                QVERIFY(box);
                text = box->text();
                defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
                if (key == Qt::Key_Return)
                    SaveToGallery(*box, QStringLiteral("discard-question-nao-default"));
                TypeInBox(dialog, key);
                QVERIFY(!dialog.isVisible());
            });
            Type(Qt::Key_Escape);
            QVERIFY(*asked);
            QVERIFY(BackInWindow(nome));
            QCOMPARE(text, TfrmCadastroPadrao::DiscardQuestion);
            QCOMPARE(defaultButton, QStringLiteral("Não"));
            QCOMPARE(FScreen->Estado(), ceEdicao);
            QCOMPARE(NomeText(), QStringLiteral("Outra"));
        }

        const auto asked = WhenModal(nullptr, [](QDialog &dialog) {
            for (QAbstractButton *button : qobject_cast<QMessageBox *>(&dialog)->buttons())
                if (button->text() == QStringLiteral("Sim"))
                    button->click();
        });
        Type(Qt::Key_Escape);
        QVERIFY(*asked);
        QCOMPARE(FScreen->Estado(), ceBloqueado);
        QCOMPARE(NomeText(), QStringLiteral("Bia Souza"));
    }

    // Alt with a page's underlined letter brings it to front from any field, locked or editing,
    // and the cursor goes into it.
    void pagesByAltAndTheirLetter()
    {
        QStringList captions;
        for (int i = 0; i < FScreen->Tabs->count(); ++i)
            captions << FScreen->Tabs->tabText(i);
        QCOMPARE(captions, (QStringList{"&Dados", "&Contatos", "&Itens"}));
        QVERIFY(PutFocusIn(FScreen->findChild<QWidget *>(QStringLiteral("nome"))));
        const QList<std::pair<Qt::Key, int>> steps = {{Qt::Key_C, 1}, {Qt::Key_I, 2}, {Qt::Key_D, 0}};
        for (const bool editing : {false, true}) {
            if (editing)
                Type(Qt::Key_E, Qt::ControlModifier);
            for (const auto &[key, page] : steps) {
                Type(key, Qt::AltModifier);
                QCOMPARE(FScreen->Tabs->currentIndex(), page);
                QVERIFY2(FocusInside(FScreen->Tabs->currentWidget()), qPrintable(FScreen->Tabs->tabText(page)));
            }
        }
        SaveToGallery(*FWindow, QStringLiteral("record-pages-underlined"));
        QVERIFY(FBoxes->isEmpty());
    }

    // On a detail list's grid: Insert adds a row, Enter edits the current one, Delete asks and
    // removes it; the record's own keys stay with the record (Esc in the pop-up closes only it).
    void detailListKeys()
    {
        FScreen->btAlterar->click();
        Type(Qt::Key_I, Qt::AltModifier);
        TfrmTabForm *itens = Editor("itens");
        QTRY_VERIFY(itens->gridRegistros->hasFocus());

        auto opened = WhenModal(itens->panelEdit->Form(), [](QDialog &popup) {
            popup.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&popup));
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Borracha"));
            Type(Qt::Key_Return); // "Gravar"
        });
        Type(Qt::Key_Insert);
        QVERIFY(*opened);
        QCOMPARE(itens->Values().size(), 3u);
        QCOMPARE(itens->Values()[2]["descricao"], TJson("Borracha"));
        QVERIFY(BackInWindow(itens->gridRegistros));

        itens->gridRegistros->selectRow(1);
        QString shown;
        bool closed = false;
        opened = WhenModal(itens->panelEdit->Form(), [&](QDialog &popup) {
            popup.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&popup));
            shown = qobject_cast<QLineEdit *>(QApplication::focusWidget())->text();
            Type(Qt::Key_Escape); // closes the pop-up only
            closed = !popup.isVisible();
        });
        Type(Qt::Key_Return);
        QVERIFY(*opened);
        QVERIFY(closed);
        QCOMPARE(shown, QStringLiteral("Lápis"));
        QCOMPARE(FScreen->Estado(), ceEdicao);
        QVERIFY(BackInWindow(itens->gridRegistros));

        Type(Qt::Key_Delete);
        QCOMPARE(FBoxes->size(), 1);
        QCOMPARE(FBoxes->at(0).Text, QStringLiteral("Deseja excluir o registro?"));
        QCOMPARE(itens->Values().size(), 3u);
        FBoxes->QuestionAnswer = TMessageResult::Yes;
        Type(Qt::Key_Delete);
        QCOMPARE(itens->Values().size(), 2u);
        QCOMPARE(itens->Values()[1]["descricao"], TJson("Borracha"));
    }
};

QTEST_MAIN(display_TfrmCadastroPadrao)
#include "display_TfrmCadastroPadrao.moc"
