/*
 * Builds back-end paths by joining an entity's resource path, taken as given, with fixed segments
 * and query strings. Only RecordByKey and QueryParam percent-encode what they add. Page and
 * ComboOptions append query unchanged after their fixed parameters, so it must begin with '&', as
 * QueryParam's pieces do. For example, Page("clientes", 2, QueryParam("nome", "Ana Maria")) gives
 * "clientes?size=10&page=2&nome=Ana%20Maria".
 */
#include "rest/TApiPaths.h"

#include <QUrl>

QString TApiPaths::Menu() { return QStringLiteral("acesso/menus"); }
QString TApiPaths::Fields(const QString &resource) { return resource + QStringLiteral("/campos"); }
QString TApiPaths::SearchColumns(const QString &resource) { return resource + QStringLiteral("/campos/pesquisa"); }
QString TApiPaths::Filters(const QString &resource) { return resource + QStringLiteral("/filtros"); }
QString TApiPaths::Record(const QString &resource, qint64 id) { return resource + QLatin1Char('/') + QString::number(id); }
QString TApiPaths::Record(const QString &resource, const QString &id) { return resource + QLatin1Char('/') + id; }
QString TApiPaths::RecordByKey(const QString &resource, const QString &key)
{
    // A key such as "a/b" becomes "a%2Fb", so it stays one path segment.
    return Record(resource, QString::fromLatin1(QUrl::toPercentEncoding(key)));
}

QString TApiPaths::Page(const QString &resource, int page, const QString &query, int size)
{
    return resource + QStringLiteral("?size=") + QString::number(size) + QStringLiteral("&page=") + QString::number(page)
         + query;
}

QString TApiPaths::ComboOptions(const QString &resource, const QString &query)
{
    // Combo lists always ask for the first page of 50 options.
    return resource + QStringLiteral("?size=50&page=0") + query;
}

QString TApiPaths::QueryParam(const QString &name, const QString &value)
{
    return QLatin1Char('&') + QString::fromLatin1(QUrl::toPercentEncoding(name)) + QLatin1Char('=')
         + QString::fromLatin1(QUrl::toPercentEncoding(value));
}
