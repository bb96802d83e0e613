#pragma once
// Driving master screens as a user does, shared by the screen tests: finding the open
// menu screen or the running picker, typing any text (also scripts the keyboard helpers of
// QTest cannot type), and the schema as it is after the first login.

#include <QString>

class QWidget;
class TfrmData;

namespace mastertest {

// The menu (non-modal) screen of that class, or nullptr.
TfrmData* OpenScreenOf(const QString& className);
// The list screen of the running modal loop once its window is active; nullptr after 5 s.
TfrmData* ModalScreen();
// Types text into the widget one character at a time, each as a key press carrying that
// character, as a keyboard or an input method delivers it.
void TypeText(QWidget* widget, const QString& text);
// Adds the columns the login adds to an older schema (pembagian.rupiah, sewa.cash, ...).
void ApplyLoginSchema();

} // namespace mastertest
