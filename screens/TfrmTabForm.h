#pragma once

#include "fields/IDetailListEditor.h"
#include "fields/TFieldMap.h"
#include "metadata/TFieldDescriptor.h"
#include "rest/JsonUtils.h"
#include "widgets/TLXDataGrid.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QPushButton;
class QScrollArea;
class QToolBar;
class QToolButton;
class TKeyDescriptions;
class TLXColumnPanel;
class TLXDesignPanel;
class TLXPanelForm;
class TRecordTable;
class TRecordTableModel;

// The editor of one "list" field of a record: a grid with one line per sub-record and an
// "Editar registro" pop-up holding the sub-fields' generated controls. Unlike a plain QWidget it
// keeps the rows as a JSON array that the field engine reads and writes through
// IDetailListEditor; nothing is sent to the server from here. Owns its controls, the record
// table behind the grid and the panel form (whose window takes the pop-up panel with it); the
// field and group maps only point at controls of the pop-up, which carry their descriptors. The grid shows the keys of
// combo and lookup columns as the names the pop-up shows; the rows keep the keys.
class TfrmTabForm final : public QWidget, public IDetailListEditor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfrmTabForm)

public:
    explicit TfrmTabForm(QWidget *parent = nullptr);
    ~TfrmTabForm() override;

    // Builds the grid's columns and the pop-up's controls from the sub-field descriptors. A form
    // that stops (TFormBuilder) leaves the table not created.
    const std::vector<TFieldDescriptorPtr> &Fields() const { return FFields; }
    void SetFields(std::vector<TFieldDescriptorPtr> Value);
    // The rows, one object per sub-record in grid order. Writing shows them; an argument that is
    // not an array empties the rows and raises the converter's error. The second form takes the
    // caller's array over instead of copying it.
    const TJson &Values() const override { return FValues; }
    void SetValues(const TJson &Value) override;
    void SetValues(TJson &&Value) override;
    QString FieldName() const override { return FFieldName; }
    void SetFieldName(const QString &value) { FFieldName = value; }
    // The current values of the record the rows belong to; they feed the pop-up's combo boxes. The
    // function builds only the top-level members named: the record may carry long lists.
    using TParentRecord = std::function<TJson(const QStringList &members)>;
    void SetParentRecord(TParentRecord parentRecord) { FParentRecord = std::move(parentRecord); }
    // What the function given returns for members; an empty object without one or without members.
    TJson ParentRecord(const QStringList &members) const;

    const TFieldMap &FieldMap() const { return FFieldMap; }
    const TGroupMap &Objects() const { return FObjects; }
    // Index in Values of the row being edited; -1 while a new row is entered.
    int ID() const { return FID; }

    // Makes the editor of a list descriptor on page: columns and controls from its fields,
    // FieldName and object name from its name; the parent record from parentRecord.
    static TfrmTabForm *CreateFor(const TFieldDescriptorPtr &descriptor, QWidget *page, TParentRecord parentRecord);

    // Handlers, public so that tests drive the editor as a user does.
    void btNovoClick();
    void btExcluirClick();
    void gridRegistrosDblClick();
    void btGravarClick();
    void btCancelarClick();

    QToolBar *barraRegistros = nullptr;
    QToolButton *btNovo = nullptr;
    QToolButton *btExcluir = nullptr;
    TLXDataGrid *gridRegistros = nullptr;
    TRecordTable *cdsRegistros = nullptr;
    TRecordTableModel *dsRegistros = nullptr;
    TLXDesignPanel *panelEdit_Panel = nullptr;
    QWidget *panelButtons = nullptr;
    QPushButton *btGravar = nullptr;
    QPushButton *btCancelar = nullptr;
    QScrollArea *scrollFields = nullptr;
    TLXColumnPanel *panelCadastro = nullptr;
    TLXPanelForm *panelEdit = nullptr;

private:
    void BuildToolBar();
    void BuildGrid();
    // With the focus on the grid: Insert adds a row, Enter edits the current one, Delete asks and
    // removes it.
    void AddGridKeys();
    void BuildPopup();
    void FormCreate();
    void panelEditShow();
    // The pop-up's controls that take the focus with Tab, in tab order.
    QList<QWidget *> PopupFields() const;
    // Fields first in the tab order, then "Gravar" and "Cancelar"; the first field focused.
    void PrepareKeys();

    // Shows FValues in the grid; the cursor goes to recNo when it names a line.
    void ShowRows(int recNo = 0);
    // The grid's table after one change of FValues, without loading the other rows again: the
    // last element appended, the element at index replaced, or the row at index deleted. While
    // the table does not hold FValues row for row (a load that failed), all rows are shown again.
    void ShowAppendedRow();
    void ShowChangedRow(int index);
    void ShowDeletedRow(int index);
    // The table holds that many rows, one per element of FValues as last shown.
    bool TableHolds(int rows) const;
    // The grid's current line as an index into FValues, or -1 without one.
    int CurrentIndex() const;
    // Options of the pop-up's combo boxes from the parent screen's current values: of the parent's
    // record only the members the combo boxes read are asked for.
    void LoadCombos();
    // Options of the local combo boxes only: what the grid's key columns need to show names.
    void LoadLocalCombos();
    // The grid shows a combo or lookup column's keys as the names the pop-up shows for them.
    void ShowNamesInKeyColumns();
    // The named decimal columns show their numbers in the user's form, whatever form the row holds.
    void ShowDecimalsInLocale(const QStringList &columns);
    QWidget *KeyControlNamed(const QString &name) const;
    QString NameOfKey(const QWidget *control, const QString &key);
    TKeyDescriptions *DescriptionsOf(const QString &resource, const QString &displayField);
    void RefreshKeyNames();
    void ClearGroups();
    void LoadGroups(const TJson &element);

    std::vector<TFieldDescriptorPtr> FFields;
    TFieldMap FFieldMap;
    TJson FValues = TJson::array();
    bool FRowsShown = false; // the last ShowRows loaded every element of FValues
    QString FFieldName;
    int FID = -1;
    TParentRecord FParentRecord;
    TGroupMap FObjects;
    QHash<QString, TKeyDescriptions *> FKeyDescriptions; // children, by resource and display field
};
