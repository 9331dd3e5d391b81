/*
 * Shows an answer's user messages and marks the controls they name. Show passes ShowAnswerMessages
 * a callback that first clears the marks of every control and then runs MarkNamed over each error
 * object of the answer. A control counts as named when its member appears in the developer message
 * or its caption in the user message, as a whole word.
 */
#include "screens/TAnswerMarks.h"

#include "fields/TFieldBinding.h"
#include "gui/ShowAnswerMessages.h"
#include "rest/TRestResult.h"
#include "widgets/TFieldMark.h"

#include <QRegularExpression>

namespace {

// The error objects of an answer: the elements of an array, or the answer's one object.
QList<const TJson *> ErrorObjectsOf(const TRestResult &answer)
{
    QList<const TJson *> errors;
    // In an array, elements that are not objects are skipped.
    if (const TJson *array = answer.Array()) {
        for (const TJson &element : *array)
            if (element.is_object())
                errors << &element;
    } else if (const TJson *object = answer.Object()) {
        errors << object;
    }
    return errors;
}

// True when text holds word as a whole word, in any case.
bool NamesWord(const QString &text, const QString &word)
{
    if (word.isEmpty() || text.isEmpty())
        return false;
    // The escaped word must sit between the text's edges or non-word characters, so "nome" matches
    // "O nome é obrigatório" but not "nomeado"; Unicode properties keep accented letters as word
    // characters.
    const QRegularExpression whole(QStringLiteral("(^|\\W)%1($|\\W)").arg(QRegularExpression::escape(word)),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return whole.match(text).hasMatch();
}

QString TextMember(const TJson &error, const char *member)
{
    const auto found = error.find(member);
    // A missing or non-string member gives an empty text, which NamesWord never matches.
    return found != error.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

} // namespace

bool TAnswerMarks::Show(const TRestResult &answer, const QList<QWidget *> &controls)
{
    return ShowAnswerMessages(answer, [&answer, &controls] {
        Clear(controls);
        for (const TJson *error : ErrorObjectsOf(answer))
            MarkNamed(*error, controls);
    });
}

void TAnswerMarks::MarkNamed(const TJson &error, const QList<QWidget *> &controls)
{
    const QString user = TextMember(error, "mensagemUsuario");
    const QString developer = TextMember(error, "mensagemDesenvolvedor");
    // Either message can name the control, and it is marked with the user message even when only
    // the developer message named it.
    for (QWidget *control : controls)
        if (NamesWord(developer, TFieldBinding::MemberOf(control))
            || NamesWord(user, TFieldBinding::CaptionOf(control)))
            TFieldMark::Mark(control, user);
}

void TAnswerMarks::Clear(const QList<QWidget *> &controls)
{
    for (QWidget *control : controls)
        TFieldMark::Clear(control);
}
