#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSplitter;

// Keeps a splitter's sizes in layout.ini once the user lets go of a handle, and when the splitter
// goes if a drag was never let go of: a drag moves a handle many times, and the file is written
// once for it. Owned by the splitter it watches; holds the last sizes the user dragged to.
class TSplitterKeeper final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TSplitterKeeper)

public:
    TSplitterKeeper(QSplitter *splitter, const QString &key);
    ~TSplitterKeeper() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Moved();
    void WriteIfMoved();

    QSplitter *FSplitter;
    QString FKey;
    QByteArray FMovedState; // the sizes dragged to and not yet written; empty when none
};
