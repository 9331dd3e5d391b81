/*
 * Builds the dialog shown while the menu cannot be fetched: a scheme box, a host field and a port
 * box. SetAddress fills them from a full server address, and Server and Port read them back.
 * SetKeptIn fills and shows the note that says which file keeps the address. The retry button is
 * enabled only while the host field holds something other than blanks.
 */
#include "app/TfrmServidor.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString kSchemeEnd = QStringLiteral("://");

} // namespace

TfrmServidor::TfrmServidor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmServidor"));
    setWindowTitle(QStringLiteral("Servidor"));

    cbProtocolo = new QComboBox(this);
    cbProtocolo->setObjectName(QStringLiteral("cbProtocolo"));
    // Only these two schemes are offered. SetAddress adds any other scheme it is given.
    cbProtocolo->addItems({QStringLiteral("http"), QStringLiteral("https")});
    edtServidor = new QLineEdit(this);
    edtServidor->setObjectName(QStringLiteral("edtServidor"));
    edtServidor->setMinimumWidth(220);
    edtPorta = new QSpinBox(this);
    edtPorta->setObjectName(QStringLiteral("edtPorta"));
    // QSpinBox clamps setValue to this range, so a port of 0 from the file shows as 1.
    edtPorta->setRange(1, 65535);

    auto *buttons = new QDialogButtonBox(this);
    btTentarNovamente = buttons->addButton(QStringLiteral("Tentar novamente"), QDialogButtonBox::AcceptRole);
    btTentarNovamente->setObjectName(QStringLiteral("btTentarNovamente"));
    btTentarNovamente->setDefault(true);
    btSair = buttons->addButton(QStringLiteral("Sair"), QDialogButtonBox::RejectRole);
    btSair->setObjectName(QStringLiteral("btSair"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A retry needs a host to go to.
    connect(edtServidor, &QLineEdit::textChanged, this,
        [this](const QString &host) { btTentarNovamente->setEnabled(!host.trimmed().isEmpty()); });
    // Starts disabled. SetAddress's setText emits textChanged for a non-blank host, and that
    // enables the button again.
    btTentarNovamente->setEnabled(false);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Protocolo:"), cbProtocolo);
    fields->addRow(QStringLiteral("Servidor:"), edtServidor);
    fields->addRow(QStringLiteral("Porta:"), edtPorta);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Não foi possível obter o menu do servidor. Confira o endereço."), this));
    layout->addLayout(fields);
    lblGuardado = new QLabel(this);
    lblGuardado->setObjectName(QStringLiteral("lblGuardado"));
    lblGuardado->setWordWrap(true);
    lblGuardado->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblGuardado->hide();
    layout->addWidget(lblGuardado);
    layout->addWidget(buttons);
    edtServidor->setFocus();
}

void TfrmServidor::SetAddress(const QString &server, int port)
{
    const qsizetype schemeEnd = server.indexOf(kSchemeEnd);
    const QString scheme = schemeEnd < 0 ? QStringLiteral("http") : server.left(schemeEnd);
    if (cbProtocolo->findText(scheme) < 0)
        cbProtocolo->addItem(scheme); // kept as the file had it: the request reports what is wrong
    cbProtocolo->setCurrentText(scheme);
    edtServidor->setText(schemeEnd < 0 ? server : server.mid(schemeEnd + kSchemeEnd.size()));
    edtPorta->setValue(port);
}

QString TfrmServidor::Server() const
{
    return cbProtocolo->currentText() + kSchemeEnd + edtServidor->text().trimmed();
}

int TfrmServidor::Port() const
{
    return edtPorta->value();
}

void TfrmServidor::SetKeptIn(const QString &userFile, const QString &fileInUse)
{
    // Both paths are made absolute and native, so a relative and an absolute spelling of the same
    // file compare equal. Symbolic links are not resolved.
    const QString kept = QDir::toNativeSeparators(QFileInfo(userFile).absoluteFilePath());
    const QString inUse = QDir::toNativeSeparators(QFileInfo(fileInUse).absoluteFilePath());
    lblGuardado->setText(
        kept == inUse
            ? QStringLiteral("O endereço que responder fica gravado em %1 para as próximas vezes.").arg(kept)
            : QStringLiteral("O endereço que responder fica gravado em %1, mas o programa lê primeiro %2: "
                             "nas próximas vezes vale o endereço deste arquivo.")
                  .arg(kept, inUse));
    lblGuardado->show();
}
