/*
 * Adds shared rows to a TfrmDataDtl's edit panel. Each control is bound to form.qryDaftar and
 * placed with form.AddFieldRow under its caption.
 */
#include "PersonFields.h"

#include "ArDataField.h"

#include <QHBoxLayout>
#include <QToolButton>

TDBMemo* AddAddressField(TfrmDataDtl& form, const QString& caption, const QString& name,
                         const QString& field)
{
    auto* memo = new TDBMemo(form.pnlDtl);
    memo->setObjectName(name);
    memo->SetDataSet(form.qryDaftar);
    memo->SetDataField(field);
    memo->setTabChangesFocus(true);
    // Three text lines plus 12 pixels of frame: a line spacing of 16 gives 60 pixels.
    memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 3 + 12);
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo] {
        TArField* f = memo->Field();
        // No length limit applies without a bound field, with a size of zero or less, or with a
        // non-text column.
        if (!f || f->Size() <= 0 || !IsTextFieldType(f->DataType())) return;
        const QString text = memo->toPlainText();
        // With a size of 50 and 60 characters pasted, the text is cut to its first 50. The
        // textChanged that setPlainText raises then finds the text fits and returns.
        if (text.size() <= f->Size()) return;
        // Held to the column width as an edit is: the database would refuse more.
        QTextCursor cursor = memo->textCursor();
        // setPlainText replaces the whole text, so the cursor is put back at its old place, held
        // within the new length.
        const int position = qMin(cursor.position(), int(f->Size()));
        memo->setPlainText(text.left(f->Size()));
        cursor = memo->textCursor();
        cursor.setPosition(position);
        memo->setTextCursor(cursor);
    });
    form.AddFieldRow(caption, name, memo, field);
    return memo;
}

TDBComboBox* AddChoiceField(TfrmDataDtl& form, const QString& caption, const QString& name,
                            const QString& field, const QStringList& items)
{
    auto* combo = new TDBComboBox(form.pnlDtl);
    combo->setObjectName(name);
    combo->addItems(items);
    combo->SetDataSet(form.qryDaftar);
    combo->SetDataField(field);
    form.AddFieldRow(caption, name, combo, field);
    return combo;
}

QToolButton* AddSearchField(TfrmDataDtl& form, const QString& caption, const QString& editName,
                            const QString& field, const QString& buttonName, TDBEdit*& edit)
{
    auto* row = new QFrame(form.pnlDtl);
    // The row is named from the edit's name with its first three characters dropped: "edtSopir"
    // gives "pnlSopir".
    row->setObjectName(QStringLiteral("pnl") + editName.mid(3));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    edit = new TDBEdit(row);
    edit->setObjectName(editName);
    edit->SetDataSet(form.qryDaftar);
    edit->SetDataField(field);
    edit->setEnabled(false); // filled by the search only
    auto* button = new QToolButton(row);
    button->setObjectName(buttonName);
    button->setToolTip(QStringLiteral("Cari"));
    button->setIcon(TfrmBase::Glyph(11));
    layout->addWidget(edit, 1);
    layout->addWidget(button);
    // The row is registered under the edit's name, so it is found by the edit and not by the
    // button.
    form.AddFieldRow(caption, editName, row, field);
    return button;
}

TDBEdit* AddShownField(TfrmDataDtl& form, const QString& caption, const QString& name,
                       const QString& field)
{
    auto* edit = form.AddField<TDBEdit>(caption, name, field);
    edit->setEnabled(false);
    // Besides being disabled, it takes no focus, so Tab passes over it.
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}
