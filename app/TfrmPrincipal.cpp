/*
 * Builds and runs the main window: a splitter with a dark side bar (logo, menu filter, accordion
 * of menu sections) beside a content area where a tab bar sits over a stack of screens. The menu
 * comes from a synchronous GET at construction and on each ReloadMenus, and FMenuLoaded records
 * whether it answered 2xx. Each click on a menu link opens a new TfrmCadastroPadrao. Its tab
 * stores a running key as tab data, and FFormList maps that key to the screen, so tabs can move
 * without losing their screens. Closing a tab or the window first asks about unsaved changes, and
 * the window geometry is kept through TLayoutSettings.
 */
#include "app/TfrmPrincipal.h"

#include "app/TScreenTabBar.h"
#include "app/TdmGlobal.h"
#include "gui/TFonts.h"
#include "gui/TIcons.h"
#include "gui/TLayoutSettings.h"
#include "app/AppLog.h"

#include "rest/JsonUtils.h"
#include "rest/TApiPaths.h"
#include "rest/THttpClient.h"
#include "rest/THttpVerbs.h"
#include "gui/TMessageBox.h"
#include "screens/TfrmCadastroPadrao.h"
#include "widgets/TFocusedInput.h"
#include "widgets/TLXAccordion.h"
#include "widgets/TLXAccordionCollection.h"
#include "widgets/TLXAccordionItem.h"
#include "widgets/TLXAccordionTab.h"
#include "widgets/TLXImageList.h"
#include "widgets/TLXLinkList.h"
#include "widgets/TLXLinkListCollection.h"
#include "widgets/TLXLinkListItem.h"
#include "widgets/TLXLinkListLabel.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QPixmapCache>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace {

const QColor kSideBar(0x28, 0x2E, 0x3E); // 4075048
const QColor kSectionLine(0x5E, 0x65, 0x78); // 7890270
const QColor kCloseBox(0x9A, 0x98, 0x98); // 10000538
const QColor kCloseCross(0x3C, 0x36, 0x36); // 3552828

// A plain QWidget paints no background of its own, so the palette's Window role is set and
// auto-fill turned on; children drawn over it then sit on this colour.
void FillBackground(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QWidget *NewPanel(QWidget *parent, const QString &name, const QColor &colour)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(name);
    FillBackground(panel, colour);
    return panel;
}

QPixmap CloseBoxPixmap(const QColor &box, const QColor &cross)
{
    // The rounded box is inset half a pixel, from 0.5 to 13.5, so its antialiased edge falls on
    // whole pixels. The two strokes run from (4,4) to (10,10), leaving a 4-pixel margin inside the
    // 14-pixel square.
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(box);
    painter.drawRoundedRect(QRectF(0.5, 0.5, 13, 13), 2, 2);
    painter.setPen(QPen(cross, 1.6));
    painter.drawLine(QPointF(4, 4), QPointF(10, 10));
    painter.drawLine(QPointF(10, 4), QPointF(4, 10));
    return pixmap;
}

// Drawn once: every tab shares the one icon, so the style's caches of its pictures, keyed on the
// icon, are filled once rather than once per tab opened.
const QIcon &CloseBoxIcon()
{
    // Built on the first call rather than at namespace scope, because a QPixmap needs the
    // application object to exist.
    static const QIcon icon = [] {
        QIcon drawn(CloseBoxPixmap(kCloseBox, kCloseCross));
        drawn.addPixmap(CloseBoxPixmap(QColor(0x80, 0x80, 0x00), QColor(0x00, 0x80, 0x00)), QIcon::Disabled);
        return drawn;
    }();
    return icon;
}

