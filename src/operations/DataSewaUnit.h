#pragma once
// The hire list: the hires of a period, where stored hires are viewed, corrected through
// the hire entry, deleted, and where the passenger and driver receipts are reprinted.

#include "DataTransForm.h"

#include <QPointer>

class TfrmDataSewa : public TfrmDataTrans
{
    Q_OBJECT
public:
    explicit TfrmDataSewa(QObject* owner = nullptr, QWidget* parent = nullptr);

    QPushButton* btnNotaDriver = nullptr;
    QPushButton* btnNotaShift = nullptr;
    QAction* _NotaDriver = nullptr;
    QAction* _LayoutDriver = nullptr;
    // The end-of-shift receipt of the current hire's shift, printed again.
    QAction* _NotaShift = nullptr;

    // The first and last hire date the list was last read for.
    QVariantList Period() const { return FPeriod; }
    // The hire number of the current row; Null on an empty list.
    QVariant CurrentNoSewa() const;
    // The shift change of the current row; Null when it has none.
    QVariant CurrentGantiShift() const;

protected:
    void _FilterExecute() override;
    void _InsertExecute() override;
    void _EditExecute() override;
    void _DeleteExecute() override;
    void _LihatExecute() override;
    void _ReprintExecute() override;
    void _LayoutNotaExecute() override;

private:
    void NotaShiftExecute();
    QPushButton* OptionButton(QAction* action, const char* name, int glyph);

    QVariantList FPeriod;
};

extern QPointer<TfrmDataSewa> frmDataSewa;

void ShowDataSewa();
