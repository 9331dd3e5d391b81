#include "gui/SharedPalette.h"

#include <QApplication>
#include <QHash>
#include <QPalette>
#include <QWidget>

namespace {

// The kind's palette with every brush set explicitly, then changed.
QPalette BuildShared(const QWidget *widget, TPaletteChange change)
{
    QPalette palette = QApplication::palette(widget);
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = QPalette::ColorGroup(group);
            const auto r = QPalette::ColorRole(role);
            palette.setBrush(g, r, palette.brush(g, r));
        }
    change(palette);
    return palette;
}

} // namespace

void SetSharedPalette(QWidget *widget, TPaletteChange change)
{
    // One entry per change and palette of a kind; a new application palette gives new entries.
    static QHash<QPair<quintptr, qint64>, QPalette> shared;
    const auto key = qMakePair(reinterpret_cast<quintptr>(change), QApplication::palette(widget).cacheKey());
    auto found = shared.find(key);
    if (found == shared.end())
        found = shared.insert(key, BuildShared(widget, change));
    widget->setPalette(*found);
}
