#pragma once

#include "fields/TFieldMap.h"
#include "metadata/TFieldDescriptor.h"

#include <functional>
#include <vector>

class QWidget;

// Builds a form from typed field descriptors into a column panel, for the record screen and the
// detail-list pop-up alike: one row per field (TFieldEngine::FillFields), a heading and the rows of
// its fields per group, and a page per list, which the caller makes. Owns nothing: the rows belong
// to the panel, the maps it fills to the caller.
class TFormBuilder final
{
public:
    // Where the row of an "id field" goes: shown in its place (the record screen shows a record's
    // key), or kept out of sight with its control still saved (the pop-up's rows get theirs from
    // the record). The fields of a group keep theirs out on every form.
    enum class TIdFieldRows { InPlace, KeptOut };
    // Makes the page of a list field; without one a list is a captioned row without a control.
    using TListPage = std::function<void(const TFieldDescriptorPtr &list)>;

    TFormBuilder(QWidget *panel, TIdFieldRows idFieldRows, TListPage listPage = {});

    // Builds descriptors in order: the controls of top-level fields go to fieldMap (a sub-object's
    // dependent combo box right after its main one), each group's to objects under its name. A
    // group whose name is taken already stops the build there (logged); false then, and the rows
    // made before stay.
    bool Build(const std::vector<TFieldDescriptorPtr> &descriptors, TFieldMap &fieldMap, TGroupMap &objects) const;

private:
    void AddGroup(const TFieldDescriptorPtr &group, TGroupMap &objects) const;
    void AddHeading(const TFieldDescriptor &group) const;
    QWidget *AddField(const TFieldDescriptorPtr &field, TFieldMap &controls) const;

    QWidget *FPanel;
    TIdFieldRows FIdFieldRows;
    TListPage FListPage;
};
