/*
 * Loads the process-wide server settings from the configuration file's "config" section and writes
 * only the address back. getPath then builds each request address from Server and Port.
 */
#include "config/TSystemConfig.h"

#include "config/TIniFile.h"
#include "config/TIniFileWriter.h"

#include <QDir>
#include <QFileInfo>

TSystemConfig *SystemConfig = nullptr;

namespace {

const QString kSection = QStringLiteral("config");
const QString kServerKey = QStringLiteral("servidor");
const QString kPortKey = QStringLiteral("porta");
const QString kFormatterKey = QStringLiteral("formatador");
const QString kTokenKey = QStringLiteral("token");
const QString kCaFileKey = QStringLiteral("cafile");

} // namespace

QString TSystemConfig::getPath(const QString &Path) const
{
    return Server + QLatin1Char(':') + QString::number(Port) + QLatin1Char('/') + Path;
}

void TSystemConfig::ReadFrom(const QString &configFile)
{
    const TIniFile ini(configFile);
    Server = ini.ReadString(kSection, kServerKey, DefaultServer);
    Port = ini.ReadInteger(kSection, kPortKey, DefaultPort);
    Formatter = ini.ReadString(kSection, kFormatterKey, QString());
    // The environment's token wins, so a token need not be written into a file.
    const QString environmentToken = qEnvironmentVariable("QUORELAPI_TOKEN");
    Token = environmentToken.isEmpty() ? ini.ReadString(kSection, kTokenKey, QString()) : environmentToken;
    const QString caFile = ini.ReadString(kSection, kCaFileKey, QString());
    // An empty cafile stays empty, meaning no further authority. A relative "ca.pem" next to
    // "/etc/app/app.ini" becomes "/etc/app/ca.pem", while absoluteFilePath leaves an absolute path
    // as it is.
    CaFile = caFile.isEmpty() ? caFile : QFileInfo(configFile).dir().absoluteFilePath(caFile);
}

bool TSystemConfig::WriteAddressTo(const QString &configFile) const
{
    TIniFileWriter ini(configFile);
    ini.WriteString(kSection, kServerKey, Server);
    ini.WriteInteger(kSection, kPortKey, Port);
    return ini.UpdateFile();
}
