#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

// Writes content to the file name, making its folder first; false when it could not be written.
inline bool WriteFile(const QString &name, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile file(name);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// Writes "config.ini" with content into the folder and returns its path; a test cannot go on without it.
inline QString WriteConfigFile(const QTemporaryDir &dir, const QByteArray &content)
{
    const QString name = dir.filePath(QStringLiteral("config.ini"));
    if (!WriteFile(name, content))
        qFatal("cannot write %s", qPrintable(name));
    return name;
}
