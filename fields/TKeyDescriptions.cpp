/*
 * Fetches and caches the description of each key of one resource. Of puts a placeholder for an
 * unknown key and starts one GET. Take settles that entry with the display member's text, or
 * records the key as missing and leaves the placeholder. FAsking counts requests in flight, so
 * Settled follows the last answer. AskAgainForMissing drops the missing keys' entries so that Of
 * asks for them again.
 */
#include "fields/TKeyDescriptions.h"

#include "fields/FieldsLog.h"
#include "rest/TApiPaths.h"
#include "rest/THttpVerbs.h"

#include <QScopeGuard>

TKeyDescriptions::TKeyDescriptions(QString resource, QString displayField, QObject *parent)
    : QObject(parent), FResource(std::move(resource)), FDisplayField(std::move(displayField))
{ }

std::optional<QString> TKeyDescriptions::Of(const QString &key)
{
    if (key.isEmpty())
        return QString();
    if (const auto known = FKnown.constFind(key); known != FKnown.cend())
        return *known;
    // The placeholder makes every later Of for this key return none without a second request until
    // Take or AskAgainForMissing changes it.
    FKnown.insert(key, std::nullopt);
    ++FAsking;
    THttpVerbs::Get(
        TApiPaths::RecordByKey(FResource, key), this, [this, key](const TRestResult &answer) { Take(key, answer); });
    return std::nullopt;
}

void TKeyDescriptions::AskAgainForMissing()
{
    for (const QString &key : std::as_const(FMissing))
        FKnown.remove(key);
    FMissing.clear();
}

void TKeyDescriptions::Take(const QString &key, const TRestResult &answer)
{
    --FAsking;
    // The guard runs on each return path, failures included, and after Arrived, so Settled is
    // always the last signal of an answer.
    const auto settled = qScopeGuard([this] {
        if (FAsking == 0)
            emit Settled();
    });
    // A key without a description keeps none until asked for again.
    const TJson *record = answer.Is(200) ? answer.Object() : nullptr;
    if (!record) {
        qCWarning(lcFields).noquote() << "no description of" << FResource << key << "came:" << answer.Status;
        FMissing.insert(key);
        return;
    }
    try {
        FKnown.insert(key, GetValueText(*record, FDisplayField));
    } catch (const EJsonException &error) {
        qCWarning(lcFields).noquote() << "the description of" << FResource << key << "cannot be read:" << error.what();
        FMissing.insert(key);
        return;
    }
    emit Arrived();
}
