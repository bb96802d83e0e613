#pragma once
// Free helpers shared by the screens: finding and closing open windows by class, resetting
// input controls, button glyphs with a grey disabled copy, lookup edits that keep a key
// beside their text, the drop-down lookup combo, check boxes in grid cells, column
// visibility.

#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QLineEdit;
class QMainWindow;
class QObject;
class QWidget;

// ---------------------------------------------------------------- windows

// True when an open screen of that class (Qt class name, "TfrmDataJabatan") has the given
// owner (sameOwner) or another owner (!sameOwner). Pickers have no owner, so a menu screen
// looked up with the application as owner never finds them.
bool IsFormOpen(const QString& className, const QObject* owner, bool sameOwner = true);
void CloseForms(const QString& className, const QObject* owner, bool sameOwner = true);
// Closes every screen except the main window (logout).
void CloseAllForms(QWidget* mainWindow);

// Resets the input controls of a container and of the panels, tabs and group boxes in it.
void ClearControls(QWidget* container);

// ---------------------------------------------------------------- glyphs

// The glyph doubled in width with a grey copy in its right half (each grey pixel is the
// average of red, green and blue of the pixel on the left; alpha is kept).
void MakeDisabledGlyph(QImage& image);
QImage MakeDisabledGlyphCopy(const QImage& image);
// An icon with the picture as its normal state and the grey copy as its disabled state.
QIcon TwoStateIcon(const QImage& image);
// Puts a picture on a button (two-state) or a label; nothing for a missing control.
void LoadGlyph(QWidget* control, const QImage& image);
