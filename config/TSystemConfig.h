#pragma once

#include <QString>

// The server every request goes to and how the program signs in and trusts it, and the
// configuration file's keys with their defaults: this class alone reads and writes them. One
// instance per process (SystemConfig), written at start-up only (from the configuration file,
// then from the address dialog while the menu has not come), while no request runs, and only read
// afterwards, so workers read it without locks.
class TSystemConfig final
{
public:
    static inline const QString DefaultServer = QStringLiteral("http://localhost");
    static constexpr int DefaultPort = 8080;

    int Port = DefaultPort;
    QString Server = DefaultServer;
    QString Token;     // a Bearer token every request to the server carries; empty: none
    QString CaFile;    // a further certificate authority (PEM file) trusted for the server; empty: none
    QString Formatter; // base address of the JSON formatting service; empty: formatted locally

    // Server + ":" + Port + "/" + Path, with Path appended exactly as given (it may carry a query).
    QString getPath(const QString &Path) const;

    // Takes every setting from the file's section "config", a missing key giving its default. The
    // environment's QUORELAPI_TOKEN wins over the file's token; a relative "cafile" names a file
    // beside the configuration file.
    void ReadFrom(const QString &configFile);
    // Writes Server and Port into the file, keeping everything else in it. False (with a warning
    // in the log) when the file cannot be written.
    bool WriteAddressTo(const QString &configFile) const;
};

// Created by TdmGlobal::DataModuleCreate and never freed; null before that.
extern TSystemConfig *SystemConfig;
