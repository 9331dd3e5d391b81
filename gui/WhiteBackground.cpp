/*
 * Switches the widget to the palette's base role and fills its background with it.
 */
#include "gui/WhiteBackground.h"

#include <QPalette>
#include <QWidget>

void SetWhiteBackground(QWidget *widget)
{
    widget->setBackgroundRole(QPalette::Base);
    widget->setAutoFillBackground(true);
}
