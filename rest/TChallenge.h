#pragma once

#include "rest/TCredentials.h"

#include <QByteArrayList>
#include <QString>

// What a 401 asks for, as the sign-in question shows it: the scheme the program can answer, the
// realm the server named for it, and the server that asked (scheme://host:port). A plain value.
class TChallenge final
{
public:
    TCredentials::TScheme Scheme = TCredentials::TScheme::None;
    QString Realm; // empty when the server named none
    QString Server; // scheme://host:port of the refused request

    // From a 401's WWW-Authenticate values and the address of the refused request.
    static TChallenge Of(const QByteArrayList &challenges, const QString &url);
};
