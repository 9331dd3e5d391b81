#pragma once

#include "rest/TRestResult.h"

#include <QHash>
#include <QSet>
#include <QObject>
#include <QString>

#include <optional>

// The descriptions of keys of one resource, each asked of the server once ("<resource>/<key>",
// its display member) without blocking, and kept while this lives; one that did not come is asked
// for again only after AskAgainForMissing (a grid repaints often, an outage must not multiply
// requests). It is the context of its requests: an answer that comes after it is gone does
// nothing. Owns the descriptions known.
class TKeyDescriptions final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TKeyDescriptions)

public:
    TKeyDescriptions(QString resource, QString displayField, QObject *parent = nullptr);

    // The key's description when it came; otherwise starts asking for it (once) and gives none.
    std::optional<QString> Of(const QString &key);
    // Some description asked for has not been answered yet.
    bool Asking() const { return FAsking > 0; }
    // Keys whose description could not be had are asked for again by the next Of.
    void AskAgainForMissing();

signals:
    // A description came: what Of gives has changed.
    void Arrived();
    // The last description on its way was answered, whether it came or not.
    void Settled();

private:
    void Take(const QString &key, const TRestResult &answer);

    QString FResource;
    QString FDisplayField;
    QHash<QString, std::optional<QString>> FKnown; // none while asked, or when it cannot be had
    int FAsking = 0; // requests not answered yet
    QSet<QString> FMissing;                        // keys whose answer came without a description
};
