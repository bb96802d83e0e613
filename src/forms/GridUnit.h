#pragma once
// Free helpers shared by the screens: resetting input controls, button glyphs with a grey disabled
// copy, lookup edits that keep a key beside their text, the drop-down lookup combo, check boxes in
// grid cells, column visibility.

#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QLineEdit;
class QPainter;
class QRect;
class QTableView;
class QWidget;
class TArDataSet;
class TArLookupCombo;

// ---------------------------------------------------------------- controls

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
// Each tool button with an action gets its action's icon, made two-state.
void LoadActionGlyphs(const QList<QWidget*>& buttons);

// ---------------------------------------------------------------- lookup edits

// A plain edit keeps the picked key in its "LookupKey" property beside the shown text; a
// data-bound edit (TDBEdit) keeps it in the key field of its row.
void SetLookupValue(QLineEdit* edit, const QVariant& key, const QString& text,
                    const QString& keyField = QString());
void ClearLookupValue(QLineEdit* edit, const QString& keyField = QString());
void ClearLookupValues(const QList<QLineEdit*>& edits);
// Null unless a key is kept (the key as a string).
QVariant GetLookupValue(QLineEdit* edit, const QString& keyField = QString());
// The key as text for splicing into SQL, or "null".
QString GetLookupSQLValue(QLineEdit* edit, const QString& keyField = QString());

// ---------------------------------------------------------------- lookup combo

// Copies the rows of the source query (opened when needed) into the in-memory table and
// sets the combo up on the copy: key and list field, and the drop-down's columns from
// three ";"-separated lists (fields, titles, widths; a width that is not a whole number
// gives the default; blank field entries are skipped).
void SetupLookupCombo(TArLookupCombo* combo, TArDataSet* source, TArDataSet* table,
                      const QString& keyField, const QString& listField, const QString& fieldList,
                      const QString& titleList, const QString& widthList);

// ---------------------------------------------------------------- grid cells and columns

// Draws a check box in a grid cell whose column shows one of the named fields: greyed and
// unchecked for a Null value, otherwise as the state for that name says. False when the
// lists differ in length or the column shows none of the fields (nothing drawn).
bool DrawCheckCells(const QStringList& fieldNames, const QList<bool>& states,
                    const QString& columnField, bool isNull, QPainter* painter, const QRect& rect,
                    QWidget* grid);
// Every column visible, then the listed ones (that exist) hidden.
void ShowColumnsExcept(QTableView* grid, const QList<int>& columns);
