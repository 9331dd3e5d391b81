// The main window against the loopback test server, in this process:
// - memory (PSS) of 20 open screens of 50 fields each, against the main window alone;
// - the GUI thread's longest stall, seen by a 10 ms timer, while 50 requests of several screens
//   (descriptors, records and combo options) wait for a server that answers after 200 ms,
//   against the same timer on an idle main window;
// - the same stall while records whose five lookup fields are filled are loaded from a server
//   answering in 50 ms (each lookup's description is one more request);
// - the search window's export of 10,000 records to a CSV file, until the file is in place,
//   against one GET of the same records handed back parsed to the GUI thread.
// - heap kept per screen opened and closed, over a long run of opens and closes once the first
//   ones have filled Qt's caches.

#include "app/TApplication.h"
#include "app/TdmGlobal.h"
#include "app/TfrmPrincipal.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/MixedDescriptors.h"
#include "bench/support/TSlowServer.h"
#include "convert/TRecordTable.h"
#include "rest/THttpVerbs.h"
#include "rest/TRequestPool.h"
#include "rest/TRestResult.h"
#include "gui/TMessageBox.h"
#include "screens/TSearchExport.h"
#include "screens/TfrmCadastroPadrao.h"
#include "screens/TfrmPesquisaPadrao.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QList>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the event loop for ms milliseconds.
void Settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until the condition holds or timeoutMs pass; true when it held.
template <typename Condition>
bool RunUntil(Condition condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        Settle(5);
    }
    return true;
}

std::string Options()
{
    TJson page = {{"content", TJson::array()}, {"totalPages", 1}, {"number", 0}};
    for (int i = 1; i <= 8; ++i)
        page["content"].push_back({{"id", i}, {"nome", "Categoria " + std::to_string(i)}});
    return page.dump();
}

void ScriptMenu(TSlowServer &server, const std::string &prefix)
{
    server.Script("/acesso/menus", {bench::Menu(100, prefix).dump()});
}

// ---- memory of open screens

struct TMemory
{
    long WindowKiB = 0;
    long PerScreenKiB = 0;
    long HeapPerScreenKiB = 0;    // allocated and not freed, all malloc arenas
    long TrimmedPerScreenKiB = 0; // PSS once free heap pages went back to the system
    bool Complete = false;
};

long HeapInUseKiB()
{
    const struct mallinfo2 info = mallinfo2();
    return long((info.uordblks + info.hblkhd) / 1024);
}

TMemory MeasureScreens(int screens, int fields)
{
    TSlowServer server;
    server.InstallAsSystemConfig();
    ScriptMenu(server, "memoria");
    const TSlowServer::TAnswer descriptors{bench::MixedDescriptors(fields, true).dump()};
    for (int i = 1; i <= screens; ++i)
        server.Script("/memoria" + std::to_string(i) + "/campos", descriptors);
    server.Script("/categorias", {Options()});

    TfrmPrincipal window;
    window.show();
    Settle(500);
    TMemory result;
    result.WindowKiB = bench::PssKiB(0);
    const long heapBefore = HeapInUseKiB();
    malloc_trim(0);
    const long trimmedBefore = bench::PssKiB(0);

    int built = 0;
    for (int i = 1; i <= screens; ++i) {
        window.OpenScreen(QStringLiteral("Cadastro %1").arg(i), QStringLiteral("memoria%1").arg(i));
        QObject::connect(window.CurrentScreen(), &TfrmCadastroPadrao::fieldsLoaded, &window, [&built] { ++built; });
    }
    const int combos = fields / (bench::mkLoadingCombo + 1);
    const std::size_t requests = 1 + std::size_t(screens) * (1 + combos);
    result.Complete = RunUntil([&] { return built == screens && server.RequestCount() >= requests; }, 30000);
    Settle(500); // the last options arrive and the screen on front is painted
    result.PerScreenKiB = (bench::PssKiB(0) - result.WindowKiB) / screens;
    result.HeapPerScreenKiB = (HeapInUseKiB() - heapBefore) / screens;
    malloc_trim(0);
    result.TrimmedPerScreenKiB = (bench::PssKiB(0) - trimmedBefore) / screens;
    return result;
}

// ---- heap kept per screen opened and closed

struct TSoak
{
    double KeptKiBPerScreen = 0; // heap growth per screen after the warm-up, malloc_trim'ed
    bool Complete = false;
};

// Heap in use once free memory went back to the system, after deferred deletions ran.
long SettledHeapKiB()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Settle(20);
    malloc_trim(0);
    return HeapInUseKiB();
}

