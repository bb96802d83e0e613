/*
 * Collects helpers shared by the forms. A glyph becomes a two-state icon: a grey copy is built
 * beside the picture and then split back into normal and disabled pixmaps. A lookup edit keeps a
 * key apart from its text, either in a dynamic property or, for a data-bound TDBEdit, in a key
 * field of its active dataset; setting, clearing and reading all follow these two branches. The
 * other helpers reset a container's controls recursively, set up a lookup combo, paint check boxes
 * in grid cells and switch columns on and off.
 */
#include "GridUnit.h"

#include "ArDBControls.h"
#include "ArDataSet.h"
#include "ArLookupCombo.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

// ---------------------------------------------------------------- glyphs

void MakeDisabledGlyph(QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    // The result is twice as wide: the left half keeps the original pixels and the right half
    // holds their grey copy, so a 16x16 glyph becomes 32x16.
    QImage result(w * 2, h, QImage::Format_ARGB32);
    result.fill(Qt::transparent);
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = in[x];
            // Plain average: red 90, green 120 and blue 150 give grey 120.
            const int grey = (qRed(p) + qGreen(p) + qBlue(p)) / 3;
            out[x] = p;
            out[w + x] = qRgba(grey, grey, grey, qAlpha(p));
        }
    }
    image = result;
}

QImage MakeDisabledGlyphCopy(const QImage& image)
{
    QImage copy = image;
    MakeDisabledGlyph(copy);
    return copy;
}

QIcon TwoStateIcon(const QImage& image)
{
    if (image.isNull()) return QIcon();
    const QImage both = MakeDisabledGlyphCopy(image);
    const int w = image.width();
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(both.copy(0, 0, w, both.height())), QIcon::Normal);
    // The grey half is lightened a little so that it reads as disabled on any background.
    QImage grey = both.copy(w, 0, w, both.height());
    for (int y = 0; y < grey.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x)
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), qAlpha(line[x]) / 2);
    }
    icon.addPixmap(QPixmap::fromImage(grey), QIcon::Disabled);
    return icon;
}

void LoadGlyph(QWidget* control, const QImage& image)
{
    if (!control) return;
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setIcon(TwoStateIcon(image));
        if (!image.isNull()) button->setIconSize(image.size());
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setPixmap(QPixmap::fromImage(image));
    }
}

void LoadActionGlyphs(const QList<QWidget*>& buttons)
{
    for (QWidget* widget : buttons) {
        auto* button = qobject_cast<QToolButton*>(widget);
        QAction* action = button ? button->defaultAction() : nullptr;
        // Widgets that are not tool buttons, and tool buttons without an action or whose action
        // has no icon, are left alone.
        if (!action || action->icon().isNull()) continue;
        // An invalid icon size falls back to 16x16 for the pixmap taken from the action.
        const QSize size = button->iconSize().isValid() ? button->iconSize() : QSize(16, 16);
        LoadGlyph(button, action->icon().pixmap(size).toImage());
    }
}

// ---------------------------------------------------------------- resetting controls

void ClearControls(QWidget* container)
{
    if (!container) return;
    // Only the first radio button among this container's direct children is checked. Each nested
    // container gets its own flag through the recursive call.
    bool firstRadio = true;
    for (QObject* child : container->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w) continue;
        // The branches are tried in order and the first match wins, so the lookup combo is reset
        // through its key before any later branch can see it.
        if (auto* combo = qobject_cast<TArLookupCombo*>(w)) {
            combo->SetKeyValue(QVariant());
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // A line edit whose parent is a combo box is left to that combo.
            if (edit->parentWidget() && qobject_cast<QComboBox*>(edit->parentWidget())) continue;
            edit->clear();
            edit->setProperty("LookupKey", QVariant());
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
            memo->clear();
        } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
            rich->clear();
        } else if (auto* picker = qobject_cast<QDateTimeEdit*>(w)) {
            // A date picker cannot be blank, so it goes back to the current date and time.
            picker->setDateTime(QDateTime::currentDateTime());
        } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
            // A group of radio buttons goes back to its first item.
            if (firstRadio) radio->setChecked(true);
            firstRadio = false;
        } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
            check->setChecked(false);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            combo->setCurrentIndex(-1);
        } else if (auto* number = qobject_cast<QDoubleSpinBox*>(w)) {
            number->setValue(0);
        } else if (auto* integer = qobject_cast<QSpinBox*>(w)) {
            integer->setValue(0);
        } else if (qobject_cast<QFrame*>(w) || qobject_cast<QGroupBox*>(w) ||
                   qobject_cast<QTabWidget*>(w) || qobject_cast<QStackedWidget*>(w) ||
                   w->metaObject() == &QWidget::staticMetaObject) {
            // Panels, group boxes, tab and stacked widgets and plain QWidget instances are
            // searched in turn. Labels and other QFrame subclasses are descended into too.
            ClearControls(w);
        }
    }
}

// ---------------------------------------------------------------- lookup edits

namespace {
const char* const kLookupKey = "LookupKey";

TArField* KeyFieldOf(TDBEdit* edit, const QString& keyField)
{
    // Null unless a key field is named and the edit is bound to an active dataset; the field found
    // by name may itself be null.
    if (!edit || keyField.isEmpty() || !edit->DataSet() || !edit->DataSet()->Active())
        return nullptr;
    return edit->DataSet()->FindField(keyField);
}
} // namespace

