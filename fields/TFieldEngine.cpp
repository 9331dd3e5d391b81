#include "fields/TFieldEngine.h"

#include "gui/TIcons.h"
#include "fields/TControlKind.h"
#include "fields/TFieldBinding.h"
#include "fields/TEditBoxMarks.h"
#include "fields/TNumberValidator.h"
#include "fields/TLookupDescription.h"
#include "fields/TResourceComboBox.h"
#include "convert/TField.h"
#include "convert/TRecordTable.h"
#include "gui/TMessageBox.h"
#include "widgets/TLXColumnConfig.h"
#include "widgets/TLXColumnPanel.h"
#include "widgets/TLXDateEdit.h"
#include "widgets/TLXSearchEdit.h"
#include "widgets/TLXSearchEditConfig.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSet>

#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>

namespace {

const QString kDetachedRowsName = QStringLiteral("FieldEngineDetachedRows");


// Places a control in a row: the caption keeps the left, the input control fills the rest.
template <typename T>
T *AddToRow(TLXColumnPanel *row, T *control)
{
    static_cast<QHBoxLayout *>(row->layout())->addWidget(control, qobject_cast<QLabel *>(control) ? 0 : 1);
    return control;
}

void AddCaption(TLXColumnPanel *row, const QString &text)
{
    auto *label = AddToRow(row, new QLabel(text, row));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

TLXColumnPanel *NewRow(QWidget *container)
{
    TLXColumnPanel *row = TFieldEngine::GetItemLayout(container);
    row->setAutoHeight(true);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return row;
}

TResourceComboBox *NewCombo(TLXColumnPanel *row, const QString &name, const QString &keyField,
                            const QString &displayField, const QString &resource, TResourceType type)
{
    auto *combo = AddToRow(row, new TResourceComboBox(row));
    combo->setObjectName(name);
    combo->SetKeyField(keyField);
    combo->SetDisplayField(displayField);
    combo->SetResource(resource);
    combo->SetResourceType(type);
    combo->ClearSelection();
    return combo;
}

// ---- controls by kind

// The name of a field's control and the member its value is saved under: the record member that
// holds the field's value (the dependent combo box of a sub-object takes the field's name).
QString ControlName(const TFieldDescriptor &item)
{
    return item.ValueMember();
}

// An edit box takes no more characters than the descriptor's maximum length, whatever its kind;
// number fields take numbers of the user's locale (TNumberValidator).
QWidget *NewEditBox(TLXColumnPanel *row, const TFieldDescriptor &item)
{
    auto *edit = AddToRow(row, new QLineEdit(row));
    if (item.MaxLength > 0)
        edit->setMaxLength(item.MaxLength);
    if (item.Kind == fkInteger || item.Kind == fkDecimal)
        edit->setValidator(new TNumberValidator(item.Kind == fkInteger, edit));
    TEditBoxMarks::Watch(edit);
    return edit;
}

QWidget *NewCheckBox(TLXColumnPanel *row, const TFieldDescriptor &)
{
    return AddToRow(row, new QCheckBox(row));
}

QWidget *NewDateEdit(TLXColumnPanel *row, const TFieldDescriptor &)
{
    return AddToRow(row, new TLXDateEdit(row));
}

QWidget *NewEnumCombo(TLXColumnPanel *row, const TFieldDescriptor &item)
{
    auto *combo = AddToRow(row, new TResourceComboBox(row));
    for (const TFieldOption &option : item.Options)
        combo->AddOption(TComboValue(option.Key, option.Text));
    return combo;
}

QWidget *NewLocalCombo(TLXColumnPanel *row, const TFieldDescriptor &item)
{
    return NewCombo(row, item.Name, item.KeyMember, item.DisplayMember, item.Resource, rtLocal);
}

// ---- remote fields

QWidget *NewLookupEdit(TLXColumnPanel *row, const TFieldDescriptor &item)
{
    auto *edit = AddToRow(row, new TLXSearchEdit(row));
    edit->setButtonIcon(TIcons::Of(TIcon::Search));
    edit->setKeyValue(QString());
    edit->setDisplayValue(QString());
    edit->Config()->setKeyField(item.KeyMember);
    edit->Config()->setDisplayField(item.DisplayMember);
    edit->Config()->setResource(item.Resource);
    TLookupDescription::Follow(edit); // what is shown beside a typed key is that key's description
    return edit;
}

std::vector<TResourceParam> ParamsOf(const TFieldDescriptor &item)
{
    std::vector<TResourceParam> params;
    for (const TFieldParam &source : item.Params) {
        TResourceParam param;
        param.Name = source.Name;
        param.ParamType = source.Tipo;
        if (source.HasSource) {
            param.Source.Source = source.SourcePath;
            param.Source.Field = source.SourceMember;
        }
        params.push_back(std::move(param));
    }
    return params;
}

// The dependent combo box of a sub-object, on a row of its own under an empty caption; its value
// is saved under the field's own name.
void AddSubObjectCombo(QWidget *container, TResourceComboBox *main, const TFieldDescriptorPtr &item)
{
    TLXColumnPanel *row = NewRow(container);
    AddCaption(row, QString());
    const TSubObjectDescriptor &sub = *item->SubObject;
    TResourceComboBox *dependent = NewCombo(row, item->Name, sub.KeyMember, sub.DisplayMember, sub.Resource, rtLocal);
    TFieldBinding::Bind(dependent, item, item->Name);
    main->SetSubObject(dependent);
}

QWidget *NewRemoteCombo(QWidget *container, TLXColumnPanel *row, const TFieldDescriptorPtr &item)
{
    TResourceComboBox *combo
        = NewCombo(row, ControlName(*item), item->KeyMember, item->DisplayMember, item->RequestPath(), rtRemote);
    if (item->HasParams)
        combo->Params() = ParamsOf(*item);
    else
        combo->Load();
    if (item->SubObject)
        AddSubObjectCombo(container, combo, item);
    return combo;
}

QWidget *NewRemoteControl(QWidget *container, TLXColumnPanel *row, const TFieldDescriptorPtr &item)
{
    return item->IsLookup() ? NewLookupEdit(row, *item) : NewRemoteCombo(container, row, item);
}

// The control of one descriptor in its row, by kind; null for the kinds without a control.
QWidget *NewControl(QWidget *container, TLXColumnPanel *row, const TFieldDescriptorPtr &item)
{
    QWidget *control = nullptr;
    switch (item->Kind) {
    case fkInteger:
    case fkDecimal:
    case fkText:
        control = NewEditBox(row, *item);
        break;
    case fkBoolean:
        control = NewCheckBox(row, *item);
        break;
    case fkDate:
        control = NewDateEdit(row, *item);
        break;
    case fkEnum:
        control = NewEnumCombo(row, *item);
        break;
    case fkLocal:
        control = NewLocalCombo(row, *item);
        break;
    case fkRemote:
        control = NewRemoteControl(container, row, item);
        break;
    case fkGroup:
    case fkList:
    case fkNone:
        return nullptr;
    }
    if (control)
        control->setObjectName(ControlName(*item));
    return control;
}

// A hidden child of the container that keeps detached rows alive with it; not a column panel,
// so the container neither places nor styles what it holds.
QWidget *DetachedRows(QWidget *container)
{
    if (auto *holder = container->findChild<QWidget *>(kDetachedRowsName, Qt::FindDirectChildrenOnly))
        return holder;
    auto *holder = new QWidget(container);
    holder->setObjectName(kDetachedRowsName);
    holder->hide();
    return holder;
}

// Runs action for every live control of a kind the engine knows that was bound to a descriptor.
void ForEachBound(const TFieldMap &fieldMap, const std::function<void(QWidget *, const TControlKind &)> &action)
{
    for (QWidget *control : fieldMap)
        if (const TControlKind *kind = TControlKind::Of(control); kind && TFieldBinding::DescriptorOf(control))
            action(control, *kind);
}

using TMemberIndex = std::unordered_map<std::string_view, const TJson *>;

// A record object's members by name; of a name given twice the first counts, as a lookup in the
// object finds it.
TMemberIndex IndexMembers(const TJson &object)
{
    TMemberIndex members;
    members.reserve(object.size());
    for (auto member = object.cbegin(); member != object.cend(); ++member)
        members.emplace(member.key(), &member.value());
    return members;
}

// Fills a record object member by member in the order given. A name given twice keeps its first
// place and takes the last value, as assigning through the object's operator[] does, but without
// scanning the object for every member.
class TMemberAppender final
{
public:
    explicit TMemberAppender(TJson &object) : FMembers(object.get_ref<TJson::object_t &>()) {}

    void Put(std::string name, TJson value)
    {
        const auto [placed, added] = FPlaces.try_emplace(std::move(name), FMembers.size());
        if (added)
            FMembers.TJson::object_t::Container::emplace_back(placed->first, std::move(value));
        else
            (FMembers.begin() + std::ptrdiff_t(placed->second))->second = std::move(value);
    }

private:
    TJson::object_t &FMembers;
    std::unordered_map<std::string, std::size_t> FPlaces;
};

} // namespace

TLXColumnPanel *TFieldEngine::GetItemLayout(QWidget *Owner)
{
    auto *row = new TLXColumnPanel(Owner);
    TLXColumnConfig *config = row->Config();
    config->setSmall(24);
    config->setMedium(24);
    config->setLarge(24);
    config->setExtraLarge(24);
    return row;
}

QWidget *TFieldEngine::FillFields(QWidget *Container, const TFieldDescriptorPtr &Item)
{
    TLXColumnPanel *row = NewRow(Container);
    AddCaption(row, Item->Caption + QLatin1Char(':'));
    QWidget *control = NewControl(Container, row, Item);
    if (control)
        TFieldBinding::Bind(control, Item, ControlName(*Item));
    if (Item->IdField)
        row->setParent(DetachedRows(Container));
    return control;
}

TLXColumnPanel *TFieldEngine::RowOf(const QWidget *control)
{
    return control ? qobject_cast<TLXColumnPanel *>(control->parentWidget()) : nullptr;
}

bool TFieldEngine::IsRowDetached(const QWidget *control)
{
    const TLXColumnPanel *row = RowOf(control);
    return row && row->parentWidget() && row->parentWidget()->objectName() == kDetachedRowsName;
}

void TFieldEngine::AttachRow(QWidget *control)
{
    if (!IsRowDetached(control))
        return;
    TLXColumnPanel *row = RowOf(control);
    QWidget *container = row->parentWidget()->parentWidget();
    row->setParent(container);
    row->show();
    row->LayoutTopPanel();
}

namespace {

// A control or group whose member is not wanted is not read at all: a detail list's rows are not copied.
TJson &FillRecord(const TFieldMap &FieldMap, const TGroupMap *Objects, TJson &Data, const std::function<bool(const QString &)> &Wanted)
{
    Data = TJson::object();
    TMemberAppender members(Data);
    ForEachBound(FieldMap, [&members, &Wanted](QWidget *control, const TControlKind &kind) {
        const QString name = kind.MemberName(control);
        if (Wanted(name))
            members.Put(name.toStdString(), kind.Read(control));
    });
    if (!Objects)
        return Data;
    for (auto group = Objects->cbegin(); group != Objects->cend(); ++group) {
        if (!Wanted(group.key()))
            continue;
        TJson object = TFieldEngine::GetRecord(group.value());
        if (!TFieldEngine::isObjectEmpty(object))
            members.Put(group.key().toStdString(), std::move(object));
    }
    return Data;
}

} // namespace

TJson TFieldEngine::GetRecord(const TFieldMap &FieldMap, const TGroupMap *Objects)
{
    TJson result = TJson::object();
    return GetRecord(FieldMap, Objects, result);
}

TJson &TFieldEngine::GetRecord(const TFieldMap &FieldMap, const TGroupMap *Objects, TJson &Data)
{
    return FillRecord(FieldMap, Objects, Data, [](const QString &) { return true; });
}

TJson TFieldEngine::GetRecord(const TFieldMap &FieldMap, const TGroupMap *Objects, const QStringList &Members)
{
    const QSet<QString> wanted(Members.cbegin(), Members.cend());
    TJson result = TJson::object();
    return FillRecord(FieldMap, Objects, result, [&wanted](const QString &name) { return wanted.contains(name); });
}

void TFieldEngine::LoadRecord(const TJson *Json, const TFieldMap &FieldMap)
{
    if (!Json || !Json->is_object())
        return;
    // The members by name, read once: finding each control's member in the ordered object would
    // scan it once per control.
    const TMemberIndex members = IndexMembers(*Json);
    ForEachBound(FieldMap, [&members](QWidget *control, const TControlKind &kind) {
        const auto member = members.find(kind.MemberName(control).toStdString());
        if (member != members.end())
            kind.Write(control, *member->second);
    });
}

void TFieldEngine::LimparCampos(const TFieldMap &FieldMap)
{
    ForEachBound(FieldMap, [](QWidget *control, const TControlKind &kind) { kind.Clear(control); });
}

bool TFieldEngine::isObjectEmpty(const TJson &Value)
{
    if (!Value.is_object())
        return true;
    for (const TJson &member : Value) {
        if (member.is_null())
            return false; // null reads as "null"
        if (!member.is_structured() && !JsonValueText(member).isEmpty())
            return false;
    }
    return true;
}

QWidget *TFieldEngine::ValidarRequeridos(const TFieldMap &FieldMap, const TGroupMap *Objects)
{
    QWidget *found = nullptr;
    ForEachBound(FieldMap, [&found](QWidget *control, const TControlKind &kind) {
        if (!found && TFieldBinding::IsRequired(control) && kind.IsEmpty(control))
            found = control;
    });
    if (found || !Objects)
        return found;
    for (const TFieldMap &group : *Objects)
        if ((found = ValidarRequeridos(group)))
            return found;
    return nullptr;
}

QString TFieldEngine::TUnreadable::Message(const QString &caption) const
{
    return QStringLiteral("O campo \"%1\" não pode ser gravado como está. %2").arg(caption, Problem);
}

TFieldEngine::TUnreadable TFieldEngine::FindUnreadable(const TFieldMap &FieldMap, const TGroupMap *Objects)
{
    TUnreadable found;
    ForEachBound(FieldMap, [&found](QWidget *control, const TControlKind &kind) {
        if (!found.Control)
            if (QString problem = kind.Problem(control); !problem.isEmpty())
                found = {control, std::move(problem)};
    });
    if (found.Control || !Objects)
        return found;
    for (const TFieldMap &group : *Objects)
        if (found = FindUnreadable(group); found.Control)
            return found;
    return found;
}

void TFieldEngine::AppendToFieldMap(TFieldMap &FieldMap, QWidget *Control)
{
    if (!Control)
        return;
    FieldMap.append(Control);
    if (auto *combo = qobject_cast<TResourceComboBox *>(Control); combo && combo->SubObject())
        FieldMap.append(combo->SubObject());
}