// Opens a screen of fields, waits until it is built and its combo options arrived, and closes its
// tab; repeats screens times. The heap is read after the first warmUp screens and at the end.
TSoak MeasureSoak(int screens, int warmUp, int fields)
{
    TSlowServer server;
    server.InstallAsSystemConfig();
    ScriptMenu(server, "soak");
    server.Script("/soak/campos", {bench::MixedDescriptors(fields, true).dump()});
    server.Script("/categorias", {Options()});

    TfrmPrincipal window;
    window.show();
    Settle(300);
    const std::size_t requestsPerScreen = 1 + std::size_t(fields / (bench::mkLoadingCombo + 1));
    TSoak result;
    long heapAfterWarmUp = 0;
    for (int i = 1; i <= screens; ++i) {
        const std::size_t requests = server.RequestCount() + requestsPerScreen;
        bool built = false;
        window.OpenScreen(QStringLiteral("Soak"), QStringLiteral("soak"));
        QObject::connect(window.CurrentScreen(), &TfrmCadastroPadrao::fieldsLoaded, &window, [&built] { built = true; });
        if (!RunUntil([&] { return built && server.RequestCount() >= requests; }, 10000))
            return result;
        Settle(10); // the last options are filled in and the screen is painted
        window.abasTabClosed(window.abas->currentIndex());
        if (i == warmUp)
            heapAfterWarmUp = SettledHeapKiB();
    }
    result.KeptKiBPerScreen = double(SettledHeapKiB() - heapAfterWarmUp) / (screens - warmUp);
    result.Complete = true;
    return result;
}

// ---- the GUI thread's longest stall

// Longest interval between two ticks of a 10 ms timer while the event loop runs for ms.
double LongestTimerGapMs(int ms)
{
    QElapsedTimer clock;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(10);
    qint64 last = 0;
    qint64 longest = 0;
    QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    tick.start();
    Settle(ms);
    return double(longest) / 1e6;
}

struct TStall
{
    double BusyMs = 0;
    double IdleMs = 0;
    std::size_t Requests = 0;
};

// Each screen sends its descriptor request and a record load at once, and one options request per
// loading combo box once it is built: 10 screens of 33 fields (3 such combos) make 50 requests.
TStall MeasureStall(int screens, int fields)
{
    constexpr int delayMs = 200;
    TSlowServer server;
    server.InstallAsSystemConfig();
    ScriptMenu(server, "lento");
    const TSlowServer::TAnswer descriptors{bench::MixedDescriptors(fields, true).dump(), delayMs};
    const TSlowServer::TAnswer record{
        TJson({{"id", 1}, {"campo0", 42}, {"campo1", "texto"}, {"campo2", true}, {"campo3", "2024-05-10"}}).dump(), delayMs};
    for (int i = 1; i <= screens; ++i) {
        server.Script("/lento" + std::to_string(i) + "/campos", descriptors);
        server.Script("/lento" + std::to_string(i) + "/1", record);
    }
    server.Script("/categorias", {Options(), delayMs});

    TfrmPrincipal window;
    window.show();
    Settle(300);
    TStall result;
    result.IdleMs = LongestTimerGapMs(1500);

    server.ClearRequests();
    for (int i = 1; i <= screens; ++i) {
        window.OpenScreen(QStringLiteral("Cadastro %1").arg(i), QStringLiteral("lento%1").arg(i));
        window.CurrentScreen()->Load(1);
    }
    // Descriptors and records answer at 200 ms, the combo options 200 ms after their screen is built.
    result.BusyMs = LongestTimerGapMs(1500);
    result.Requests = server.RequestCount();
    return result;
}

// ---- the GUI thread's longest stall while records with filled lookups are loaded

// Row 8's descriptors with two more lookup edits: five in all (every eleventh field from campo7).
TJson LookupDescriptors()
{
    TJson descriptors = bench::MixedDescriptors(33, true);
    descriptors.push_back(bench::MixedDescriptor(40, true));
    descriptors.push_back(bench::MixedDescriptor(51, true));
    return descriptors;
}

// A record whose five lookup fields hold the keys 1 to 5.
TJson RecordWithLookups()
{
    TJson record = {{"id", 1}, {"campo0", 42}, {"campo1", "texto"}};
    int key = 0;
    for (const char *name : {"campo7", "campo18", "campo29", "campo40", "campo51"})
        record[name] = ++key;
    return record;
}

