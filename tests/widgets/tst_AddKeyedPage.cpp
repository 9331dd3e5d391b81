#include "widgets/AddKeyedPage.h"

#include <QTabWidget>
#include <QTest>

class tst_AddKeyedPage final : public QObject
{
    Q_OBJECT

private slots:
    // The first letter no other page took is underlined; letters outside A-Z and digits are passed
    // over (Alt cannot type them on every keyboard); the caption's own "&" still shows.
    void captionGetsAFreeLetter_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QString>("keyed");
        QTest::newRow("first letter") << "Dados" << "" << "&Dados";
        QTest::newRow("first letter taken") << "Dependentes" << "DC" << "D&ependentes";
        QTest::newRow("taken in the other case") << "itens" << "I" << "i&tens";
        QTest::newRow("accented letter passed over") << "Água" << "" << "Á&gua";
        QTest::newRow("digit") << "2ª via" << "" << "&2ª via";
        QTest::newRow("an ampersand of its own") << "P&D" << "" << "&P&&D";
        QTest::newRow("ampersand then a free letter") << "&Pedidos" << "P" << "&&P&edidos";
        QTest::newRow("every letter taken") << "Data" << "DAT" << "Data";
        QTest::newRow("empty") << "" << "" << "";
    }

    void captionGetsAFreeLetter()
    {
        QFETCH(QString, caption);
        QFETCH(QString, taken);
        QFETCH(QString, keyed);
        QCOMPARE(KeyedCaption(caption, taken), keyed);
    }

    // Pages added one after the other take different letters, and Alt with a page's letter brings
    // it to front.
    void altWithALetterChoosesItsPage()
    {
        QTabWidget tabs;
        for (const char *caption : {"Dados", "Dependentes", "Contatos", "P&D"})
            AddKeyedPage(&tabs, new QWidget, QString::fromUtf8(caption));
        QStringList texts;
        for (int i = 0; i < tabs.count(); ++i)
            texts << tabs.tabText(i);
        QCOMPARE(texts, (QStringList{"&Dados", "D&ependentes", "&Contatos", "&P&&D"}));
        tabs.show();
        tabs.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&tabs));
        for (const auto &[key, page] : {std::pair(Qt::Key_C, 2), std::pair(Qt::Key_E, 1), std::pair(Qt::Key_P, 3),
                 std::pair(Qt::Key_D, 0)}) {
            QTest::keyClick(&tabs, key, Qt::AltModifier);
            QCOMPARE(tabs.currentIndex(), page);
        }
    }
};

QTEST_MAIN(tst_AddKeyedPage)
#include "tst_AddKeyedPage.moc"
