#include "screens/TRecordSession.h"

#include "rest/TApiPaths.h"
#include "rest/TJsonNumber.h"
#include "screens/ScreensLog.h"

#include <QPointer>
#include <QUrl>

#include <exception>

namespace {

// The version an answer names, as a later write may be made conditional on it. A weak tag (one a
// proxy may have made) never matches If-Match, so a write over it could never succeed: none then.
QByteArray VersionOf(const TRestResult &answer)
{
    return answer.ETag.startsWith("W/") ? QByteArray() : answer.ETag;
}

// An id written as a whole number (a JSON integer or text); none otherwise.
std::optional<int> IntegerId(const QString &text)
{
    bool ok = false;
    const int id = text.toInt(&ok);
    return ok ? std::optional(id) : std::nullopt;
}

} // namespace

TRecordSession::TRecordSession(QObject *parent) : QObject(parent)
{ }

TRecordSession::~TRecordSession() = default;

// ---- state

void TRecordSession::SetState(TCadastroEstado value)
{
    const bool starts = value == ceEdicao && FState != ceEdicao;
    FState = value;
    if (starts) {
        ++FEditSerial;
        FEditStart = ReadView();
    } else if (value != ceEdicao) {
        FEditStart.reset();
    }
    emit stateChanged(value);
    CheckModified();
}

void TRecordSession::SetRegistro(std::optional<TJson> value, QByteArray version)
{
    FRegistro = std::move(value);
    FVersion = FRegistro ? std::move(version) : QByteArray();
    emit registroChanged();
}

QString TRecordSession::StoredId() const
{
    return FRegistro && Contains(*FRegistro, "id") ? GetValueText(*FRegistro, "id") : QString();
}

QByteArray TRecordSession::VersionOfShownRecord() const
{
    return !FIDValue.isEmpty() && StoredId() == FIDValue ? FVersion : QByteArray();
}

QString TRecordSession::RecordPath() const
{
    return TApiPaths::RecordByKey(FPath, FIDValue);
}

std::optional<TJson> TRecordSession::ReadView() const
{
    if (!FReader)
        return std::nullopt;
    try {
        return FReader();
    } catch (const std::exception &error) {
        qCWarning(lcScreens) << "the record of" << FPath << "cannot be read:" << error.what();
        return std::nullopt;
    }
}

bool TRecordSession::IsModified() const
{
    if (FState != ceEdicao)
        return false;
    const std::optional<TJson> now = ReadView();
    return !now || !FEditStart || *now != *FEditStart;
}

void TRecordSession::CheckModified()
{
    const bool modified = IsModified();
    if (modified == FModified)
        return;
    FModified = modified;
    emit modifiedChanged(modified);
}

void TRecordSession::RestartEditing()
{
    FEditStart = ReadView();
    CheckModified();
}

// ---- loading

void TRecordSession::Load(int id)
{
    // A newer load replaces this one: its record is then not taken.
    const QString path = TApiPaths::Record(FPath, id);
    THttpVerbs::Get(path, this,
        Track(TRequestKind::Read, path,
            FRecordRequest.Replace(UnlessEditingStarted([this](const TRestResult &answer) { TakeLoaded(answer); }))));
}

void TRecordSession::Reload()
{
    const QString path = RecordPath();
    THttpVerbs::Get(path, this,
        Track(TRequestKind::Read, path,
            FRecordRequest.Replace(UnlessEditingStarted([this, id = FIDValue](const TRestResult &answer) {
                if (FIDValue == id)
                    TakeLoaded(answer);
            }))));
}

void TRecordSession::FetchStoredBesideEdits()
{
    if (FIDValue.isEmpty())
        return;
    const QString path = RecordPath();
    THttpVerbs::Get(path, this,
        Track(TRequestKind::Read, path, FRecordRequest.Replace([this, id = FIDValue](const TRestResult &answer) {
            if (FIDValue == id)
                TakeStoredBesideEdits(answer);
        })));
}