// Runs a menu action. What it raises is logged with its detail and shown to the user as the
// sentence given: the detail is a developer's text, in English.
template <typename TWork>
void RunMenuAction(const QString &failure, TWork &&work)
{
    // Both handlers log and then swallow the exception, so a failing menu action never leaves the
    // slot that ran it and the window goes on working.
    try {
        work();
    } catch (const std::exception &error) {
        qCWarning(lcApp) << failure << error.what();
        TMessageBox::Show(failure, TMessageKind::Error, QApplication::applicationName());
    } catch (...) {
        qCWarning(lcApp) << failure << "(an exception that is no std::exception)";
        TMessageBox::Show(failure, TMessageKind::Error, QApplication::applicationName());
    }
}

// Shared by a click on a menu link and by Enter in the menu filter.
const QString kOpenFailure = QStringLiteral("Não foi possível abrir a tela.");

const QString kGeometryKey = QStringLiteral("principal/geometria");
const QString kSideBarKey = QStringLiteral("principal/barraLateral");
// The side bar's header is laid out for this width; the user may widen the bar for long entries.
constexpr int kSideBarWidth = 230;
constexpr int kSideBarWidest = 600;

} // namespace

TfrmPrincipal::TfrmPrincipal(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(QStringLiteral("QuorelApi"));
    setFont(TFonts::Of(TFontFace::Window, 8));
    resize(931, 516);
    // The resize gives the size the window returns to when un-maximised on a first run.
    setWindowState(Qt::WindowMaximized);
    // Where the user last left the window, maximised or not; nothing kept keeps the above.
    const QByteArray kept = TLayoutSettings::Read(kGeometryKey);
    // An empty value means nothing is kept. When kept data cannot be applied, the defaults set
    // above stay.
    if (!kept.isEmpty() && !restoreGeometry(kept))
        qCWarning(lcApp) << "the kept window geometry does not apply";

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildSplitter());
    // The key setup reaches edtPesquisaMenu, abas and Menus, so it must come after BuildSplitter.
    // FormCreate comes last and fetches the menu into the accordion that is already built.
    AddShortcuts();
    AddScreenSwitchKeys();
    AddMenuKeys();
    FormCreate();
}

TfrmPrincipal::~TfrmPrincipal() = default;

// ---- layout

QWidget *TfrmPrincipal::BuildSplitter()
{
    divisor = new QSplitter(Qt::Horizontal, this);
    divisor->setObjectName(QStringLiteral("divisorBarraLateral"));
    divisor->setChildrenCollapsible(false);
    divisor->setHandleWidth(3);
    divisor->addWidget(BuildSideBar());
    divisor->addWidget(BuildContent());
    // The handle in the side bar's colour, as part of the bar.
    FillBackground(divisor->handle(1), kSideBar);
    divisor->setStretchFactor(0, 0);
    divisor->setStretchFactor(1, 1);
    // These are only the starting sizes. width() is still the 931 set by resize, and stretch
    // factor 1 gives any extra width to the content, never to the side bar.
    divisor->setSizes({kSideBarWidth, width() - kSideBarWidth});
    TLayoutSettings::RestoreSplitter(divisor, kSideBarKey);
    TLayoutSettings::KeepSplitter(divisor, kSideBarKey);
    return divisor;
}

