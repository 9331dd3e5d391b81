#include "convert/TRecordTable.h"
#include "gui/TLayoutSettings.h"
#include "rest/TRequestPool.h"
#include "screens/TSearchExport.h"
#include "screens/TfrmPesquisaPadrao.h"
#include "tests/support/TMessageBoxRecorder.h"
#include "tests/support/TTestServer.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kRecords = 2500;

const char *const Columns = R"([{"tipo":"Long","nome":"id","label":"Código"},)"
                            R"({"tipo":"String","nome":"nome","label":"Nome"},)"
                            R"({"tipo":"Double","nome":"preco","label":"Preço"}])";

// Record n: a name with accents, quotes and the separator in it, and a price with decimals.
TJson Record(int n)
{
    return {{"id", n}, {"nome", QStringLiteral("Peça \"%1\"; nº %1").arg(n).toStdString()}, {"preco", n + 0.5}};
}

// The line record n becomes under pt_BR.
QByteArray Line(int n)
{
    return QStringLiteral("%1;\"Peça \"\"%1\"\"; nº %1\";%1,5\r\n").arg(n).toUtf8();
}

int PageCount(int size)
{
    return (kRecords + size - 1) / size;
}

// Page page of the result in pages of size, with rows of at most rows records.
std::string Page(int page, int size, int rows)
{
    TJson content = TJson::array();
    for (int n = page * size + 1; n <= std::min(page * size + rows, kRecords); ++n)
        content.push_back(Record(n));
    return TJson {{"content", content}, {"totalPages", PageCount(size)}, {"number", page}, {"size", size}}.dump();
}

std::string PageTarget(int page, int size, const char *filter = "pe%C3%A7a")
{
    return "/produtos?size=" + std::to_string(size) + "&page=" + std::to_string(page) + "&nome=" + filter;
}

} // namespace

// "Exportar": every page of what the search finds, in turn, into one CSV file that exists only
// when it is whole.
class TestSearchExport final : public QObject
{
    Q_OBJECT

    TTestServer FServer;
    TMessageBoxRecorder FBoxes;
    QTemporaryDir FFolder;

