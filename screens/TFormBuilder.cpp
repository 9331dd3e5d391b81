/*
 * Turns field descriptors into rows of a column panel. Build walks the descriptors once, in order,
 * and picks a path for each: a list goes to the caller's page callback when one is given, a group
 * gets a heading row followed by its fields' rows, and any other field gets one row. Controls are
 * collected into the caller's maps.
 */
#include "screens/TFormBuilder.h"

#include "fields/TFieldEngine.h"
#include "screens/LookupSearch.h"
#include "screens/ScreensLog.h"
#include "widgets/TLXColumnPanel.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>

TFormBuilder::TFormBuilder(QWidget *panel, TIdFieldRows idFieldRows, TListPage listPage)
    : FPanel(panel), FIdFieldRows(idFieldRows), FListPage(std::move(listPage))
{ }

bool TFormBuilder::Build(
    const std::vector<TFieldDescriptorPtr> &descriptors, TFieldMap &fieldMap, TGroupMap &objects) const
{
    for (const TFieldDescriptorPtr &descriptor : descriptors) {
        // Without FListPage, a list descriptor falls through to AddField like any other field.
        if (descriptor->Kind == fkList && FListPage) {
            FListPage(descriptor);
        } else if (descriptor->Kind == fkGroup) {
            // Checked before AddGroup, so an existing group's entry is never overwritten.
            if (objects.contains(descriptor->Name)) {
                qCWarning(lcScreens) << "the form stopped at" << descriptor->JsonPath << ": the group"
                                     << descriptor->Name << "is there already";
                return false;
            }
            AddGroup(descriptor, objects);
        } else if (QWidget *control = AddField(descriptor, fieldMap);
                   control && FIdFieldRows == TIdFieldRows::InPlace) {
            TFieldEngine::AttachRow(control);
        }
    }
    return true;
}

void TFormBuilder::AddGroup(const TFieldDescriptorPtr &group, TGroupMap &objects) const
{
    AddHeading(*group);
    TFieldMap controls;
    for (const TFieldDescriptorPtr &field : group->Fields)
        AddField(field, controls);
    // The group's controls are stored only after all its rows are built.
    objects.insert(group->Name, controls);
}

// A full-width row with the group's caption at the left in bold underlined type, without a colon.
void TFormBuilder::AddHeading(const TFieldDescriptor &group) const
{
    TLXColumnPanel *row = TFieldEngine::GetItemLayout(FPanel);
    row->setAutoHeight(true);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    auto *heading = new QLabel(group.Caption, row);
    heading->setObjectName(QStringLiteral("lblGrupo_%1").arg(group.Name));
    QFont font = heading->font();
    font.setBold(true);
    font.setUnderline(true);
    heading->setFont(font);
    heading->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The panel gives all labels one width; the stretch keeps the heading at the left.
    rowLayout->addWidget(heading);
    rowLayout->addStretch(1);
}

QWidget *TFormBuilder::AddField(const TFieldDescriptorPtr &field, TFieldMap &controls) const
{
    QWidget *control = ConnectLookupButton(TFieldEngine::FillFields(FPanel, field));
    TFieldEngine::AppendToFieldMap(controls, control);
    return control;
}
