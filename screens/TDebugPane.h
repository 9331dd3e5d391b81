#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QMenu;
class QSplitter;
class TJsonView;

// The record screen's debug pane: the last request above the last answer, each a caption and a
// JSON view, with a divider the user may drag (kept in the layout settings), and the views' popup
// menu whose "Formatar Json" formats the view it was opened on. It owns those widgets through Qt
// parents; the screen writes what it sends and receives into them.
class TDebugPane final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TDebugPane)

public:
    explicit TDebugPane(QWidget *parent = nullptr);

    // How "Formatar Json" formats; locally unless the program gives another way.
    using TJsonFormatter = std::function<QString(const QString &json)>;
    void SetJsonFormatter(TJsonFormatter formatter) { FJsonFormatter = std::move(formatter); }

    // The request view gets requestHeight pixels below its caption; then where the user last
    // dragged the divider, when they did.
    void ShowSizes(int requestHeight);
    // Formats the text of the view the popup was last opened on.
    void FormatarJson1Click();

    QLabel *lblRequest = nullptr;
    TJsonView *edtRequest = nullptr;
    QLabel *lblResponse = nullptr;
    TJsonView *edtResponse = nullptr;
    QMenu *popDebug = nullptr;

private:
    TJsonView *NewJsonView(QWidget *parent);
    void AddSection(QLabel *&label, TJsonView *&view, const QString &caption);

    QSplitter *FViews = nullptr;
    QPointer<TJsonView> FPopupView;
    TJsonFormatter FJsonFormatter;
};