QWidget *TfrmPrincipal::BuildSideBar()
{
    barraLateral = NewPanel(this, QStringLiteral("Panel12"), kSideBar);
    // The bar stays between 230 and 600 pixels wide. Together with setChildrenCollapsible(false),
    // this means dragging cannot hide it.
    barraLateral->setMinimumWidth(kSideBarWidth);
    barraLateral->setMaximumWidth(kSideBarWidest);
    auto *column = new QVBoxLayout(barraLateral);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The header: the logo, and below it the menu filter in its frame, as wide as the side bar.
    QWidget *cabecalhoMenu = NewPanel(barraLateral, QStringLiteral("Panel13"), kSideBar);
    // 93 = top margin 9 + logo 41 + spacing 6 + filter frame 29 + bottom margin 8.
    cabecalhoMenu->setFixedHeight(93);
    auto *header = new QVBoxLayout(cabecalhoMenu);
    header->setContentsMargins(3, 9, 6, 8);
    header->setSpacing(6);
    auto *logotipo = new QLabel(cabecalhoMenu);
    logotipo->setObjectName(QStringLiteral("Image11"));
    logotipo->setContentsMargins(4, 0, 0, 0);
    // The extra 4 pixels hold the label's left contents margin, so the 211-pixel bitmap is not
    // clipped. With the header's margins of 3 and 6, the header needs 224 pixels, within the bar's
    // 230.
    logotipo->setFixedSize(4 + 211, 41);
    // A bitmap rendered from resources/icons/logo.svg: drawing the SVG's text at start-up costs more
    // than the rest of the side bar. Read at the screen's pixel ratio.
    const bool sharp = logotipo->devicePixelRatioF() > 1;
    QPixmap logo = TIcons::ReadPng(sharp ? QStringLiteral(":/icons/logo@2x.png") : QStringLiteral(":/icons/logo.png"));
    // The @2x bitmap has twice the pixels, and a ratio of 2 draws it at the same logical size as
    // the plain one.
    logo.setDevicePixelRatio(sharp ? 2 : 1);
    logotipo->setPixmap(logo);
    header->addWidget(logotipo);

    auto *molduraPesquisa = new QFrame(cabecalhoMenu);
    molduraPesquisa->setObjectName(QStringLiteral("Shape4"));
    // Leaves room for the 24-pixel magnifier between the filter row's top and bottom margins of 3
    // and 2.
    molduraPesquisa->setFixedHeight(29);
    molduraPesquisa->setStyleSheet(QStringLiteral("QFrame#Shape4 { background: #282E3E; border: 1px solid #5E6578; }"));
    header->addWidget(molduraPesquisa);
    auto *filterRow = new QHBoxLayout(molduraPesquisa);
    filterRow->setContentsMargins(4, 3, 6, 2);
    filterRow->setSpacing(5);

    auto *lupa = new QLabel(molduraPesquisa);
    lupa->setObjectName(QStringLiteral("Image10"));
    lupa->setFixedSize(24, 24);
    lupa->setPixmap(TIcons::Of(TIcon::Magnifier).pixmap(QSize(24, 24)));
    filterRow->addWidget(lupa);

    edtPesquisaMenu = new QLineEdit(molduraPesquisa);
    edtPesquisaMenu->setObjectName(QStringLiteral("edtPesquisaMenu"));
    edtPesquisaMenu->setFixedHeight(19);
    edtPesquisaMenu->setFrame(false);
    edtPesquisaMenu->setFont(TFonts::Of(TFontFace::Content, 10));
    edtPesquisaMenu->setStyleSheet(QStringLiteral("QLineEdit { background: #282E3E; color: white; border: none; }"));
    // The filter runs again on every keystroke, over every section.
    connect(edtPesquisaMenu, &QLineEdit::textChanged, this, [this] { edtPesquisaMenuChange(); });
    filterRow->addWidget(edtPesquisaMenu, 1);
    column->addWidget(cabecalhoMenu);

    Imagens = new TLXImageList(16, 16, this);
    Imagens->setObjectName(QStringLiteral("Imagens"));
    // The order matters: the accordion below picks these icons by index, 0 for the first added and
    // 1 for the second.
    Imagens->Add(TIcons::Of(TIcon::Expanded));
    Imagens->Add(TIcons::Of(TIcon::Collapsed));

    Menus = new TLXAccordion(barraLateral);
    Menus->setObjectName(QStringLiteral("Menus"));
    Menus->setButtonImageList(Imagens);
    Menus->setOpenImage(1);
    Menus->setOpenImageOver(1);
    Menus->setCloseImage(0);
    Menus->setCloseImageOver(0);
    column->addWidget(Menus, 1);
    return barraLateral;
}

