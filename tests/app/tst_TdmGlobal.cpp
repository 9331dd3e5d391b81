#include "app/TdmGlobal.h"
#include "config/TSystemConfig.h"
#include "tests/support/WriteFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// The global module: which configuration file it reads, that it fills SystemConfig from it, and
// the shared icons. What the file's keys mean: tests/config/tst_TSystemConfig.
class TestdmGlobal final : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;

    QString WriteConfig(const QByteArray &content) { return WriteConfigFile(FDir, content); }

private slots:
    void fillsSystemConfigFromItsFile()
    {
        TdmGlobal module(WriteConfig("[config]\nservidor=http://api.local\nporta=9090\n"), nullptr);
        QCOMPARE(SystemConfig->getPath(QStringLiteral("acesso/menus")), QStringLiteral("http://api.local:9090/acesso/menus"));
    }

    // The file is looked for beside the executable and in the user's folder, never in the working
    // folder (the order itself: tst_TConfigLocation).
    void workingFolderPlaysNoPart()
    {
        const QString inWorkingFolder = WriteConfig("[config]\nporta=1\n");
        const QString before = QDir::currentPath();
        QDir::setCurrent(FDir.path());
        const QString chosen = TdmGlobal::DefaultConfigFile();
        QDir::setCurrent(before);
        QVERIFY(QFileInfo(chosen).isAbsolute());
        QVERIFY2(QFileInfo(chosen) != QFileInfo(inWorkingFolder), qPrintable(chosen));
    }

    void imagesHoldEightIcons()
    {
        TdmGlobal module(FDir.filePath(QStringLiteral("absent.ini")), nullptr);
        QCOMPARE(module.Images.size(), 8);
        for (const QIcon &icon : module.Images)
            QVERIFY(!icon.pixmap(16, 16).isNull());
    }
};

QTEST_MAIN(TestdmGlobal)
#include "tst_TdmGlobal.moc"
