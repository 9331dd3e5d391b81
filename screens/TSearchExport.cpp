#include "screens/TSearchExport.h"

#include "fields/TColumnTexts.h"
#include "gui/ShowAnswerMessages.h"
#include "gui/TMessageBox.h"
#include "rest/TApiPaths.h"
#include "rest/THttpVerbs.h"
#include "screens/ScreensLog.h"

#include <QProgressDialog>
#include <QScopedValueRollback>
#include <QWidget>

#include <algorithm>
#include <limits>

TSearchExport::TSearchExport(QWidget *window, QString resource, QString query, QList<TCsvWriter::TColumn> columns,
    const QString &fileName, TColumnTexts *names)
    : QObject(window),
      FWindow(window),
      FResource(std::move(resource)),
      FQuery(std::move(query)),
      FFileName(fileName),
      FWriter(fileName, std::move(columns)),
      FNames(names)
{
    if (names)
        connect(names, &TColumnTexts::Arrived, this, &TSearchExport::WriteWaiting);
}

TSearchExport::~TSearchExport()
{
    delete FProgress;
}

bool TSearchExport::Start()
{
    if (!FWriter.Open()) {
        Fail(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(FFileName, FWriter.ErrorString()));
        return false;
    }
    FProgress = new QProgressDialog(QStringLiteral("Exportando..."), QStringLiteral("Cancelar"), 0, 0, FWindow);
    FProgress->setObjectName(QStringLiteral("progressoExportacao"));
    FProgress->setWindowTitle(QStringLiteral("Exportar"));
    FProgress->setWindowModality(Qt::WindowModal);
    FProgress->setMinimumDuration(500);
    FProgress->setAutoReset(false);
    FProgress->setAutoClose(false);
    connect(FProgress, &QProgressDialog::canceled, this, &TSearchExport::Cancel);
    // The first page alone: it tells how many pages there are and whether their size is served.
    RequestPage(0);
    FNextToAsk = 1;
    return true;
}

void TSearchExport::RequestPage(int page)
{
    // The export is the request's context: once it is gone (cancelled, window closed) no answer
    // reaches it.
    THttpVerbs::Get(TApiPaths::Page(FResource, page, FQuery, FPageSize), this,
        [this, page](const TRestResult &answer) { ShowErrorsOf([&] { PageArrived(page, answer); }); });
}

void TSearchExport::PageArrived(int page, const TRestResult &answer)
{
    if (FEnded)
        return;
    FAhead.emplace(page, answer);
    WriteWaiting();
}

void TSearchExport::WriteWaiting()
{
    // The modal progress dialog lets answers in while it is updated: they wait for the page being
    // written, as do those arriving before the pages ahead of them, and pages whose names are
    // still on their way.
    if (FEnded || FWriting)
        return;
    const QScopedValueRollback writing(FWriting, true);
    for (auto next = FAhead.find(FNextToWrite); !FEnded && next != FAhead.end() && NamesReady(next->second);
         next = FAhead.find(FNextToWrite)) {
        const TRestResult waiting = std::move(next->second);
        FAhead.erase(next);
        WritePage(FNextToWrite, waiting);
    }
}

bool TSearchExport::NamesReady(const TRestResult &answer)
{
    const TJson *body = answer.Object();
    if (!FNames || !body || !answer.Is(200))
        return true;
    const auto content = body->find("content");
    if (content == body->end())
        return true;
    FNames->AskNames(*content);
    return !FNames->Asking();
}

void TSearchExport::AskAhead(int written, int total)
{
    while (FNextToAsk < total && FNextToAsk <= written + PagesInFlight)
        RequestPage(FNextToAsk++);
}

void TSearchExport::WritePage(int page, const TRestResult &answer)
{
    ++FNextToWrite;
    if (LargePageRefused(page, answer)) {
        // Nothing is written yet: the export starts over at the size the window itself asks for.
        qCWarning(lcScreens) << "the back-end of" << FResource << "does not serve" << FPageSize
                             << "records at a time (status" << answer.Status << "); exporting" << TApiPaths::PageSize
                             << "at a time";
        FPageSize = TApiPaths::PageSize;
        FNextToWrite = 0;
        RequestPage(0);
        return;
    }
    const TJson *body = answer.Object();
    if (!answer.Is(200) || !body) {
        FailWith(answer);
        return;
    }
    const auto content = body->find("content");
    const auto pages = body->find("totalPages");
    const bool hasRows = content != body->end() && content->is_array() && !content->empty();
    const int total = pages != body->end() && pages->is_number_integer()
        ? int(std::clamp<qint64>(pages->get<qint64>(), 0, std::numeric_limits<int>::max()))
        : 0;
    // An empty page ends the export even when the server counts more pages.
    const bool more = hasRows && page + 1 < total;
    // The next pages are on their way while this one is written.
    if (more)
        AskAhead(page, total);
    if (hasRows && !FWriter.AppendRecords(*content)) {
        Fail(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(FFileName, FWriter.ErrorString()));
        return;
    }
    FRecords += hasRows ? int(content->size()) : 0;
    if (more) {
        FProgress->setMaximum(total);
        FProgress->setValue(page + 1);
        FProgress->setLabelText(QStringLiteral("Exportando página %1 de %2...").arg(page + 2).arg(total));
        return;
    }
    if (!FWriter.Commit()) {
        Fail(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(FFileName, FWriter.ErrorString()));
        return;
    }
    End();
    emit exported(FRecords);
}

bool TSearchExport::LargePageRefused(int page, const TRestResult &answer) const
{
    if (page != 0 || FPageSize <= TApiPaths::PageSize)
        return false;
    if (answer.Is(400))
        return true;
    const TJson *body = answer.Object();
    if (!answer.Is(200) || !body)
        return false;
    const auto content = body->find("content");
    const auto pages = body->find("totalPages");
    return content != body->end() && content->is_array() && int(content->size()) < FPageSize && pages != body->end()
        && pages->is_number_integer() && pages->get<qint64>() > 1;
}

void TSearchExport::FailWith(const TRestResult &answer)
{
    const QString why = answer.Answered()
        ? QStringLiteral("Não foi possível exportar: o servidor respondeu %1.").arg(answer.Status)
        : QStringLiteral("Não foi possível exportar: %1").arg(answer.Error);
    qCWarning(lcScreens) << "the export of" << FResource << "to" << FFileName << "failed:" << why
                         << answer.UserMessages();
    End();
    // What the back-end says for the user explains the failure better than its status.
    if (!ShowAnswerMessages(answer))
        ShowMessageBox(why, TMessageKind::Error);
}

void TSearchExport::Fail(const QString &why)
{
    qCWarning(lcScreens) << "the export of" << FResource << "to" << FFileName << "failed:" << why;
    End();
    ShowMessageBox(why, TMessageKind::Error);
}

void TSearchExport::Cancel()
{
    qCInfo(lcScreens) << "the export of" << FResource << "to" << FFileName << "was cancelled";
    End();
}

void TSearchExport::End()
{
    FEnded = true;
    if (FProgress)
        FProgress->hide();
    deleteLater(); // an uncommitted writer drops its temporary file
}