    // A shown window on "produtos" showing the result of a search for "peça" (the first page of
    // ten rows; the export is enabled only once a result is shown).
    std::unique_ptr<TfrmPesquisaPadrao> OpenWindow()
    {
        FServer.Script("GET", PageTarget(0, 10), ScriptedAnswer(200, Page(0, 10, 10)));
        auto window = std::make_unique<TfrmPesquisaPadrao>();
        window->SetPath(QStringLiteral("produtos"));
        window->show();
        auto *exportar = window->findChild<QPushButton *>(QStringLiteral("btExportar"));
        [&] {
            QTRY_COMPARE(window->cdsPesquisa()->FieldCount(), 3);
            QTRY_VERIFY(window->findChild<QLineEdit *>(QStringLiteral("nome")));
            QVERIFY(!exportar->isEnabled());
        }();
        window->findChild<QLineEdit *>(QStringLiteral("nome"))->setText(QStringLiteral("peça"));
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("btPesquisar")), Qt::LeftButton);
        [&] {
            QTRY_COMPARE(window->cdsPesquisa()->RecordCount(), 10);
            QVERIFY(exportar->isEnabled());
        }();
        FServer.ClearRequests();
        return window;
    }

    // Page requests of size asked so far.
    int PagesAsked(int size = TSearchExport::LargePageSize) const
    {
        const std::string asked = "size=" + std::to_string(size) + "&page=";
        int pages = 0;
        for (const TRecordedRequest &request : FServer.Requests())
            pages += request.Target.find(asked) != std::string::npos;
        return pages;
    }

    QString ExportFile() const { return FFolder.filePath(QStringLiteral("produtos.csv")); }

    // The file holds every record, in order, under the titles.
    void VerifyEveryRecordWritten()
    {
        QFile file(ExportFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray expected = QStringLiteral("\uFEFFCódigo;Nome;Preço\r\n").toUtf8();
        for (int n = 1; n <= kRecords; ++n)
            expected += Line(n);
        QCOMPARE(file.readAll(), expected);
    }

    // A failed or cancelled export leaves no file at all in the folder, not even a temporary one.
    void VerifyNothingWritten()
    {
        QVERIFY(!QFile::exists(ExportFile()));
        QTRY_VERIFY(QDir(FFolder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    // Clicks "Exportar" and returns the file dialog it opens (without waiting on it).
    static QFileDialog *OpenExportDialog(TfrmPesquisaPadrao &window)
    {
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("btExportar")), Qt::LeftButton);
        auto *dialog = window.findChild<QFileDialog *>(QStringLiteral("dlgExportar"));
        return dialog && dialog->isVisible() ? dialog : nullptr;
    }

    // Every page of the result in pages of size.
    void ScriptPages(int size, int delayMs = 0)
    {
        for (int page = 0; page < PageCount(size); ++page)
            FServer.Script("GET", PageTarget(page, size), ScriptedAnswer(200, Page(page, size, size), delayMs));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FFolder.isValid());
        FServer.InstallAsSystemConfig();
        QLocale::setDefault(QLocale(QStringLiteral("pt_BR")));
    }

    void init()
    {
        FServer.ClearRequests();
        FBoxes.clear();
        FServer.Script("GET", "/produtos/filtros", {200, R"([{"tipo":"String","label":"Nome","nome":"nome"}])"});
        FServer.Script("GET", "/produtos/campos/pesquisa", {200, Columns});
    }

    void cleanup()
    {
        QFile::remove(ExportFile());
        TRequestPool::Pool().waitForDone(5000);
    }

    // The file holds the result shown, asked for in pages of 100, in page order even when later
    // pages arrive first while the progress dialog is up: a filter typed since the search changes
    // nothing.
    void everyPageInOneFile()
    {
        ScriptPages(TSearchExport::LargePageSize);
        FServer.Script("GET", PageTarget(1, TSearchExport::LargePageSize),
                       ScriptedAnswer(200, Page(1, TSearchExport::LargePageSize, TSearchExport::LargePageSize), 800));
        auto window = OpenWindow();
        window->findChild<QLineEdit *>(QStringLiteral("nome"))->setText(QStringLiteral("outro"));
        window->Export(ExportFile());
        QTRY_COMPARE_WITH_TIMEOUT(FBoxes.size(), 1, 30000);
        QCOMPARE(FBoxes.front().Text, QStringLiteral("2500 registros exportados para %1.").arg(ExportFile()));
        QCOMPARE(PagesAsked(), PageCount(TSearchExport::LargePageSize));
        QCOMPARE(FServer.RequestCount(), size_t(PageCount(TSearchExport::LargePageSize)));
        VerifyEveryRecordWritten();
        QVERIFY(!window->findChild<QProgressDialog *>() || !window->findChild<QProgressDialog *>()->isVisible());
    }

    // A back-end that does not serve 100 records at a time gets the window's own pages of ten, and
    // the file is still whole: a 400, or fewer rows than asked while it counts more pages.
    void pagesOfTheWindowsSizeWhenLargeOnesAreRefused_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("rows");
        QTest::newRow("refused") << 400 << 0;
        QTest::newRow("cut to 50 rows") << 200 << 50;
        QTest::newRow("cut to 10 rows") << 200 << 10;
    }

    void pagesOfTheWindowsSizeWhenLargeOnesAreRefused()
    {
        QFETCH(int, status);
        QFETCH(int, rows);
        ScriptPages(10);
        const int size = TSearchExport::LargePageSize;
        FServer.Script("GET", PageTarget(0, size),
            ScriptedAnswer(status, status == 400 ? R"([{"mensagemUsuario":"Tamanho de página inválido"}])"
                                                 : Page(0, rows, rows)));
        auto window = OpenWindow();
        window->Export(ExportFile());
        QTRY_COMPARE_WITH_TIMEOUT(FBoxes.size(), 1, 30000);
        QCOMPARE(FBoxes.front().Text, QStringLiteral("2500 registros exportados para %1.").arg(ExportFile()));
        QCOMPARE(PagesAsked(size), 1);
        QCOMPARE(PagesAsked(10), PageCount(10));
        VerifyEveryRecordWritten();
    }

    void cancelInTheMiddleLeavesNoFile()
    {
        ScriptPages(TSearchExport::LargePageSize, 100);
        auto window = OpenWindow();
        window->Export(ExportFile());
        QTRY_VERIFY_WITH_TIMEOUT(window->findChild<QProgressDialog *>(), 30000);
        auto *progress = window->findChild<QProgressDialog *>();
        QTRY_VERIFY_WITH_TIMEOUT(progress->isVisible(), 30000);
        QTest::mouseClick(progress->findChild<QPushButton *>(), Qt::LeftButton);
        const int asked = PagesAsked();
        QTest::qWait(200);
        QVERIFY(PagesAsked() <= asked + 1); // at most the page already on its way
        QVERIFY(PagesAsked() < PageCount(TSearchExport::LargePageSize));
        VerifyNothingWritten();
        QVERIFY(FBoxes.isEmpty());
    }

    // The grid shows decimals in the user's format (the file too, as the other tests read).
    void gridShowsNumbersInTheUsersFormat_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("price");
        QTest::newRow("pt_BR") << "pt_BR" << "1,5";
        QTest::newRow("C") << "C" << "1.5";
    }

    void gridShowsNumbersInTheUsersFormat()
    {
        QFETCH(QString, locale);
        QFETCH(QString, price);
        QLocale::setDefault(QLocale(locale));
        auto window = OpenWindow();
        auto *grid = window->findChild<QTableView *>(QStringLiteral("gridPesquisa"));
        QTRY_COMPARE(grid->model()->rowCount(), 10);
        QCOMPARE(grid->model()->index(0, 2).data().toString(), price);
        QLocale::setDefault(QLocale(QStringLiteral("pt_BR")));
    }

    // The file holds what the grid shows: dates in the user's format, the names of options and
    // looked-up records (each page waits for its names), and the keys behind the names in a column
    // of their own. A key without a name is written as it is.
    void fileHoldsWhatTheGridShows()
    {
        FServer.Script("GET", "/pedidos/filtros", {200, "[]"});
        FServer.Script("GET", "/pedidos/campos/pesquisa",
            {200,
                R"([{"nome":"id","label":"Número","tipo":"long"},{"nome":"data","label":"Data","tipo":"string"},)"
                R"({"nome":"cliente","label":"Cliente","tipo":"long"},{"nome":"tipo","label":"Tipo","tipo":"string"}])"});
        FServer.Script("GET", "/pedidos/campos",
            {200,
                R"([{"nome":"data","label":"Data","tipo":"localdate"},)"
                R"({"nome":"cliente","label":"Cliente","tipo":"long","resource":"clientes","type":"REMOTE","id":"id","displayField":"nome"},)"
                R"({"nome":"tipo","label":"Tipo","tipo":"enum","values":[{"id":"F","descricao":"Pessoa física"}]}])"});
        FServer.Script("GET", "/clientes/1", ScriptedAnswer(200, R"({"id":1,"nome":"Ana Souza"})", 300));
        const std::string rows = R"({"content":[{"id":1,"data":"2024-01-31","cliente":1,"tipo":"F"},)"
                                 R"({"id":2,"data":null,"cliente":2,"tipo":"J"}],"totalPages":1,"number":0})";
        FServer.Script("GET", "/pedidos?size=10&page=0", {200, rows});
        FServer.Script("GET", "/pedidos?size=100&page=0", {200, rows});
        TfrmPesquisaPadrao window;
        window.SetPath(QStringLiteral("pedidos"));
        window.show();
        QTRY_COMPARE(window.cdsPesquisa()->FieldCount(), 4);
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("btPesquisar")), Qt::LeftButton);
        QTRY_COMPARE(window.cdsPesquisa()->RecordCount(), 2);
        // The record's fields came; the name of client 1 is still on its way.
        const QAbstractItemModel *grid = window.findChild<QTableView *>(QStringLiteral("gridPesquisa"))->model();
        QTRY_COMPARE(grid->index(0, 1).data().toString(), QStringLiteral("31/01/2024"));
        window.Export(ExportFile());
        QTRY_COMPARE_WITH_TIMEOUT(FBoxes.size(), 1, 10000);
        QCOMPARE(FBoxes.front().Text, QStringLiteral("2 registros exportados para %1.").arg(ExportFile()));
        QFile file(ExportFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString expected = QStringLiteral("Número;Data;Cliente;Cliente (código);Tipo;Tipo (código)\r\n"
                                                "1;31/01/2024;Ana Souza;1;Pessoa física;F\r\n"
                                                "2;;2;2;J;J\r\n");
        QCOMPARE(file.readAll(), "\xEF\xBB\xBF" + expected.toUtf8());
    }

    // A page failing stops the export; the back-end's messages for the user say why, else its status.
    void failureInTheMiddleLeavesNoFile_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("box");
        QTest::newRow("no message") << "[]" << "Não foi possível exportar: o servidor respondeu 500.";
        QTest::newRow("a message") << R"({"mensagemUsuario":"Consulta cancelada pelo banco"})"
                                   << "Consulta cancelada pelo banco";
    }

    void failureInTheMiddleLeavesNoFile()
    {
        QFETCH(QString, body);
        QFETCH(QString, box);
        ScriptPages(TSearchExport::LargePageSize);
        FServer.Script("GET", PageTarget(7, TSearchExport::LargePageSize), ScriptedAnswer(500, body.toStdString()));
        auto window = OpenWindow();
        window->Export(ExportFile());
        QTRY_COMPARE_WITH_TIMEOUT(FBoxes.size(), 1, 30000);
        QCOMPARE(FBoxes.front().Text, box);
        QCOMPARE(FBoxes.front().Kind, TMessageKind::Error);
        QTest::qWait(100);
        QVERIFY(PagesAsked() <= 8 + TSearchExport::PagesInFlight); // none beyond those already on their way
        VerifyNothingWritten();
    }

    // "Exportar" asks for the file in the folder of the last export, kept with the layout for the
    // next window; with none kept, in the user's documents or home folder, never where the
    // program happened to start.
    void fileDialogOpensWhereTheLastExportWent()
    {
        TLayoutSettings::Forget();
        ScriptPages(TSearchExport::LargePageSize);
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString nothingKept = QFileInfo(documents).isDir() ? documents : QDir::homePath();
        QVERIFY(QDir(nothingKept) != QDir::current());
        {
            auto window = OpenWindow();
            QFileDialog *dialog = OpenExportDialog(*window);
            QVERIFY(dialog);
            QCOMPARE(QDir(dialog->directory()), QDir(nothingKept));
            QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(), QStringLiteral("produtos.csv"));
            dialog->selectFile(ExportFile());
            static_cast<QDialog *>(dialog)->accept(); // "Salvar"
            QTRY_COMPARE_WITH_TIMEOUT(FBoxes.size(), 1, 30000);
            QVERIFY(QFile::exists(ExportFile()));
        }
        auto window = OpenWindow();
        QFileDialog *dialog = OpenExportDialog(*window);
        QVERIFY(dialog);
        QCOMPARE(QDir(dialog->directory()), QDir(FFolder.path()));
        dialog->reject();
    }

    void windowClosedMidwayLeavesNoFile()
    {
        ScriptPages(TSearchExport::LargePageSize, 50);
        auto window = OpenWindow();
        window->Export(ExportFile());
        QTRY_VERIFY_WITH_TIMEOUT(PagesAsked() >= 5, 30000);
        window.reset();
        QTest::qWait(100);
        VerifyNothingWritten();
        QVERIFY(FBoxes.isEmpty());
    }
};

QTEST_MAIN(TestSearchExport)
#include "tst_TSearchExport.moc"
