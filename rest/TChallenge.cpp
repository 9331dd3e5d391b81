#include "rest/TChallenge.h"

#include <QUrl>

namespace {

// Reads one quoted string at text[i] == '"' (backslash escapes a character), leaving i after it.
QString ReadQuoted(const QByteArray &text, qsizetype &i)
{
    QByteArray value;
    for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\' && i + 1 < text.size())
            ++i;
        value += text[i];
    }
    ++i;
    return QString::fromUtf8(value);
}

// The realm of the first challenge of the scheme named in a challenge list such as
// `Basic realm="a, b", charset="UTF-8", Bearer realm=x`: a word followed by "=" is a parameter of
// the challenge before it, any other word starts a challenge.
QString RealmIn(const QByteArray &text, const QByteArray &scheme)
{
    const auto separator = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == '='; };
    QByteArray current;
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == ','))
            ++i;
        const qsizetype start = i;
        while (i < text.size() && !separator(text[i]) && text[i] != '"')
            ++i;
        const QByteArray word = text.mid(start, i - start).toLower();
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i < text.size() && text[i] == '=') {
            for (++i; i < text.size() && (text[i] == ' ' || text[i] == '\t');)
                ++i;
            QString value;
            if (i < text.size() && text[i] == '"') {
                value = ReadQuoted(text, i);
            } else {
                const qsizetype valueStart = i;
                while (i < text.size() && text[i] != ',')
                    ++i;
                value = QString::fromUtf8(text.mid(valueStart, i - valueStart).trimmed());
            }
            if (word == "realm" && current == scheme)
                return value;
        } else if (!word.isEmpty()) {
            current = word;
        } else {
            ++i; // a stray quote or "=": step over it
        }
    }
    return {};
}

QString ServerOf(const QString &url)
{
    const QUrl parsed(url);
    const int defaultPort = parsed.scheme() == QLatin1String("https") ? 443 : 80;
    return QStringLiteral("%1://%2:%3").arg(parsed.scheme(), parsed.host()).arg(parsed.port(defaultPort));
}

} // namespace

TChallenge TChallenge::Of(const QByteArrayList &challenges, const QString &url)
{
    TChallenge challenge;
    challenge.Scheme = TCredentials::SchemeAsked(challenges);
    challenge.Server = ServerOf(url);
    const QByteArray scheme = challenge.Scheme == TCredentials::TScheme::Basic ? QByteArray("basic")
        : challenge.Scheme == TCredentials::TScheme::Bearer                    ? QByteArray("bearer")
                                                                               : QByteArray();
    for (const QByteArray &value : challenges) {
        if (scheme.isEmpty() || !challenge.Realm.isEmpty())
            break;
        challenge.Realm = RealmIn(value, scheme);
    }
    return challenge;
}