QWidget *TfrmPrincipal::BuildContent()
{
    QWidget *conteudo = NewPanel(this, QStringLiteral("Panel2"), Qt::white);
    auto *column = new QVBoxLayout(conteudo);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The tab bar sits on a strip of its own colour so the area right of the last tab matches.
    QWidget *strip = NewPanel(conteudo, QStringLiteral("abasFundo"), kSideBar);
    strip->setFixedHeight(25);
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    abas = new TScreenTabBar(strip);
    abas->setObjectName(QStringLiteral("abas"));
    abas->setFixedHeight(25);
    stripLayout->addWidget(abas);
    // The stretch holds the tab bar at its own size hint on the left, so the rest of the strip
    // shows the side-bar colour. TScreenTabBar updates that hint as tabs change.
    stripLayout->addStretch(1);
    // OpenScreen and ShowScreen block this signal while they set the selection themselves, so this
    // lambda only follows changes made by the user or by the bar.
    connect(abas, &QTabBar::currentChanged, this, [this] { abasTabSelected(); });
    column->addWidget(strip);

    QWidget *areaTela = NewPanel(conteudo, QStringLiteral("Panel11"), Qt::white);
    auto *inner = new QVBoxLayout(areaTela);
    inner->setContentsMargins(10, 10, 10, 10);
    panelForm = new QStackedWidget(areaTela);
    panelForm->setObjectName(QStringLiteral("panelForm"));
    inner->addWidget(panelForm);
    column->addWidget(areaTela, 1);
    return conteudo;
}

void TfrmPrincipal::AddShortcuts()
{
    // Actions added to the window act from any child widget that has focus, including the open
    // screens.
    auto *closeTab = new QAction(QStringLiteral("Fechar aba"), this);
    closeTab->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    connect(closeTab, &QAction::triggered, this, [this] {
        // currentIndex is -1 when no tab is open, and then Ctrl+W does nothing.
        if (abas->currentIndex() >= 0)
            abasTabClosed(abas->currentIndex());
    });
    addAction(closeTab);

    auto *findMenu = new QAction(QStringLiteral("Pesquisar menu"), this);
    findMenu->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(findMenu, &QAction::triggered, this, [this] {
        edtPesquisaMenu->setFocus(Qt::ShortcutFocusReason);
        edtPesquisaMenu->selectAll();
    });
    addAction(findMenu);
}

void TfrmPrincipal::AddScreenSwitchKeys()
{
    const auto addKeys = [this](const QString &caption, const QList<QKeySequence> &keys, int step) {
        auto *action = new QAction(caption, this);
        action->setShortcuts(keys);
        connect(action, &QAction::triggered, this,
            [this, step] { static_cast<TScreenTabBar *>(abas)->SelectNeighbour(step); });
        addAction(action);
    };
    addKeys(QStringLiteral("Próxima tela"),
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)}, 1);
    addKeys(QStringLiteral("Tela anterior"),
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
         QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
        -1);
}

void TfrmPrincipal::AddMenuKeys()
{
    // Parented to the filter with WidgetShortcut, Down acts only while the filter has focus.
    // Elsewhere, such as in a screen's fields, the key keeps its usual meaning.
    auto *intoMenu = new QAction(QStringLiteral("Ir para o menu"), edtPesquisaMenu);
    intoMenu->setShortcut(QKeySequence(Qt::Key_Down));
    intoMenu->setShortcutContext(Qt::WidgetShortcut);
    connect(intoMenu, &QAction::triggered, this, [this] {
        if (TLXLinkList *links = SectionLinks(Menus->SelectedIndex()))
            links->setFocus(Qt::TabFocusReason);
    });
    edtPesquisaMenu->addAction(intoMenu);
    // Enter opens the first link the filter left visible in the selected section, so typing part
    // of a name and pressing Enter opens its screen.
    connect(edtPesquisaMenu, &QLineEdit::returnPressed, this,
        [this] { RunMenuAction(kOpenFailure, [this] { OpenFirstMenuEntry(); }); });
}

