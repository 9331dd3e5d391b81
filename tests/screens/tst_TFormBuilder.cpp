#include "fields/TFieldBinding.h"
#include "fields/TFieldEngine.h"
#include "screens/TFormBuilder.h"
#include "tests/support/ReadDescriptors.h"
#include "widgets/TLXColumnPanel.h"

#include <QLabel>
#include <QtTest>

#include <memory>

namespace {

// A record with a key, a name, a list and a group that has a key of its own.
const char *const kForm = R"([
  {"nome": "id", "label": "Código", "tipo": "long", "idField": true},
  {"nome": "nome", "label": "Nome", "tipo": "string"},
  {"nome": "itens", "label": "Itens", "tipo": "list", "fields": []},
  {"nome": "endereco", "label": "Endereço", "tipo": "object", "fields": [
    {"nome": "rua", "label": "Rua", "tipo": "string"},
    {"nome": "ruaId", "label": "Id", "tipo": "long", "idField": true}]},
  {"nome": "parcelas", "label": "Parcelas", "tipo": "list", "fields": []}
])";

QStringList MembersOf(const TFieldMap &controls)
{
    QStringList members;
    for (const QWidget *control : controls)
        members << TFieldBinding::MemberOf(control);
    return members;
}

QString CaptionOf(const TLXColumnPanel *row)
{
    const auto *label = row->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    return label ? label->text() : QString();
}

// The captions of the rows placed in the panel, in order, then those of the rows kept out of sight.
QStringList RowCaptions(const TLXColumnPanel &panel)
{
    QStringList placed;
    QStringList keptOut;
    for (const TLXColumnPanel *row : panel.findChildren<TLXColumnPanel *>()) {
        if (row->parentWidget() == &panel)
            placed << CaptionOf(row);
        else
            keptOut << CaptionOf(row) + QStringLiteral(" (kept out)");
    }
    return placed + keptOut;
}

} // namespace

// The form builder both the record screen and the detail-list pop-up use: rows in descriptor
// order, groups with their headings, list pages made by the caller, each screen's rule for the rows
// of "id fields".
class tst_TFormBuilder final : public QObject
{
    Q_OBJECT

    std::unique_ptr<TLXColumnPanel> FPanel;

private slots:
    void init() { FPanel = std::make_unique<TLXColumnPanel>(); }
    void cleanup() { FPanel.reset(); }

    void buildsInDescriptorOrder_data()
    {
        QTest::addColumn<int>("idFieldRows");
        QTest::addColumn<bool>("listPages");
        QTest::addColumn<QStringList>("fieldMap");
        QTest::addColumn<QStringList>("rows");

        // The record screen shows a record's key in its place; a group's key stays out of sight.
        QTest::newRow("record screen") << int(TFormBuilder::TIdFieldRows::InPlace) << true
                                       << QStringList{"id", "nome", "itens", "parcelas"}
                                       << QStringList{"Código:", "Nome:", "Endereço", "Rua:", "Id: (kept out)"};
        // The pop-up keeps every key out of sight; a list inside it is a row without a control.
        QTest::newRow("pop-up") << int(TFormBuilder::TIdFieldRows::KeptOut) << false
                                << QStringList{"id", "nome"}
                                << QStringList{"Nome:", "Itens:", "Endereço", "Rua:", "Parcelas:", "Código: (kept out)",
                                       "Id: (kept out)"};
    }

    void buildsInDescriptorOrder()
    {
        QFETCH(int, idFieldRows);
        QFETCH(bool, listPages);
        QFETCH(QStringList, fieldMap);
        QFETCH(QStringList, rows);

        TFieldMap controls;
        TGroupMap groups;
        QStringList pages;
        TFormBuilder::TListPage listPage;
        if (listPages)
            listPage = [&](const TFieldDescriptorPtr &list) {
                pages << list->Name;
                // The caller puts its editor into the field map in the list's place.
                auto *editor = new QWidget(FPanel.get());
                TFieldBinding::Bind(editor, list, list->Name);
                controls << editor;
            };
        const TFormBuilder builder(FPanel.get(), TFormBuilder::TIdFieldRows(idFieldRows), listPage);

        QVERIFY(builder.Build(ReadDescriptors(TJson::parse(kForm)), controls, groups));
        QCOMPARE(MembersOf(controls), fieldMap);
        QCOMPARE(pages, listPages ? QStringList({"itens", "parcelas"}) : QStringList());
        QCOMPARE(groups.keys(), QStringList{"endereco"});
        QCOMPARE(MembersOf(groups.value(QStringLiteral("endereco"))), (QStringList{"rua", "ruaId"}));
        QCOMPARE(RowCaptions(*FPanel), rows);
        const auto *heading = FPanel->findChild<QLabel *>(QStringLiteral("lblGrupo_endereco"));
        QVERIFY(heading && heading->font().bold() && heading->font().underline());
    }

    // A second group of one name stops the form there: the rows before it stay, nothing after it
    // is built, and the first group keeps its controls.
    void repeatedGroupStopsTheForm()
    {
        TFieldMap controls;
        TGroupMap groups;
        const TFormBuilder builder(FPanel.get(), TFormBuilder::TIdFieldRows::InPlace);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("the group .*endereco.* is there already"));
        QVERIFY(!builder.Build(ReadDescriptors(TJson::parse(R"([
            {"nome": "endereco", "label": "Endereço", "tipo": "object", "fields": [{"nome": "rua", "label": "Rua", "tipo": "string"}]},
            {"nome": "nome", "label": "Nome", "tipo": "string"},
            {"nome": "endereco", "label": "Outro", "tipo": "object", "fields": [{"nome": "cep", "label": "CEP", "tipo": "string"}]},
            {"nome": "depois", "label": "Depois", "tipo": "string"}])")),
            controls, groups));
        QCOMPARE(MembersOf(controls), QStringList{"nome"});
        QCOMPARE(MembersOf(groups.value(QStringLiteral("endereco"))), QStringList{"rua"});
        QCOMPARE(RowCaptions(*FPanel), (QStringList{"Endereço", "Rua:", "Nome:"}));
    }
};

QTEST_MAIN(tst_TFormBuilder)
#include "tst_TFormBuilder.moc"
