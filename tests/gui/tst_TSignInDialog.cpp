/*
 * Checks that TSignInDialog, built from a TChallenge, asks the right question and offers the right
 * fields. Its question label shows the server and any realm as plain text. It has one form row per
 * credential the scheme needs, with that row's caption, object name and echo mode. Its buttons
 * read "OK" and "Cancelar", and OK turns on only once input arrives, with Credentials() returning
 * the typed text. Each test finds widgets with findChild, by object name or by type, so those
 * names are part of what is checked.
 */
#include "gui/TSignInDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The sign-in question: the fields each scheme needs under their Portuguese captions, secrets
// hidden, and OK only once there is something to sign in with.
class TestSignInDialog final : public QObject
{
    Q_OBJECT

private slots:
    // The question names the server that asks and the realm it named, the realm as plain text.
    void namesTheServerAndRealm_data()
    {
        QTest::addColumn<QString>("realm");
        QTest::addColumn<QString>("question");
        const QString asks = QStringLiteral("O servidor https://api.example:8443 pede identificação para atender ao pedido.");
        QTest::newRow("no realm") << QString() << asks;
        // The realm follows on its own line after "Domínio: ", with its tags kept as literal
        // characters rather than stripped.
        QTest::newRow("realm") << QStringLiteral("<b>Vendas</b>") << asks + QStringLiteral("\nDomínio: <b>Vendas</b>");
    }

    void namesTheServerAndRealm()
    {
        QFETCH(QString, realm);
        QFETCH(QString, question);
        const TSignInDialog dialog(
            TChallenge{TCredentials::TScheme::Basic, realm, QStringLiteral("https://api.example:8443")});
        const auto *label = dialog.findChild<QLabel *>(QStringLiteral("lblPergunta"));
        QVERIFY(label);
        QCOMPARE(label->text(), question);
        // With a plain-text label, a realm such as "<b>Vendas</b>" appears exactly as sent instead
        // of being rendered as bold.
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }

    void asksWhatTheSchemeNeeds_data()
    {
        QTest::addColumn<TCredentials::TScheme>("scheme");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("secret");
        QTest::newRow("Basic") << TCredentials::TScheme::Basic << QStringList{"Usuário", "Senha"}
                               << QStringList{"usuario", "senha"} << QStringList{"senha"};
        QTest::newRow("Bearer") << TCredentials::TScheme::Bearer << QStringList{"Token"} << QStringList{"token"}
                                << QStringList{"token"};
    }

    void asksWhatTheSchemeNeeds()
    {
        QFETCH(TCredentials::TScheme, scheme);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, names);
        QFETCH(QStringList, secret);
        TSignInDialog dialog(TChallenge{scheme, QString(), QStringLiteral("http://h:1")});
        const auto *form = dialog.findChild<QFormLayout *>();
        QVERIFY(form);
        // Matching the count rules out extra rows, so Bearer must show only the token row.
        QCOMPARE(form->rowCount(), names.size());
        for (int row = 0; row < names.size(); ++row) {
            const auto *label = qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::LabelRole)->widget());
            const auto *field = qobject_cast<QLineEdit *>(form->itemAt(row, QFormLayout::FieldRole)->widget());
            QVERIFY(label && field);
            QCOMPARE(label->text(), captions[row]);
            QCOMPARE(field->objectName(), names[row]);
            // A field is masked exactly when it is in the secret list: for Basic, "senha" is
            // masked and "usuario" is not.
            QCOMPARE(field->echoMode() == QLineEdit::Password, secret.contains(names[row]));
        }
        const auto *buttons = dialog.findChild<QDialogButtonBox *>();
        QCOMPARE(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));

        // OK waits for the first field; what was typed comes back unchanged.
        QVERIFY(!buttons->button(QDialogButtonBox::Ok)->isEnabled());
        for (const QString &name : names)
            dialog.findChild<QLineEdit *>(name)->setText(name + QStringLiteral(" ç:"));
        QVERIFY(buttons->button(QDialogButtonBox::Ok)->isEnabled());
        const TCredentials credentials = dialog.Credentials();
        QCOMPARE(credentials.Scheme, scheme);
        // Bearer carries only a token, so only Token is checked; Basic is checked on User and
        // Password.
        if (scheme == TCredentials::TScheme::Bearer) {
            QCOMPARE(credentials.Token, QStringLiteral("token ç:"));
        } else {
            QCOMPARE(credentials.User, QStringLiteral("usuario ç:"));
            QCOMPARE(credentials.Password, QStringLiteral("senha ç:"));
        }
    }
};

QTEST_MAIN(TestSignInDialog)
#include "tst_TSignInDialog.moc"