void TfrmPrincipal::OpenFirstMenuEntry()
{
    const TLXLinkList *links = SectionLinks(Menus->SelectedIndex());
    // Nothing happens when no section is selected or no link in it is shown.
    if (TLXLinkListLabel *first = links ? links->ShownLink(0) : nullptr)
        first->click();
}

// ---- the menu

void TfrmPrincipal::FormCreate()
{
    // Empties the screen map before the first menu load.
    FFormList.clear();
    ReloadMenus();
}

void TfrmPrincipal::ReloadMenus()
{
    LoadMenus();
    // Runs after a failed load too. The sections kept from before stay, and the first one is
    // selected again.
    Menus->setSelectedIndex(0);
}

void TfrmPrincipal::LoadMenus()
{
    const TRestResult response = THttpVerbs::GetSync(TApiPaths::Menu());
    // Both a transport failure and an answer outside 200–299 count as failure. For example, a 404
    // with no Error text shows "O servidor respondeu 404 ao pedir o menu." MenuLoaded reports this
    // flag to the start-up loop.
    FMenuLoaded = response.Answered() && response.Status >= 200 && response.Status < 300;
    if (!FMenuLoaded) {
        const QString failure = !response.Error.isEmpty()
            ? response.Error
            : QStringLiteral("O servidor respondeu %1 ao pedir o menu.").arg(response.Status);
        TMessageBox::Show(failure, TMessageKind::Error, QApplication::applicationName());
        return;
    }
    // Cleared only after a successful answer, so a failed reload keeps the menu already shown.
    Menus->Items()->Clear();
    // There is a single section, and every entry of the answer goes into it.
    TLXLinkList *links = AddMenuSection(QStringLiteral("Cadastros"));
    // Like every GET of the program, the menu is read as UTF-8 whatever the answer declares.
    FillMenu(links, response.Text);
}

TLXLinkList *TfrmPrincipal::AddMenuSection(const QString &title)
{
    TLXAccordionItem *section = Menus->Items()->Add();
    TLXAccordionTab *tab = section->Panel();
    auto *links = new TLXLinkList(tab);
    links->setObjectName(QStringLiteral("lnkCadastros"));
    links->setColor(kSideBar);
    tab->setContent(links);
    section->setTitle(title);
    section->setBorderColor(kSectionLine);
    section->setTitleBorderColor(kSectionLine);
    section->setTitleColor(kSectionLine);
    QFont titleFont = TFonts::Of(TFontFace::Content);
    titleFont.setBold(true);
    section->setFont(titleFont);
    section->setFontColor(Qt::white);
    return links;
}

void TfrmPrincipal::FillMenu(TLXLinkList *links, const QString &text)
{
    const std::optional<TJson> menu = ParseJson(text);
    // Text that is not a JSON array leaves the section empty, yet the menu still counts as loaded.
    if (!menu || !menu->is_array())
        return;
    // An entry without its members stops the filling; the links before it stay.
    RunMenuAction(QStringLiteral("O menu enviado pelo servidor tem uma entrada incompleta; as entradas a partir dela "
                                 "não foram carregadas."),
        [&] {
            for (const TJson &entry : *menu) {
                const QString caption = GetValueText(entry, QStringLiteral("descricao"));
                const QString resource = GetValueText(entry, QStringLiteral("resource"));
                // Both members are read before Add, so an incomplete entry adds no half-filled
                // link.
                TLXLinkListItem *link = links->Items()->Add();
                link->setText(caption);
                link->setResource(resource);
                TLXLinkListLabel *label = link->Label();
                // The connection is made with this window as context, and each click runs through
                // RunMenuAction, so a screen that fails to open shows kOpenFailure instead of
                // ending the program.
                connect(label, &TLXLinkListLabel::clicked, this,
                    [this, label] { RunMenuAction(kOpenFailure, [&] { MenuItemClick(label); }); });
            }
        });
}

