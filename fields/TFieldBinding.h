#pragma once

#include "metadata/TFieldDescriptor.h"

#include <QString>

class QWidget;

// The descriptor an input control was made from, kept on the control for its whole life: the
// member name its value is saved under, its caption, whether it is required. Nothing reads these
// back from object names or labels. The descriptor and the member are a dynamic property of the
// control (a QVariant holding both), so they live and die with the control.
class TFieldBinding final
{
public:
    TFieldBinding() = delete;

    // Keeps descriptor on control; member is the record member the control's value is saved
    // under (the descriptor's Name, or Name + "Root" for the main combo box of a sub-object).
    static void Bind(QWidget *control, TFieldDescriptorPtr descriptor, const QString &member);
    // The control's descriptor; null for a control not made from one.
    static const TFieldDescriptor *DescriptorOf(const QWidget *control);
    // The record member the control's value belongs to; empty for a control not made from a descriptor.
    static QString MemberOf(const QWidget *control);
    // The descriptor's Caption, empty for a control not made from a descriptor.
    static QString CaptionOf(const QWidget *control);
    static bool IsRequired(const QWidget *control);
};
