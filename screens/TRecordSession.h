#pragma once

#include "rest/JsonUtils.h"
#include "rest/TLatestRequest.h"
#include "rest/THttpVerbs.h"
#include "rest/TRestResult.h"
#include "screens/TCadastroEstado.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The life of one record of a resource, apart from any view of it: the stored record and its
// version (the ETag its answer named), its id, the editing state and the record as editing began,
// the newest load and the requests in flight. It loads, saves (POST for a new record, PUT with
// If-Match for a stored one) and deletes, and tells what happened through signals; it knows no
// widgets: the view hands it the record its controls hold (SetRecordReader) and writes what
// loaded gives into them. Requests have the session as context, so an answer arriving after the
// session is gone is dropped without a signal.
class TRecordSession final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TRecordSession)
    Q_PROPERTY(bool modified READ IsModified NOTIFY modifiedChanged)
    Q_PROPERTY(TCadastroEstado state READ State WRITE SetState NOTIFY stateChanged)

public:
    using TRecordReader = std::function<std::optional<TJson>()>;
    using TAnswer = std::function<void(const TRestResult &answer)>;
    enum class TRequestKind { Read, Write };

    explicit TRecordSession(QObject *parent = nullptr);
    ~TRecordSession() override;

    QString Path() const { return FPath; }
    void SetPath(const QString &path) { FPath = path; }
    // How the session reads the record the view shows; nothing when the view cannot give it.
    void SetRecordReader(TRecordReader reader) { FReader = std::move(reader); }
    // How the view shows a loaded record; false when it cannot (a value a control cannot take):
    // then the record is not taken, so nothing the view could not show is edited and saved over.
    using TRecordWriter = std::function<bool(const TJson &record)>;
    void SetRecordWriter(TRecordWriter writer) { FWriter = std::move(writer); }

    TCadastroEstado State() const { return FState; }
    // Starting to edit remembers the record as it is then; an answer to a load asked before that
    // is dropped from then on.
    void SetState(TCadastroEstado value);
    // The record last stored on the server as far as this session knows; nothing before a load.
    const std::optional<TJson> &Registro() const { return FRegistro; }
    QByteArray Version() const { return FVersion; }
    // Stores the record together with its version (empty: unknown).
    void SetRegistro(std::optional<TJson> value, QByteArray version = {});
    // The id of the record the view shows, as text; empty for a new record.
    QString IDValue() const { return FIDValue; }
    void SetIDValue(const QString &id) { FIDValue = id; }
    // The id of the stored record as text; empty without one.
    QString StoredId() const;
    // What a PUT or DELETE is conditional on: the stored version while the stored record is the
    // one shown; empty (unconditional) otherwise.
    QByteArray VersionOfShownRecord() const;
    // "<path>/<id>" with the id percent-encoded.
    QString RecordPath() const;

    bool Busy() const { return FPendingRequests > 0; }
    bool Writing() const { return FPendingWrites > 0; }
    // Editing, and the record the view holds differs from the one editing began with (a value
    // changed and changed back counts as unchanged).
    bool IsModified() const;
    // Reads the view's record again and announces modifiedChanged when the answer changed.
    void CheckModified();
    // What the view holds now counts as the record editing began with (a new, empty record).
    void RestartEditing();

    // GET "<path>/<id>": loaded on success, unless editing started since or a newer load was asked.
    void Load(int id);
    // GET the stored record again: shown only while the view still shows that id and is not editing.
    void Reload();
    // GET the stored record while a refused save's edits are on the view: storedWhileEditing.
    void FetchStoredBesideEdits();
    // POST (no id) or PUT with If-Match; false when a write is already in flight.
    bool Save(const TJson &record);
    // DELETE "<path>/<id>" with If-Match; false when a write is in flight or there is no id.
    bool Delete();

    // Counts a request of the view's own as the session's (Busy), and runs its handler only while
    // the session exists; what the handler raises stops it and is logged.
    THttpVerbs::THandler Track(TRequestKind kind, const QString &path, TAnswer handler);

signals:
    // Announced at every write of the state, changed or not: a view shows it again.
    void stateChanged(TCadastroEstado state);
    // Announced when the session looks (a state written, CheckModified, RestartEditing) and finds
    // the answer changed; it does not watch the view's controls.
    void modifiedChanged(bool modified);
    // The stored record or its version changed.
    void registroChanged();
    // A request started or ended.
    void busyChanged();
    // A record came from the server and the view showed it; the session stores it and locks
    // right after this.
    void loaded(const TJson &record);
    // The stored record arrived while the view still holds a refused save's edits; the session
    // stores it right after this and editing goes on.
    void storedWhileEditing(const TJson &record);
    // A write leaves: verb ("POST", "PUT", "DELETE"), path and body.
    void sending(const QString &verb, const QString &path, const QString &body);
    // The answer to a write, before the session acts on it.
    void writeAnswered(const TRestResult &answer);
    // A save succeeded; id is what the record is stored under now (null when the answer named none).
    void saved(const TJson &id);
    void deleted();
    // The server refused with messages for the user (the answer carries them).
    void refused(const TRestResult &answer);
    // A write was refused because the record changed on the server since it was loaded.
    void changedOnServer();
    void notFound();
    void noAnswer(const QString &text);
    void notSaved(int status);
    void notDeleted(int status);
    // Any answer of the session's requests was handled; status as the request gave it.
    void answered(int status);

private:
    TAnswer UnlessEditingStarted(TAnswer handler);
    void TakeLoaded(const TRestResult &answer);
    void TakeStoredBesideEdits(const TRestResult &answer);
    void SaveAnswered(const TJson &sent, const QString &sentId, const TRestResult &answer);
    void TakeSavedRecord(TJson sent, const QString &sentId, const TRestResult &answer);
    std::optional<int> SavedIdOf(const TRestResult &answer) const;
    void DeleteAnswered(const QString &deletedId, const TRestResult &answer);
    // Tells why a write failed: no answer, the server's messages, else false.
    bool TellNoAnswerOrRefusal(const TRestResult &answer);
    void RequestStarted(TRequestKind kind);
    void RequestFinished(TRequestKind kind);
    std::optional<TJson> ReadView() const;

    QString FPath;
    TRecordReader FReader;
    TRecordWriter FWriter;
    TCadastroEstado FState = ceBloqueado;
    std::optional<TJson> FEditStart; // the record as editing began, to tell what changed
    std::optional<TJson> FRegistro;
    // The version of FRegistro as the server named it, so a write cannot silently overwrite
    // someone else's save; written with FRegistro, and by the answer to a save of that record.
    QByteArray FVersion;
    QString FIDValue;
    bool FModified = false;
    int FPendingRequests = 0;
    int FPendingWrites = 0;
    // Counts the times editing started; an answer to a load made before the latest start is dropped.
    int FEditSerial = 0;
    TLatestRequest FRecordRequest;
};