TRecordSession::TAnswer TRecordSession::UnlessEditingStarted(TAnswer handler)
{
    return [this, serial = FEditSerial, handler = std::move(handler)](const TRestResult &answer) {
        if (serial == FEditSerial)
            handler(answer);
        else
            qCInfo(lcScreens) << "a record of" << FPath << "came after editing started: not taken";
    };
}

void TRecordSession::TakeLoaded(const TRestResult &answer)
{
    if (!answer.Is(200) && !answer.UserMessages().isEmpty()) {
        emit refused(answer);
        return;
    }
    if (answer.Is(404)) {
        emit notFound();
        return;
    }
    if (!answer.Answered() && !answer.Error.isEmpty()) {
        emit noAnswer(answer.Error);
        return;
    }
    if (!answer.Is(200) || !answer.Object())
        return;
    const TJson &record = *answer.Object();
    const QString id = GetValueText(record, "id"); // a record without "id" stops here
    const QPointer<TRecordSession> self(this);
    if (FWriter && !FWriter(record)) {
        if (self)
            qCWarning(lcScreens) << "a record of" << FPath << "could not be shown: not taken";
        return;
    }
    if (!self)
        return;
    emit loaded(record);
    if (!self)
        return;
    SetRegistro(record, VersionOf(answer));
    FIDValue = id;
    SetState(ceBloqueado);
}

void TRecordSession::TakeStoredBesideEdits(const TRestResult &answer)
{
    // A locked view (a refused delete) simply shows the stored record, as any load does.
    if (FState != ceEdicao || !answer.Is(200) || !answer.Object()) {
        TakeLoaded(answer);
        return;
    }
    const TJson &record = *answer.Object();
    const QPointer<TRecordSession> self(this);
    emit storedWhileEditing(record);
    if (self)
        SetRegistro(record, VersionOf(answer));
}

// ---- saving

bool TRecordSession::Save(const TJson &record)
{
    if (Writing())
        return false;
    const QString body = JsonToText(record);
    const auto answer
        = [this, record, sentId = FIDValue](const TRestResult &result) { SaveAnswered(record, sentId, result); };
    if (!FIDValue.isEmpty()) {
        const QString path = RecordPath();
        emit sending(QStringLiteral("PUT"), path, body);
        THttpVerbs::Put(path, body, this, Track(TRequestKind::Write, path, answer), VersionOfShownRecord());
    } else {
        emit sending(QStringLiteral("POST"), FPath, body);
        THttpVerbs::Post(FPath, body, this, Track(TRequestKind::Write, FPath, answer));
    }
    return true;
}

void TRecordSession::SaveAnswered(const TJson &sent, const QString &sentId, const TRestResult &answer)
{
    const QPointer<TRecordSession> self(this);
    emit writeAnswered(answer);
    if (!self)
        return;
    if (answer.Is(200) || answer.Is(201)) {
        TakeSavedRecord(sent, sentId, answer);
        SetState(ceBloqueado);
        // The view then shows the record as the server stored it, unless the user edits first.
        if (!FIDValue.isEmpty())
            Reload();
        return;
    }
    // Refused values (400), someone else's save (412), a server failure: the edits stay in the
    // view for the user to act on, with what the server said about them.
    if (TellNoAnswerOrRefusal(answer) || answer.Is(400))
        return;
    emit notSaved(answer.Status);
}

void TRecordSession::TakeSavedRecord(TJson sent, const QString &sentId, const TRestResult &answer)
{
    const std::optional<int> named = SavedIdOf(answer);
    if (!named && sentId.isEmpty()) {
        // Stored under an id the answer does not tell: a later save must not post it again.
        qCWarning(lcScreens) << "the new record of" << FPath << "was saved, but its answer names no id";
        FIDValue.clear();
        SetRegistro(std::nullopt);
        emit saved(TJson());
        return;
    }
    FIDValue = named ? QString::number(*named) : sentId;
    const std::optional<int> number = IntegerId(FIDValue);
    const TJson id = number ? TJson(*number) : TJson(FIDValue.toStdString());
    if (!sent.is_object())
        sent = TJson::object();
    sent["id"] = id;
    // The record as sent is what is stored until the reload tells otherwise; the version is the
    // one the save made, so the next write is conditional on it even when no reload comes.
    SetRegistro(std::move(sent), VersionOf(answer));
    emit saved(id);
}

