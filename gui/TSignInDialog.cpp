/*
 * Asks the user for credentials when a server challenges a request. Ask builds the dialog over the
 * active window, runs it modally and returns credentials only when OK was pressed. The challenge's
 * scheme fixes the fields: a single hidden token field for Bearer, a user name and a hidden
 * password otherwise, and Credentials reads back the same fields by that scheme. Every text change
 * in any field re-evaluates whether OK is enabled.
 */
#include "gui/TSignInDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSignInDialog::TSignInDialog(const TChallenge &challenge, QWidget *parent)
    : QDialog(parent), FScheme(challenge.Scheme)
{
    setWindowTitle(QStringLiteral("Identificação"));
    auto *layout = new QVBoxLayout(this);
    auto *question = new QLabel(Question(challenge), this);
    question->setObjectName(QStringLiteral("lblPergunta"));
    question->setTextFormat(Qt::PlainText); // the realm is the server's text
    question->setWordWrap(true);
    layout->addWidget(question);
    FForm = new QFormLayout;
    layout->addLayout(FForm);
    // Only FToken or only FUser gets created: UpdateOk chooses by which pointer is set and
    // Credentials by FScheme, so these two tests must stay in agreement.
    if (FScheme == TCredentials::TScheme::Bearer) {
        FToken = AddField(QStringLiteral("Token"), QStringLiteral("token"), true);
    } else {
        FUser = AddField(QStringLiteral("Usuário"), QStringLiteral("usuario"), false);
        FPassword = AddField(QStringLiteral("Senha"), QStringLiteral("senha"), true);
    }
    FButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    FButtons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    FButtons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(FButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(FButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(FButtons);
    // Run once here so that OK starts disabled while the required field is still empty.
    UpdateOk();
}

QLineEdit *TSignInDialog::AddField(const QString &caption, const QString &name, bool secret)
{
    auto *field = new QLineEdit(this);
    field->setObjectName(name);
    if (secret)
        field->setEchoMode(QLineEdit::Password);
    connect(field, &QLineEdit::textChanged, this, &TSignInDialog::UpdateOk);
    FForm->addRow(caption, field);
    return field;
}

// Nothing to sign in with is no answer: OK waits for the user (Basic) or the token.
void TSignInDialog::UpdateOk()
{
    const QLineEdit *required = FToken ? FToken : FUser;
    // Under Basic the password may stay empty; only the user name decides whether OK is enabled.
    FButtons->button(QDialogButtonBox::Ok)->setEnabled(!required->text().isEmpty());
}

TCredentials TSignInDialog::Credentials() const
{
    if (FScheme == TCredentials::TScheme::Bearer)
        return TCredentials::Bearer(FToken->text());
    return TCredentials::Basic(FUser->text(), FPassword->text());
}

QString TSignInDialog::Question(const TChallenge &challenge)
{
    const QString asks = QStringLiteral("O servidor %1 pede identificação para atender ao pedido.").arg(challenge.Server);
    if (challenge.Realm.isEmpty())
        return asks;
    // The realm goes on a line of its own; with no realm the label holds only the request
    // sentence.
    return asks + QLatin1Char('\n') + QStringLiteral("Domínio: %1").arg(challenge.Realm);
}

std::optional<TCredentials> TSignInDialog::Ask(const TChallenge &challenge)
{
    TSignInDialog dialog(challenge, QApplication::activeWindow());
    // Cancel, Esc or closing the window all reject the dialog and give nullopt.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Credentials();
}
