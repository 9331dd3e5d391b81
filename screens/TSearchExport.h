#pragma once

#include "convert/TCsvWriter.h"
#include "rest/TRestResult.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <map>
#include <memory>

class QProgressDialog;
class TColumnTexts;
class QWidget;

// One export of what a search finds to a CSV file: asks for the result's pages, LargePageSize
// records at a time (the window's page size when the back-end refuses that many) and a few pages
// ahead of the one being written, appends their records in page order, and shows a progress
// dialog whose "Cancelar" stops it. The file appears only when every page arrived and was
// written; a failure or a cancel leaves nothing behind. A child of the window it exports from
// (closing the window ends it too); deletes itself when done. Owns the writer and the progress
// dialog.
class TSearchExport final : public QObject
{
    Q_OBJECT

public:
    // Records asked for at a time; a few round trips for a large result instead of one per screenful.
    static constexpr int LargePageSize = 100;
    // Pages asked for beyond the one being written, so the round trips overlap.
    static constexpr int PagesInFlight = 4;

    // resource and query as the window asks for its pages ("clientes", "&nome=Ana&sort=nome,asc").
    // names: where the columns' texts take the names of keys; each page is written once the names
    // of its keys were answered (a name that did not come leaves the key).
    TSearchExport(QWidget *window, QString resource, QString query, QList<TCsvWriter::TColumn> columns,
        const QString &fileName, TColumnTexts *names = nullptr);
    ~TSearchExport() override;

    // Starts with the first page; false (after telling the user why) when the file cannot be made.
    bool Start();

signals:
    // The file is in place with that many records.
    void exported(int records);

private:
    void RequestPage(int page);
    // Writes the answers in page order, keeping those that arrive early.
    void PageArrived(int page, const TRestResult &answer);
    // Writes the pages that came, in order, while the next one's names are known.
    void WriteWaiting();
    // The names of the page's keys are known (asked for when they are not).
    bool NamesReady(const TRestResult &answer);
    void WritePage(int page, const TRestResult &answer);
    // Asks for the pages after written, up to PagesInFlight ahead of it and the last of total.
    void AskAhead(int written, int total);
    // The first page at the large size shows the back-end does not serve that many at a time: it
    // refused the request (400), or sent fewer rows than asked while it counts more pages.
    bool LargePageRefused(int page, const TRestResult &answer) const;
    // Says why a page did not come: the back-end's messages for the user, else its status or why no
    // answer came.
    void FailWith(const TRestResult &answer);
    void Fail(const QString &why);
    void Cancel();
    void End();

    QWidget *FWindow;
    QString FResource;
    QString FQuery;
    QString FFileName;
    TCsvWriter FWriter;
    QPointer<TColumnTexts> FNames;
    QPointer<QProgressDialog> FProgress; // a child of the window, which may go first
    int FPageSize = LargePageSize;
    int FNextToAsk = 0;
    int FNextToWrite = 0;
    std::map<int, TRestResult> FAhead; // answers that came before the pages ahead of them
    int FRecords = 0;
    bool FWriting = false; // a page is being written
    bool FEnded = false; // answers arriving after a cancel or a failure are dropped
};
