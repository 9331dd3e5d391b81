#pragma once

#include <functional>

struct TRestResult;

// Shows every "mensagemUsuario" the back-end's answer carries, whatever its status, all of them in
// one error box; beforeShowing runs first (the box is modal), for a screen that marks the fields
// the messages name. False, and nothing shown, when the answer carries none. Every screen shows an
// answer's messages through this one function.
bool ShowAnswerMessages(const TRestResult &answer, const std::function<void()> &beforeShowing = {});
