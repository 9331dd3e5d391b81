#pragma once

class QWidget;

// Takes what the focused input control holds but has not taken as its value yet, as leaving the
// control would: the key typed into a lookup edit, the text typed into a date edit or spin box.
// Text and number edits need nothing: their value is their text. Actions started without leaving
// the control (a shortcut, Enter, a button that takes no focus) call Take first, so they read
// what the user sees. Holds no state.
class TFocusedInput final
{
public:
    TFocusedInput() = delete;

    // Takes the value of the focused control when it is scope or lies below it.
    static void Take(const QWidget *scope);
};
