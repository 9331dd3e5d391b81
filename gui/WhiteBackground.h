#pragma once

class QWidget;

// Paints widget's background in the palette's base colour, the white of edit boxes. Only the
// background role changes, never the palette: a palette set on a widget gets a cache key of its
// own, passed on to all its children, and Qt's style caches keep what they draw under those keys,
// so a screen opened with new keys left its entries there for good. A style sheet would cost
// each widget its own style data.
void SetWhiteBackground(QWidget *widget);
