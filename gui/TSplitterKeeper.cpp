#include "gui/TSplitterKeeper.h"

#include "gui/TLayoutSettings.h"

#include <QEvent>
#include <QSplitter>

TSplitterKeeper::TSplitterKeeper(QSplitter *splitter, const QString &key)
    : QObject(splitter), FSplitter(splitter), FKey(key)
{
    // Only a drag by the user moves a splitter's handle with this signal.
    connect(splitter, &QSplitter::splitterMoved, this, &TSplitterKeeper::Moved);
}

// The splitter is half gone when its children go, so only the state taken during the drag is used.
TSplitterKeeper::~TSplitterKeeper()
{
    WriteIfMoved();
}

void TSplitterKeeper::Moved()
{
    FMovedState = FSplitter->saveState();
    // Handles come and go with the splitter's widgets; watching them again is harmless.
    for (int i = 1; i < FSplitter->count(); ++i)
        FSplitter->handle(i)->installEventFilter(this);
}

bool TSplitterKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease)
        WriteIfMoved();
    return QObject::eventFilter(watched, event);
}

void TSplitterKeeper::WriteIfMoved()
{
    if (FMovedState.isEmpty())
        return;
    TLayoutSettings::Write(FKey, FMovedState);
    FMovedState.clear();
}
