/*
 * Builds the application-wide module. The constructor loads the shared icons, sets up the
 * synchronous HTTP client, and then reads the configuration file into the process-wide
 * SystemConfig, creating it on first use. FormatJson later sends text through that client, using
 * the formatter setting read from the file.
 */
#include "app/TdmGlobal.h"

#include "config/TConfigLocation.h"
#include "config/TSystemConfig.h"
#include "gui/TIcons.h"
#include "rest/FormatJson.h"
#include "rest/THttpClient.h"

#include <QCoreApplication>

TdmGlobal *dmGlobal = nullptr;

namespace {

// The shared icons in the order of TImageIndex.
QList<QIcon> LoadImages()
{
    QList<QIcon> images;
    for (const TIcon icon : {TIcon::Save, TIcon::Cancel, TIcon::New, TIcon::Edit, TIcon::Delete, TIcon::Search,
                             TIcon::Select, TIcon::Debug})
        images.append(TIcons::Of(icon));
    return images;
}

} // namespace

TdmGlobal::TdmGlobal(QObject *parent) : TdmGlobal(DefaultConfigFile(), parent) {}

TdmGlobal::TdmGlobal(const QString &configFile, QObject *parent)
    : QObject(parent), FClient(std::make_unique<THttpClient>())
{
    setObjectName(QStringLiteral("dmGlobal"));
    Images = LoadImages();
    FClient->ConnectTimeoutMs = 60000;
    FClient->ResponseTimeoutMs = 60000;
    FClient->KeepCookies = true;
    FClient->FollowRedirects = true;
    DataModuleCreate(configFile);
}

TdmGlobal::~TdmGlobal() = default;

QString TdmGlobal::DefaultConfigFile()
{
    return TConfigLocation::Find(QCoreApplication::applicationDirPath());
}

void TdmGlobal::DataModuleCreate(const QString &configFile)
{
    // A second module reuses the existing SystemConfig and only refills it from its own file, so
    // the last file read wins.
    if (!SystemConfig)
        SystemConfig = new TSystemConfig; // lives until the process ends
    SystemConfig->ReadFrom(configFile);
}

QString TdmGlobal::FormatJson(const QString &json) const
{
    return ::FormatJson(json, *FClient, SystemConfig->Formatter);
}