// The screens are built first; then each loads one record, whose five lookup descriptions are
// requested from the same 50 ms server. Only the loads are measured.
TStall MeasureLookupStall(int screens)
{
    constexpr int delayMs = 50;
    constexpr int lookups = 5;
    TSlowServer server;
    server.InstallAsSystemConfig();
    ScriptMenu(server, "consulta");
    const TSlowServer::TAnswer descriptors{LookupDescriptors().dump(), delayMs};
    const TSlowServer::TAnswer record{RecordWithLookups().dump(), delayMs};
    for (int i = 1; i <= screens; ++i) {
        server.Script("/consulta" + std::to_string(i) + "/campos", descriptors);
        server.Script("/consulta" + std::to_string(i) + "/1", record);
    }
    for (int key = 1; key <= lookups; ++key)
        server.Script("/clientes/" + std::to_string(key), {TJson({{"id", key}, {"nome", "Cliente " + std::to_string(key)}}).dump(), delayMs});
    server.Script("/categorias", {Options()});

    TfrmPrincipal window;
    window.show();
    Settle(300);
    TStall result;
    result.IdleMs = LongestTimerGapMs(1000);

    QList<TfrmCadastroPadrao *> opened;
    int built = 0;
    for (int i = 1; i <= screens; ++i) {
        window.OpenScreen(QStringLiteral("Consulta %1").arg(i), QStringLiteral("consulta%1").arg(i));
        opened << window.CurrentScreen();
        QObject::connect(opened.last(), &TfrmCadastroPadrao::fieldsLoaded, &window, [&built] { ++built; });
    }
    if (!RunUntil([&] { return built == screens; }, 30000))
        return result;
    Settle(300); // the combo options arrive
    server.ClearRequests();
    for (TfrmCadastroPadrao *screen : opened)
        screen->Load(1);
    // One blocking description after another would take screens x 5 x 50 ms; the window covers it.
    result.BusyMs = LongestTimerGapMs(1000 + screens * lookups * delayMs);
    result.Requests = server.RequestCount();
    return result;
}

// ---- the search window's export against one GET of the same records

// Record n of the export: eight members, five of them exported.
TJson ExportRecord(int n)
{
    return {{"id", n}, {"nome", "Cliente " + std::to_string(n) + " da Silva"}, {"cidade", "São Paulo"},
        {"saldo", n * 1.25}, {"ativo", n % 2 == 0}, {"cadastro", "2024-05-10"}, {"limite", n * 10},
        {"observacao", "=sem observação"}};
}

