/*
 * Builds the debug pane: a vertical splitter holding a request section and a response section,
 * each a caption over a JSON view. Both views share one popup menu; opening it records which view
 * it came from, and "Formatar Json" reformats that view's text. ShowSizes sets the divider from
 * the request height and then lets the saved layout override it.
 */
#include "screens/TDebugPane.h"

#include "gui/TLayoutSettings.h"
#include "gui/TMessageBox.h"
#include "rest/FormatJson.h"
#include "screens/TJsonView.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Where the divider between request and answer keeps what the user made of it.
const QString kDebugViewsKey = QStringLiteral("cadastro/requisicaoResposta");
// The width in pixels the pane is resized to at construction; its height stays as it is.
constexpr int kDesignWidth = 185;

} // namespace

TDebugPane::TDebugPane(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("panelDebug"));
    resize(kDesignWidth, height());
    auto *paneLayout = new QVBoxLayout(this);
    paneLayout->setContentsMargins(0, 0, 0, 0);

    popDebug = new QMenu(this);
    popDebug->setObjectName(QStringLiteral("popDebug"));
    QAction *format = popDebug->addAction(QStringLiteral("Formatar Json"));
    format->setObjectName(QStringLiteral("FormatarJson1"));
    // Errors raised while formatting are shown to the user rather than only logged.
    connect(format, &QAction::triggered, this, [this] { ShowErrorsOf([this] { FormatarJson1Click(); }); });

    // Request above, response below, with a 3-pixel splitter between them.
    FViews = new QSplitter(Qt::Vertical, this);
    FViews->setObjectName(QStringLiteral("SplitterDebug"));
    FViews->setHandleWidth(3);
    FViews->setChildrenCollapsible(false);
    TLayoutSettings::KeepSplitter(FViews, kDebugViewsKey);
    AddSection(lblRequest, edtRequest, QStringLiteral("Request"));
    AddSection(lblResponse, edtResponse, QStringLiteral("Response"));
    lblRequest->setObjectName(QStringLiteral("lblRequest"));
    lblResponse->setObjectName(QStringLiteral("lblResponse"));
    edtRequest->setObjectName(QStringLiteral("edtRequest"));
    edtResponse->setObjectName(QStringLiteral("edtResponse"));
    // Index 1 is the response section, so height gained on resize goes to the answer.
    FViews->setStretchFactor(1, 1);
    paneLayout->addWidget(FViews);
}

// Label and view are taken by reference so the caller's member pointers get set. Sections are
// added in call order, which makes the request index 0 and the response index 1, as
// setStretchFactor and ShowSizes expect.
void TDebugPane::AddSection(QLabel *&label, TJsonView *&view, const QString &caption)
{
    auto *section = new QWidget(FViews);
    auto *sectionLayout = new QVBoxLayout(section);
    sectionLayout->setContentsMargins(0, 0, 0, 0);
    sectionLayout->setSpacing(0);
    label = new QLabel(caption, section);
    view = NewJsonView(section);
    sectionLayout->addWidget(label);
    // The view takes the section's spare height while the label keeps its size hint.
    sectionLayout->addWidget(view, 1);
    FViews->addWidget(section);
}

TJsonView *TDebugPane::NewJsonView(QWidget *parent)
{
    auto *view = new TJsonView(parent);
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(13);
    view->setFont(font);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QPlainTextEdit::customContextMenuRequested, this, [this, view](const QPoint &pos) {
        // FPopupView is a QPointer, so a view destroyed before the menu action reads as null.
        FPopupView = view;
        popDebug->popup(view->viewport()->mapToGlobal(pos));
    });
    return view;
}

void TDebugPane::ShowSizes(int requestHeight)
{
    const int top = lblRequest->sizeHint().height() + requestHeight;
    // Example: a caption hint of 20 and requestHeight 100 give top 120; a 400-pixel splitter with
    // its 3-pixel handle leaves 277 for the response. qMax keeps the second size from going below
    // zero.
    FViews->setSizes({top, qMax(0, FViews->height() - FViews->handleWidth() - top)});
    // Restoring comes after the computed sizes, so a divider position the user saved wins over
    // them.
    TLayoutSettings::RestoreSplitter(FViews, kDebugViewsKey);
}

void TDebugPane::FormatarJson1Click()
{
    TJsonView *view = FPopupView;
    // Null when the popup was never opened or its view has since been destroyed.
    if (!view)
        return;
    const QString text = view->Json();
    view->SetJson(FJsonFormatter ? FJsonFormatter(text) : FormatJsonLocally(text));
}
