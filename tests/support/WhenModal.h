#pragma once

#include <functional>
#include <memory>

class QDialog;

// Runs action once dialog is the modal window (with a null dialog: the first dialog that becomes
// modal within ten seconds), from inside the loop its exec runs; whatever the action leaves open
// is then cancelled, so a test never waits on the dialog. Returns the flag that tells whether the
// dialog opened. The action may destroy the dialog.
std::shared_ptr<bool> WhenModal(QDialog *dialog, std::function<void(QDialog &)> action);