TLXLinkList *TfrmPrincipal::SectionLinks(int section) const
{
    const TLXAccordionItem *item = Menus->Items()->Items(section);
    // Returns null for an index with no section, such as -1 with none selected, or when a
    // section's content is not a link list.
    return item ? qobject_cast<TLXLinkList *>(item->Panel()->Content()) : nullptr;
}

void TfrmPrincipal::MenuItemClick(TLXLinkListLabel *sender)
{
    if (sender)
        OpenScreen(sender->text(), sender->Resource());
}

void TfrmPrincipal::edtPesquisaMenuChange()
{
    const int count = Menus->Items()->Count();
    for (int i = 0; i < count; ++i)
        if (TLXLinkList *links = SectionLinks(i))
            links->Filter(edtPesquisaMenu->text());
    // When the selected section now shows nothing, the first section with a visible link is opened
    // instead. For example, a filter that empties section 0 but matches in section 2 selects 2. If
    // no section matches, the selection stays.
    const TLXLinkList *selected = SectionLinks(Menus->SelectedIndex());
    if (!selected || selected->VisibleCount() > 0)
        return;
    for (int i = 0; i < count; ++i) {
        const TLXLinkList *links = SectionLinks(i);
        if (links && links->VisibleCount() > 0) {
            Menus->setSelectedIndex(i);
            return;
        }
    }
}

// ---- screens and tabs

void TfrmPrincipal::OpenScreen(const QString &caption, const QString &resource)
{
    // A new screen is made on every call, so the same entry clicked twice opens two tabs.
    auto *screen = new TfrmCadastroPadrao(panelForm);
    // Without the global module, the screen gets no JSON formatter.
    if (dmGlobal)
        screen->SetJsonFormatter([](const QString &json) { return dmGlobal->FormatJson(json); });
    screen->SetPath(resource);
    screen->setWindowTitle(caption);

    // Keys only grow and are never reused, so a key stays tied to one screen while tab indexes
    // shift as other tabs close.
    const quint64 key = FNextTabKey++;
    const QSignalBlocker blocker(abas); // selection is made by ShowScreen once the entry exists
    // The tab shows at most 120 characters, and the tooltip holds the whole caption.
    const int index = abas->addTab(TScreenTabBar::TabCaption(caption));
    abas->setTabData(index, key);
    abas->setTabToolTip(index, caption);
    AddCloseBox(index);
    // The map entry and the stacked page must exist before ShowScreen, which finds the screen
    // through ScreenOf and the tab's key.
    FFormList.insert(key, screen);
    panelForm->addWidget(screen);
    ShowScreen(screen);
}

void TfrmPrincipal::AddCloseBox(int tabIndex)
{
    // The button looks up its tab index at click time, because closing tabs to its left changes
    // that index.
    auto *button = new QToolButton(abas);
    button->setObjectName(QStringLiteral("btFecharAba"));
    button->setAutoRaise(true);
    button->setIcon(CloseBoxIcon());
    button->setIconSize(QSize(14, 14));
    button->setFixedSize(16, 16);
    button->setCursor(Qt::ArrowCursor);
    button->setToolTip(QStringLiteral("Fechar"));
    button->setFocusPolicy(Qt::NoFocus); // Tab walks the screens' fields, not the tabs' close boxes (Ctrl+W closes)
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    connect(button, &QToolButton::clicked, this, [this, button] {
        for (int i = 0; i < abas->count(); ++i)
            if (abas->tabButton(i, QTabBar::RightSide) == button) {
                abasTabClosed(i);
                return;
            }
    });
    abas->setTabButton(tabIndex, QTabBar::RightSide, button);
}