std::optional<int> TRecordSession::SavedIdOf(const TRestResult &answer) const
{
    if (const TJson *saved = answer.Object(); saved && Contains(*saved, "id")) {
        const TJson &id = saved->at("id");
        if (id.is_string() || TJsonNumber::IsNumber(id))
            if (const std::optional<int> number = IntegerId(JsonValueText(id)))
                return number;
    }
    // "Location: <server>/<path>/<id>"; a location elsewhere names no record of this resource.
    const QString location = QUrl(answer.Location).path();
    const qsizetype slash = location.lastIndexOf(u'/');
    if (answer.Location.isEmpty() || slash < 0)
        return std::nullopt;
    const QString parent = location.left(slash);
    if (parent != FPath && !parent.endsWith(QLatin1Char('/') + FPath))
        return std::nullopt;
    return IntegerId(location.mid(slash + 1));
}

bool TRecordSession::TellNoAnswerOrRefusal(const TRestResult &answer)
{
    const QPointer<TRecordSession> self(this);
    if (answer.Is(412) && !FIDValue.isEmpty())
        emit changedOnServer();
    if (!self)
        return true;
    // The request layer says why, naming the server; a code of -1 would tell the user nothing.
    if (!answer.Answered() && !answer.Error.isEmpty()) {
        emit noAnswer(answer.Error);
        return true;
    }
    if (answer.UserMessages().isEmpty())
        return false;
    emit refused(answer);
    return true;
}

// ---- deleting

bool TRecordSession::Delete()
{
    if (Writing() || FIDValue.isEmpty())
        return false;
    const QString path = RecordPath();
    emit sending(QStringLiteral("DELETE"), path, QString());
    THttpVerbs::Delete(path, this,
        Track(TRequestKind::Write, path,
            [this, id = FIDValue](const TRestResult &answer) { DeleteAnswered(id, answer); }),
        VersionOfShownRecord());
    return true;
}

void TRecordSession::DeleteAnswered(const QString &deletedId, const TRestResult &answer)
{
    const QPointer<TRecordSession> self(this);
    emit writeAnswered(answer);
    if (!self)
        return;
    if (!answer.Is(204)) {
        // 409: other records use this one; 412: it changed since it was loaded. The server says
        // what to do; without a message the code is all there is to tell.
        if (!TellNoAnswerOrRefusal(answer))
            emit notDeleted(answer.Status);
        return;
    }
    // The record is gone: nothing may bring it back ("Desistir" writes the stored record back).
    const bool shown = FIDValue == deletedId;
    if (shown || StoredId() == deletedId)
        SetRegistro(std::nullopt);
    // The view is emptied unless it moved on meanwhile (another record, or a new one).
    if (!shown)
        return;
    FIDValue.clear();
    emit deleted();
    if (self)
        SetState(ceBloqueado);
}

// ---- requests

THttpVerbs::THandler TRecordSession::Track(TRequestKind kind, const QString &path, TAnswer handler)
{
    RequestStarted(kind);
    // Runs only while the session exists (it is the request's context).
    return [this, kind, path, handler = std::move(handler)](const TRestResult &answer) {
        const QPointer<TRecordSession> self(this);
        RequestFinished(kind);
        if (!self)
            return;
        try {
            handler(answer);
        } catch (const std::exception &error) {
            // An answer of the wrong shape stops its handling at the failing step.
            qCWarning(lcScreens) << "the answer to" << path << "stopped:" << error.what();
        }
        if (self)
            emit answered(answer.Status);
    };
}

void TRecordSession::RequestStarted(TRequestKind kind)
{
    ++FPendingRequests;
    if (kind == TRequestKind::Write)
        ++FPendingWrites;
    emit busyChanged();
}

void TRecordSession::RequestFinished(TRequestKind kind)
{
    FPendingRequests = qMax(0, FPendingRequests - 1);
    if (kind == TRequestKind::Write)
        FPendingWrites = qMax(0, FPendingWrites - 1);
    emit busyChanged();
}
