#pragma once

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

// The control lists a screen hands to the field engine. The screen's widgets own the controls;
// the lists only point at them, and a control destroyed meanwhile is skipped.

// The input controls of one screen, in descriptor order; each control carries the descriptor it
// was made from and the record member its value belongs to (TFieldBinding).
using TFieldMap = QList<QPointer<QWidget>>;
// Object groups: the group's member name in the record -> the controls of its sub-fields.
using TGroupMap = QMap<QString, TFieldMap>;