int TfrmPrincipal::UnsavedScreens() const
{
    int count = 0;
    // A QPointer whose screen was already deleted reads as null and adds nothing to the count.
    for (const QPointer<TfrmCadastroPadrao> &screen : FFormList)
        count += screen && screen->HasUnsavedChanges();
    return count;
}

void TfrmPrincipal::closeEvent(QCloseEvent *event)
{
    TFocusedInput::Take(this); // a key typed and not yet left counts as a change
    const int unsaved = UnsavedScreens();
    if (unsaved > 0) {
        // One unsaved screen gets the screens' own question. Several get the count, e.g. 3 gives
        // "Existem alterações não gravadas em 3 telas…".
        const QString question = unsaved == 1
            ? TfrmCadastroPadrao::DiscardQuestion
            : QStringLiteral("Existem alterações não gravadas em %1 telas. Deseja descartá-las?").arg(unsaved);
        // Any answer but Yes cancels the close, and the geometry is not written.
        if (ShowMessageBox(question, TMessageKind::Question) != TMessageResult::Yes) {
            event->ignore();
            return;
        }
    }
    TLayoutSettings::Write(kGeometryKey, saveGeometry());
    QWidget::closeEvent(event);
}

TfrmCadastroPadrao *TfrmPrincipal::ScreenOf(int tabIndex) const
{
    if (tabIndex < 0 || tabIndex >= abas->count())
        return nullptr;
    // Out-of-range indexes and keys no longer in the map both give null.
    return FFormList.value(abas->tabData(tabIndex).toULongLong());
}

TfrmCadastroPadrao *TfrmPrincipal::CurrentScreen() const
{
    return qobject_cast<TfrmCadastroPadrao *>(panelForm->currentWidget());
}

void TfrmPrincipal::ShowScreen(TfrmCadastroPadrao *screen)
{
    // A screen without a tab is not shown.
    for (int i = 0; i < abas->count(); ++i) {
        if (ScreenOf(i) != screen)
            continue;
        panelForm->setCurrentWidget(screen);
        if (abas->currentIndex() != i) {
            // Blocking the bar keeps currentChanged from calling abasTabSelected, and through it
            // ShowScreen, a second time.
            const QSignalBlocker blocker(abas);
            abas->setCurrentIndex(i);
        }
        screen->TakeFocus(); // its keys act at once, however it came to front
        return;
    }
}

void TfrmPrincipal::abasTabSelected()
{
    if (TfrmCadastroPadrao *screen = ScreenOf(abas->currentIndex()))
        ShowScreen(screen);
}

void TfrmPrincipal::abasTabClosed(int index)
{
    if (index < 0 || index >= abas->count())
        return;
    const quint64 key = abas->tabData(index).toULongLong();
    // When the map holds no live screen for the key, the tab closes without a question.
    if (TfrmCadastroPadrao *asking = FFormList.value(key)) {
        const QPointer<TfrmPrincipal> self(this); // the question runs an event loop
        // A refused discard keeps the tab. If the window itself was destroyed while the question
        // was open, nothing more is touched.
        if (!asking->ConfirmDiscard() || !self)
            return;
        // Meanwhile other tabs may have closed: find this one again.
        index = -1;
        for (int i = 0; i < abas->count() && index < 0; ++i)
            if (abas->tabData(i).toULongLong() == key)
                index = i;
        if (index < 0)
            return;
    }
    {
        // The screen goes now: answers still on their way find it gone and do nothing.
        const std::unique_ptr<TfrmCadastroPadrao> screen(FFormList.take(key).data());
        if (screen) {
            screen->close();
            panelForm->removeWidget(screen.get());
        }
    }
    abas->removeTab(index); // the tab bar selects another tab, whose screen comes to front
    // With no tab left, the stack is empty and nothing is brought forward.
    if (abas->count() == 0)
        return;
    // Called even when removeTab already set the selection. ShowScreen on a screen already in
    // front only gives it focus again, so the stack and focus always end up on the bar's current
    // tab.
    abasTabSelected();
}
