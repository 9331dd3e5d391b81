#pragma once

#include "rest/JsonUtils.h"

#include <QList>

class QWidget;
struct TRestResult;

// Shows what the back-end's answer says to the user and marks the controls its messages name: by
// the control's record member in "mensagemDesenvolvedor", or by its caption in "mensagemUsuario",
// as whole words in any case. Owns nothing: the controls are the caller's, the marks live on them
// (TFieldMark) until they change. Every screen that shows an answer's messages goes through here.
class TAnswerMarks final
{
public:
    TAnswerMarks() = delete;

    // Shows every "mensagemUsuario" of the answer in one error box, after clearing the marks of
    // controls and marking the ones the messages name; false, and nothing shown or marked, when
    // the answer carries none.
    static bool Show(const TRestResult &answer, const QList<QWidget *> &controls);
    // Marks, with its user message, each of controls that one error object names.
    static void MarkNamed(const TJson &error, const QList<QWidget *> &controls);
    static void Clear(const QList<QWidget *> &controls);
};
