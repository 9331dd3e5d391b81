#pragma once

class QPalette;
class QWidget;

// A change made to a widget kind's palette, the same for every widget it is applied to.
using TPaletteChange = void (*)(QPalette &palette);

// Gives widget its kind's palette with change applied, the one palette object every widget given
// the same change shares. A palette set on a widget normally gets a cache key of its own, and Qt's
// style caches keep what they draw under those keys, so each screen opened left new entries there
// for good. A palette with every brush set is taken by the widget as it is, key and all.
void SetSharedPalette(QWidget *widget, TPaletteChange change);
