#include "widgets/TLXSearchEdit.h"

#include "widgets/TLXSearchEditConfig.h"

#include <QAction>
#include <QIcon>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScopedValueRollback>

#include <stdexcept>

namespace {

// A plain magnifying glass, shown until the owner sets its own picture.
QIcon DefaultSearchIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 60, 60), 2));
    painter.drawEllipse(QRectF(2, 2, 8, 8));
    painter.setPen(QPen(QColor(60, 60, 60), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(10, 10), QPointF(14, 14));
    return QIcon(pixmap);
}

} // namespace

TLXSearchEdit::TLXSearchEdit(QWidget *parent)
    : QLineEdit(parent),
      FConfig(new TLXSearchEditConfig(this)),
      FRightButton(addAction(DefaultSearchIcon(), QLineEdit::TrailingPosition))
{
    connect(FRightButton, &QAction::triggered, this, [this] { emit rightButtonClicked(); });
    connect(this, &QLineEdit::textChanged, this, &TLXSearchEdit::Change);
}

TLXSearchEdit::~TLXSearchEdit() = default;

void TLXSearchEdit::setKeyValue(const QString &Value)
{
    FKeyValue = Value;
    if (hasFocus())
        setText(Value);
    const QPointer<TLXSearchEdit> alive(this);
    emit keyChanged();
    if (!alive)
        return;
    if (parentWidget())
        selectAll();
    setText(Value);
}

void TLXSearchEdit::setDisplayValue(const QString &Value)
{
    FDisplayValue = Value;
    if (!hasFocus())
        ShowUnfocused();
}

void TLXSearchEdit::ShowUnfocused()
{
    // Written here, the text is no description typed over the old one.
    const QScopedValueRollback showing(FShowing, true);
    setText(FDisplayValue.isEmpty() ? FKeyValue : FDisplayValue);
}

int TLXSearchEdit::KeyInteger() const
{
    if (FKeyValue.isEmpty())
        return -1;
    bool ok = false;
    const int value = FKeyValue.toInt(&ok, 10);
    if (!ok)
        throw std::invalid_argument(
            QStringLiteral("'%1' is not a valid integer value").arg(FKeyValue).toStdString());
    return value;
}

void TLXSearchEdit::setButtonIcon(const QIcon &icon)
{
    FRightButton->setIcon(icon);
}

void TLXSearchEdit::Loaded()
{
    FLoaded = true;
    ShowUnfocused();
}

void TLXSearchEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    setText(FKeyValue);
    selectAll();
}

void TLXSearchEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    TakeKey(text());
}

bool TLXSearchEdit::TakeTypedKey()
{
    // Unfocused, the edit shows the description, not a key being typed.
    return hasFocus() && TakeKey(text());
}

bool TLXSearchEdit::TakeKey(const QString &shown)
{
    // Blanks around a typed key are no part of it.
    const QString typed = shown.trimmed();
    const bool changed = typed != FKeyValue;
    const QPointer<TLXSearchEdit> alive(this);
    if (changed) {
        FKeyValue = typed;
        emit keyChanged();
    }
    // A key taken on leaving is heard of once the edit shows the description (or the key) again.
    if (alive && !hasFocus())
        ShowUnfocused();
    if (alive && changed)
        emit keyTyped();
    return changed;
}

void TLXSearchEdit::keyPressEvent(QKeyEvent *event)
{
    // Typed characters (and Backspace, which the edit treats as one) are dropped when searching only.
    const bool typesCharacter = event->key() == Qt::Key_Backspace
        || (!event->text().isEmpty() && event->text().at(0).isPrint());
    if (FSearchOnly && typesCharacter) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_F8 && HasRightButtonHandler())
        emit rightButtonClicked();
}

void TLXSearchEdit::Change()
{
    if (FLoaded && !FShowing && !hasFocus())
        FDisplayValue = text();
}

bool TLXSearchEdit::HasRightButtonHandler() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&TLXSearchEdit::rightButtonClicked));
}