void SetLookupValue(QLineEdit* edit, const QVariant& key, const QString& text,
                    const QString& keyField)
{
    if (!edit) return;
    // A bound edit writes into its row rather than its own text: the key goes into the key field
    // and the text into the edit's own field. Each write is skipped when its field is absent.
    if (auto* bound = qobject_cast<TDBEdit*>(edit)) {
        if (TArField* field = KeyFieldOf(bound, keyField))
            field->SetAsString(key.isNull() ? QString() : key.toString());
        if (TArField* own = bound->Field()) own->SetAsString(text);
        return;
    }
    // A null key is stored as an empty string, which GetLookupValue reads back as null.
    edit->setProperty(kLookupKey, key.isNull() ? QString() : key.toString());
    edit->setText(text);
}

void ClearLookupValue(QLineEdit* edit, const QString& keyField)
{
    if (!edit) return;
    if (auto* bound = qobject_cast<TDBEdit*>(edit)) {
        if (TArField* field = KeyFieldOf(bound, keyField)) field->Clear();
        if (TArField* own = bound->Field()) own->Clear();
        return;
    }
    edit->setProperty(kLookupKey, QString());
    edit->clear();
}

void ClearLookupValues(const QList<QLineEdit*>& edits)
{
    for (QLineEdit* edit : edits)
        ClearLookupValue(edit);
}

QVariant GetLookupValue(QLineEdit* edit, const QString& keyField)
{
    if (!edit) return QVariant();
    if (auto* bound = qobject_cast<TDBEdit*>(edit)) {
        TArField* field = KeyFieldOf(bound, keyField);
        if (!field || field->IsNull() || field->AsString().isEmpty()) return QVariant();
        return field->AsString();
    }
    const QString key = edit->property(kLookupKey).toString();
    return key.isEmpty() ? QVariant() : QVariant(key);
}

QString GetLookupSQLValue(QLineEdit* edit, const QString& keyField)
{
    const QVariant value = GetLookupValue(edit, keyField);
    // The key comes back as bare text with no quoting: key 17 gives 17, and no key gives null.
    return value.isNull() ? QStringLiteral("null") : value.toString();
}

// ---------------------------------------------------------------- lookup combo

void SetupLookupCombo(TArLookupCombo* combo, TArDataSet* source, TArDataSet* table,
                      const QString& keyField, const QString& listField, const QString& fieldList,
                      const QString& titleList, const QString& widthList)
{
    if (!combo || !source) return;
    if (!source->Active()) source->Open();
    TArDataSet* list = source;
    // With a separate table, that table gets the source's connection and SQL and is opened, or
    // refreshed when already open, as a read-only query, and the combo reads from it. Without one,
    // the combo reads the source itself.
    if (table && table != source) {
        // The copy is what the combo shows; the source may be refreshed independently.
        table->SetConnection(source->Database());
        table->SetSQL(source->SQL());
        table->SetReadOnly(true);
        if (table->Active())
            table->Refresh();
        else
            table->Open();
        list = table;
    }
    combo->SetListSource(list, keyField, listField);
    QList<int> widths;
    // Widths are parsed position by position: "120;x;;80" gives 120, -1, -1, 80, where -1 marks an
    // entry that is not a whole number.
    for (const QString& entry : widthList.split(u';')) {
        bool ok = false;
        const int width = entry.trimmed().toInt(&ok);
        widths << (ok ? width : -1);
    }
    const QStringList fields = fieldList.split(u';');
    const QStringList titles = titleList.split(u';');
    QStringList keptFields, keptTitles;
    QList<int> keptWidths;
    // A blank field entry drops the title and width at the same index too, so the lists stay
    // aligned: "kode; ;nama" keeps titles and widths 0 and 2. Missing titles become empty and
    // missing widths become -1.
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].trimmed().isEmpty()) continue;
        keptFields << fields[i].trimmed();
        keptTitles << titles.value(i);
        keptWidths << widths.value(i, -1);
    }
    combo->SetDropDownColumns(keptFields, keptTitles, keptWidths);
}

// ---------------------------------------------------------------- grid cells and columns

bool DrawCheckCells(const QStringList& fieldNames, const QList<bool>& states,
                    const QString& columnField, bool isNull, QPainter* painter, const QRect& rect,
                    QWidget* grid)
{
    // Lists of different lengths, an empty column name or no painter draw nothing.
    if (fieldNames.size() != states.size() || columnField.isEmpty() || !painter) return false;
    for (int i = 0; i < fieldNames.size(); ++i) {
        if (fieldNames[i].compare(columnField, Qt::CaseInsensitive) != 0) continue;
        // The cell is filled with the grid's base colour, or white without a grid, to cover what
        // was painted there.
        painter->fillRect(rect, grid ? grid->palette().base() : QBrush(Qt::white));
        QStyleOptionButton option;
        option.rect = QRect(0, 0, 14, 14);
        option.rect.moveCenter(rect.center());
        option.state = QStyle::State_Enabled;
        // For Null the state is replaced, not added to, so State_Enabled is dropped and the box
        // draws unchecked and disabled.
        if (isNull)
            option.state = QStyle::State_Off | QStyle::State_ReadOnly;
        else
            option.state |= states[i] ? QStyle::State_On : QStyle::State_Off;
        QStyle* style = grid ? grid->style() : QApplication::style();
        style->drawControl(QStyle::CE_CheckBox, &option, painter, grid);
        return true;
    }
    return false;
}

void ShowColumnsExcept(QTableView* grid, const QList<int>& columns)
{
    if (!grid || !grid->model()) return;
    const int count = grid->model()->columnCount();
    // All columns are shown first, so columns hidden by an earlier call come back; an empty list
    // shows every column.
    for (int i = 0; i < count; ++i)
        grid->setColumnHidden(i, false);
    for (int column : columns)
        if (column >= 0 && column < count) grid->setColumnHidden(column, true);
}
