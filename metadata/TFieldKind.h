#pragma once

// What a field descriptor stands for. Decided once, by TFieldDescriptor::KindOf, for the client's
// controls and the server's validation alike.
enum TFieldKind : int {
    fkInteger, // "long", "int": an edit box taking whole numbers
    fkDecimal, // "float", "double": an edit box taking decimal numbers
    fkText, // "string": an edit box
    fkBoolean, // "boolean": a check box
    fkDate, // "localdate": a date edit
    fkEnum, // "enum": a combo box of the fixed options in "values"
    fkRemote, // "resource" with "type" "REMOTE": a key of another resource (combo box or lookup edit)
    fkLocal, // "resource" with another "type": a key from an array of the record being edited
    fkGroup, // "object" with "fields" and no "resource": the sub-fields' group
    fkList, // "list": a list of sub-records
    fkNone // any other "tipo": a captioned row without a control, nothing stored
};
