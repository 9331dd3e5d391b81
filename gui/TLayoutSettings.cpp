/*
 * Each call opens a fresh QSettings on layout.ini, so nothing is cached between calls and a value
 * written is visible to the next read at once. Splitter states and the export folder are plain
 * keys of that one file. Forget deletes the whole file rather than clearing keys.
 */
#include "gui/TLayoutSettings.h"

#include "config/TConfigLocation.h"
#include "gui/GuiLog.h"
#include "gui/TSplitterKeeper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>

QString TLayoutSettings::FileName()
{
    return QFileInfo(TConfigLocation::UserFile()).dir().filePath(QStringLiteral("layout.ini"));
}

QByteArray TLayoutSettings::Read(const QString &key)
{
    const QSettings settings(FileName(), QSettings::IniFormat);
    // A file QSettings cannot parse gives empty for every key, the same answer as a missing file.
    if (settings.status() != QSettings::NoError) {
        qCWarning(lcGui) << "the window layout in" << FileName() << "is unreadable; the windows keep their own";
        return {};
    }
    const QVariant value = settings.value(key);
    // A stored value that does not convert to bytes also reads as nothing kept.
    return value.canConvert<QByteArray>() ? value.toByteArray() : QByteArray();
}

void TLayoutSettings::Write(const QString &key, const QByteArray &value)
{
    QSettings settings(FileName(), QSettings::IniFormat);
    settings.setValue(key, value);
    // Flushed now so that status tells whether the file was written; otherwise the write happens
    // when settings is destroyed and any failure goes unreported.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qCWarning(lcGui) << "the window layout could not be kept in" << FileName();
}

void TLayoutSettings::RestoreSplitter(QSplitter *splitter, const QString &key)
{
    const QByteArray kept = Read(key);
    if (!kept.isEmpty() && !splitter->restoreState(kept))
        qCWarning(lcGui) << "the kept sizes of" << key << "do not apply";
}

void TLayoutSettings::KeepSplitter(QSplitter *splitter, const QString &key)
{
    new TSplitterKeeper(splitter, key);
}

namespace {
const QString kExportFolderKey = QStringLiteral("exportacao/pasta");
} // namespace

QString TLayoutSettings::ExportFolder()
{
    // Kept as UTF-8 bytes by KeepExportFolder; a folder since moved or deleted fails isDir and
    // falls through to the documents folder.
    const QString kept = QString::fromUtf8(Read(kExportFolderKey));
    if (!kept.isEmpty() && QFileInfo(kept).isDir())
        return kept;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void TLayoutSettings::KeepExportFolder(const QString &folder)
{
    Write(kExportFolderKey, folder.toUtf8());
}

void TLayoutSettings::Forget()
{
    // An absent file already counts as forgotten; only a remove that fails is warned about.
    if (QFile::exists(FileName()) && !QFile::remove(FileName()))
        qCWarning(lcGui) << "the window layout in" << FileName() << "could not be forgotten";
}
