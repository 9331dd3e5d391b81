#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The small dialog shown when the menu cannot be fetched at start: the server's address split
// into scheme, host and port, "Tentar novamente" (accepts) and "Sair" (rejects, as closing does),
// and a note saying where an address that answers is kept. Owns its fields; it neither applies nor
// keeps the address, its caller does.
class TfrmServidor final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmServidor)

public:
    explicit TfrmServidor(QWidget *parent = nullptr);

    // Fills the fields from an address as SystemConfig holds it ("scheme://host", port).
    void SetAddress(const QString &server, int port);
    // The address of the fields in the same form.
    QString Server() const;
    int Port() const;
    // Says that an address that answers is kept in userFile, and, when the program read another
    // file (--config, or config.ini beside the executable), that that file comes first next time.
    void SetKeptIn(const QString &userFile, const QString &fileInUse);

    QComboBox *cbProtocolo = nullptr;
    QLineEdit *edtServidor = nullptr;
    QSpinBox *edtPorta = nullptr;
    QPushButton *btTentarNovamente = nullptr;
    QPushButton *btSair = nullptr;
    QLabel *lblGuardado = nullptr;
};
