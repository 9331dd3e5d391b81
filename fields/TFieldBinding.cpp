#include "fields/TFieldBinding.h"

#include <QMetaType>
#include <QVariant>
#include <QWidget>

namespace {

// What a control carries: its descriptor (shared, so it lives as long as the control) and the
// record member its value is saved under. Kept as a dynamic property of the control, so it goes
// with the control and needs no list beside it.
class TBinding final
{
public:
    TFieldDescriptorPtr Descriptor;
    QString Member;
};

} // namespace

Q_DECLARE_METATYPE(TBinding)

namespace {

constexpr const char *kProperty = "quorelFieldBinding";

TBinding BindingOf(const QWidget *control)
{
    if (!control)
        return {};
    return control->property(kProperty).value<TBinding>();
}

} // namespace

void TFieldBinding::Bind(QWidget *control, TFieldDescriptorPtr descriptor, const QString &member)
{
    if (control)
        control->setProperty(kProperty, QVariant::fromValue(TBinding{std::move(descriptor), member}));
}

const TFieldDescriptor *TFieldBinding::DescriptorOf(const QWidget *control)
{
    // The property holds a reference to the descriptor for the control's whole life.
    return BindingOf(control).Descriptor.get();
}

QString TFieldBinding::MemberOf(const QWidget *control)
{
    return BindingOf(control).Member;
}

QString TFieldBinding::CaptionOf(const QWidget *control)
{
    const TFieldDescriptor *descriptor = DescriptorOf(control);
    return descriptor ? descriptor->Caption : QString();
}

// The dependent combo box of a sub-object is saved under the field's own name but takes no
// requirement of its own: the main choice is what a required field asks for.
bool TFieldBinding::IsRequired(const QWidget *control)
{
    const TBinding binding = BindingOf(control);
    if (!binding.Descriptor || !binding.Descriptor->Required)
        return false;
    return !(binding.Descriptor->SubObject && binding.Member == binding.Descriptor->Name);
}
