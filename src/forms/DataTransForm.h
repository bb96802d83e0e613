#pragma once
// The base of transaction lists browsed by period (the hire list): the list form with a
// roll-out option panel on the left holding the period (two dates and six period steps,
// each of which reloads the list), the list's action buttons, a receipt reprint guarded by
// the print right, and the period variables for list printouts.

#include "DataForm.h"

#include <QDate>
#include <functional>

class QDateEdit;
class QToolButton;

class TfrmDataTrans : public TfrmData
{
    Q_OBJECT
public:
    explicit TfrmDataTrans(QObject* owner = nullptr, QWidget* parent = nullptr);

    QFrame* pnlOption = nullptr;
    QToolButton* btnOption = nullptr; // the fold bar of the option panel
    QWidget* pnlOptContent = nullptr;
    QFrame* pnlOptTanggal = nullptr;
    QDateEdit* dtp1 = nullptr;
    QDateEdit* dtp2 = nullptr;
    QPushButton* btnPrevMonth = nullptr;
    QPushButton* btnThisMonth = nullptr;
    QPushButton* btnNextMonth = nullptr;
    QPushButton* btnPrevDay = nullptr;
    QPushButton* btnToday = nullptr;
    QPushButton* btnNextDay = nullptr;
    QPushButton* btnFilter = nullptr;
    QFrame* pnlOptButton = nullptr;
    QPushButton* btnOptTambah = nullptr;
    QPushButton* btnOptLihat = nullptr;
    QPushButton* btnOptUbah = nullptr;
    QPushButton* btnOptHapus = nullptr;
    QPushButton* btnOptCetak = nullptr;
    QPushButton* btnOptReprint = nullptr;

    QAction* _PrevMonth = nullptr;
    QAction* _ThisMonth = nullptr;
    QAction* _NextMonth = nullptr;
    QAction* _PrevDay = nullptr;
    QAction* _Today = nullptr;
    QAction* _NextDay = nullptr;
    QAction* _Filter = nullptr;
    QAction* _Reprint = nullptr;
    QAction* _LayoutNota = nullptr;
    QAction* mniLihat = nullptr; // the popup menu's entry for _Lihat

    // The option panel folded to its bar, or open.
    void SetOptionFolded(bool folded);
    bool OptionFolded() const;

    QDate Tanggal1() const;
    QDate Tanggal2() const;
    void SetPeriod(const QDate& first, const QDate& last);

    // Print preparation of list printouts: the nine period variables, in their order.
    QStringList PeriodVariableNames() const;
    QVariantList PeriodVariableValues() const;

protected:
    // The derived list reloads for the period here.
    virtual void _FilterExecute() {}
    // Base part: the print right, else the refusal; the derived list then prints.
    virtual void _ReprintExecute();
    virtual void _LayoutNotaExecute() {}
    virtual void _LihatExecute() {}
    // One handler for the six period steps (by the action), then _Filter.
    void PeriodExecute(QAction* action);

    void dsDaftarDataChange() override;
    void _OnPrepareReportExecute() override;

    // An action of this screen with a guarded handler.
    QAction* AddAction(const QString& name, const QString& caption, const QKeySequence& key,
                       int glyph, std::function<void()> handler);
    void UpdateReprint();

private:
    void BuildOptionPanel();
    TArDataSet* FCompany = nullptr;
};