std::string ExportPage(int records, int page, int size)
{
    TJson content = TJson::array();
    for (int n = page * size + 1; n <= std::min((page + 1) * size, records); ++n)
        content.push_back(ExportRecord(n));
    return TJson {{"content", content}, {"totalPages", (records + size - 1) / size}, {"number", page}}.dump();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct TExport
{
    double OursMs = 0;
    double LimitMs = 0;
    bool Complete = false;
};

// Medians of samples of both sides taken in turn, on one shown search window.
TExport MeasureExport(int records, int samples)
{
    TSlowServer server;
    server.InstallAsSystemConfig();
    server.Script("/clientes/filtros", {"[]"});
    server.Script("/clientes/campos/pesquisa",
        {R"([{"nome":"id","label":"Código","tipo":"long"},{"nome":"nome","label":"Nome","tipo":"string"},)"
         R"({"nome":"cidade","label":"Cidade","tipo":"string"},{"nome":"saldo","label":"Saldo","tipo":"double"},)"
         R"({"nome":"observacao","label":"Observação","tipo":"string"}])"});
    const int size = TSearchExport::LargePageSize;
    for (int page = 0; page * size < records; ++page)
        server.Script("/clientes?size=" + std::to_string(size) + "&page=" + std::to_string(page),
            {ExportPage(records, page, size)});
    server.Script("/clientes?size=10&page=0", {ExportPage(records, 0, 10)});
    const std::string all = "clientes?size=" + std::to_string(records) + "&page=0";
    server.Script("/" + all, {ExportPage(records, 0, records)});

    int boxes = 0;
    TMessageBox::SetHandler([&boxes](const TMessageBoxCall &) {
        ++boxes;
        return TMessageResult::Ok;
    });
    TExport result;
    QTemporaryDir folder;
    TfrmPesquisaPadrao window;
    window.SetPath(QStringLiteral("clientes"));
    window.show();
    if (!RunUntil([&] { return window.cdsPesquisa()->FieldCount() == 5; }, 10000))
        return result;
    window.findChild<QPushButton *>(QStringLiteral("btPesquisar"))->click();
    if (!RunUntil([&] { return window.cdsPesquisa()->RecordCount() == 10; }, 10000))
        return result;

    std::vector<double> ours, limit;
    QElapsedTimer clock;
    bool complete = true;
    for (int i = 0; i < samples && complete; ++i) {
        const int before = boxes;
        const QString file = folder.filePath(QStringLiteral("clientes%1.csv").arg(i));
        clock.start();
        window.Export(file);
        complete = RunUntil([&] { return boxes > before; }, 60000) && QFile::exists(file);
        ours.push_back(double(clock.nsecsElapsed()) / 1e6);
        QFile::remove(file);

        std::size_t rows = 0;
        bool answered = false;
        clock.start();
        THttpVerbs::Get(QString::fromStdString(all), &window, [&](const TRestResult &answer) {
            const TJson *page = answer.Object();
            rows = page && page->contains("content") ? page->at("content").size() : 0;
            answered = true;
        });
        complete = complete && RunUntil([&] { return answered; }, 60000) && rows == std::size_t(records);
        limit.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    TMessageBox::SetHandler({});
    result.OursMs = Median(ours);
    result.LimitMs = Median(limit);
    result.Complete = complete && boxes == samples;
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    QTemporaryDir empty; // no config.ini: the servers below are installed directly
    dmGlobal = new TdmGlobal(empty.filePath(QStringLiteral("config.ini")), &app);
    const bool quick = bench::QuickRun();

    // First, so what the other rows leave behind (threads, caches, freed memory) does not count.
    const int soakScreens = quick ? 30 : 1000;
    const int soakWarmUp = quick ? 10 : 200;
    const TSoak soak = MeasureSoak(soakScreens, soakWarmUp, 11);
    bench::PrintRow("7s", "heap kept per screen over " + std::to_string(soakScreens) + " opens and closes, after the first "
                              + std::to_string(soakWarmUp),
                    bench::Format("%.3f KiB/screen", soak.KeptKiBPerScreen), "-", "-", "<= 0.1 KiB/screen",
                    soak.Complete ? bench::Verdict(soak.KeptKiBPerScreen <= 0.1) : "ERROR");

    const int screens = quick ? 2 : 20;
    const TMemory memory = MeasureScreens(screens, quick ? 5 : 50);
    const double perScreenMb = memory.PerScreenKiB / 1024.0;
    bench::PrintRow("7", "memory of " + std::to_string(screens) + " open screens of " + std::to_string(quick ? 5 : 50)
                             + " fields, per screen",
                    bench::Format("%.2f MB/screen", perScreenMb),
                    bench::Format("%.1f MB window", memory.WindowKiB / 1024.0),
                    bench::Format("%.1f%%/screen", memory.WindowKiB > 0 ? 100.0 * memory.PerScreenKiB / memory.WindowKiB : 0),
                    "<= 1 MB/screen", memory.Complete ? bench::Verdict(perScreenMb <= 1.0) : "ERROR");

    bench::PrintRow("7h", "row 7: heap allocated and kept per screen", bench::Format("%.2f MB/screen", memory.HeapPerScreenKiB / 1024.0),
                    "-", "-", "-", "INFO");
    bench::PrintRow("7t", "row 7: PSS per screen once free heap pages are returned (malloc_trim)",
                    bench::Format("%.2f MB/screen", memory.TrimmedPerScreenKiB / 1024.0), "-", "-", "-", "INFO");

    const int stallScreens = quick ? 1 : 10;
    const TStall stall = MeasureStall(stallScreens, 33);
    const std::size_t expected = std::size_t(stallScreens) * 5;
    bench::PrintRow("8", "longest GUI stall, " + std::to_string(stall.Requests) + " requests to a 200 ms server vs idle 10 ms timer",
                    bench::Format("%.1f ms", stall.BusyMs), bench::Format("%.1f ms", stall.IdleMs),
                    bench::Format("%.2fx", stall.IdleMs > 0 ? stall.BusyMs / stall.IdleMs : 0), "<= 50 ms",
                    stall.Requests == expected ? bench::Verdict(stall.BusyMs <= 50) : "ERROR");

    const int lookupScreens = quick ? 1 : 10;
    const TStall lookups = MeasureLookupStall(lookupScreens);
    const std::size_t lookupRequests = std::size_t(lookupScreens) * 6; // the record and 5 descriptions
    bench::PrintRow("8b", "row 8 loading " + std::to_string(lookupScreens) + " records with 5 filled lookups, 50 ms server ("
                              + std::to_string(lookups.Requests) + " requests) vs idle 10 ms timer",
                    bench::Format("%.1f ms", lookups.BusyMs), bench::Format("%.1f ms", lookups.IdleMs),
                    bench::Format("%.2fx", lookups.IdleMs > 0 ? lookups.BusyMs / lookups.IdleMs : 0), "<= 50 ms",
                    lookups.Requests == lookupRequests ? bench::Verdict(lookups.BusyMs <= 50) : "ERROR");

    const int exported = quick ? 1000 : 10000;
    const TExport exporting = MeasureExport(exported, quick ? 1 : 9);
    const std::string what = "export of " + std::to_string(exported) + " records to CSV (pages of "
                           + std::to_string(TSearchExport::LargePageSize) + ") vs one GET of the same records";
    if (exporting.Complete)
        bench::PrintRatioRow("13", what, exporting.OursMs, exporting.LimitMs, "%.1f ms", 1.5);
    else
        bench::PrintRow("13", what, "-", "-", "-", "<= 1.50x", "ERROR (export incomplete)");
    TRequestPool::Shutdown(2000);
    return 0;
}
