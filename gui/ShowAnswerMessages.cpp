/*
 * Joins the answer's user messages, one per line, and shows them in a single error box after the
 * optional callback has run.
 */
#include "gui/ShowAnswerMessages.h"

#include "gui/TMessageBox.h"
#include "rest/TRestResult.h"

bool ShowAnswerMessages(const TRestResult &answer, const std::function<void()> &beforeShowing)
{
    const QStringList messages = answer.UserMessages();
    if (messages.isEmpty())
        return false;
    if (beforeShowing)
        beforeShowing();
    ShowMessageBox(messages.join(u'\n'), TMessageKind::Error);
    return true;
}
