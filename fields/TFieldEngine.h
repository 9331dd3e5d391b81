#pragma once

#include "fields/TFieldMap.h"
#include "metadata/TFieldDescriptor.h"
#include "rest/JsonUtils.h"

#include <QString>
#include <QStringList>

class QWidget;
class TLXColumnPanel;
class TLXSearchEdit;

// The metadata-driven field engine: builds one labelled row per typed field descriptor, moves a record
// between those controls and JSON, and finds required fields left empty. It keeps no state; the
// screens own the controls and the lists that point at them. Per-kind knowledge lives in
// TControlKind.
class TFieldEngine final
{
public:
    TFieldEngine() = delete;

    // A full-width row (spans 24) owned by and placed in Owner.
    static TLXColumnPanel *GetItemLayout(QWidget *Owner);
    // Adds the row of one field descriptor to Container and returns its input control (the main
    // combo box of a field with a sub-object), or null for a kind without a control. Every control
    // made is bound to Item (TFieldBinding). A lookup edit's button is left for the screen to
    // connect; a key typed into it fetches its description.
    static QWidget *FillFields(QWidget *Container, const TFieldDescriptorPtr &Item);
    // Adds what FillFields returned to a field map: the control, and the dependent combo box of a
    // field with a sub-object right after it, so that both choices are saved and loaded.
    static void AppendToFieldMap(TFieldMap &FieldMap, QWidget *Control);

    // Rows of "id field" descriptors (IdField) are kept out of the container (hidden, still owned by it):
    // the row of a control, whether it is kept out, and putting it back as the container's last cell.
    static TLXColumnPanel *RowOf(const QWidget *control);
    static bool IsRowDetached(const QWidget *control);
    static void AttachRow(QWidget *control);

    // The record the controls hold: one member per bound control, then each non-empty group.
    static TJson GetRecord(const TFieldMap &FieldMap, const TGroupMap *Objects = nullptr);
    // Same, refilling Data in place (all its members replaced); returns Data.
    static TJson &GetRecord(const TFieldMap &FieldMap, const TGroupMap *Objects, TJson &Data);
    // Only the members named in Members, as the whole record holds them and in its order; the other
    // controls and groups are not read.
    static TJson GetRecord(const TFieldMap &FieldMap, const TGroupMap *Objects, const QStringList &Members);
    // Writes the members of a record object into the controls named after them; controls without a
    // member keep their value. Null or absent Json loads nothing. Raises on a member that cannot be
    // shown, leaving the controls before it filled. Lookup edits show their keys at once; their
    // descriptions are requested and written when the answers come, without blocking.
    static void LoadRecord(const TJson *Json, const TFieldMap &FieldMap);
    static void LoadRecord(const TJson &Json, const TFieldMap &FieldMap) { LoadRecord(&Json, FieldMap); }
    // Empties every control but the detail-list editors.
    static void LimparCampos(const TFieldMap &FieldMap);
    // True when no member has a non-empty text form (objects and arrays count as empty).
    static bool isObjectEmpty(const TJson &Value);
    // The first control whose descriptor says it is required and that holds nothing: of the field
    // map, then of each group; null when there is none.
    static QWidget *ValidarRequeridos(const TFieldMap &FieldMap, const TGroupMap *Objects = nullptr);

    // A control whose text cannot be saved as it shows, and why (TControlKind::Problem).
    struct TUnreadable
    {
        QWidget *Control = nullptr;
        QString Problem;
        // What a refused save tells the user, naming the field by its caption.
        QString Message(const QString &caption) const;
    };
    // The first such control of the field map, then of each group; no control when all can be saved.
    static TUnreadable FindUnreadable(const TFieldMap &FieldMap, const TGroupMap *Objects = nullptr);
};
