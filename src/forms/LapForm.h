#pragma once
// The base of report screens: a roll-out option panel (report chooser, period, filter
// panels, preview and layout buttons) at the left and the report preview embedded in the
// rest of the window. The derived screen fills the report menu and extends PrepareDataset
// with its template and procedure.

#include "BaseForm.h"

#include <QDate>
#include <QVariantList>

class QAction;
class QDateEdit;
class QMenu;
class QToolButton;
class QVBoxLayout;
class TArDataSet;
class TArReport;

class TfrmLap : public TfrmBase
{
    Q_OBJECT
public:
    explicit TfrmLap(QObject* owner = nullptr, QWidget* parent = nullptr);
    ~TfrmLap() override;

    QFrame* pnlOption = nullptr;
    QToolButton* btnRollOut = nullptr; // the panel's caption; folds the options away
    QWidget* pnlOptContent = nullptr;
    QToolButton* btnPilihan = nullptr;
    QFrame* pnlOptTanggal = nullptr;
    QDateEdit* dtp1 = nullptr;
    QDateEdit* dtp2 = nullptr;
    QToolButton* btnPrevMonth = nullptr;
    QToolButton* btnThisMonth = nullptr;
    QToolButton* btnNextMonth = nullptr;
    QToolButton* btnPrevDay = nullptr;
    QToolButton* btnToday = nullptr;
    QToolButton* btnNextDay = nullptr;
    QFrame* pnlOptButton = nullptr;
    QToolButton* btnOptCetak = nullptr;
    QToolButton* btnOptLayout = nullptr;
    QWidget* pnlData = nullptr;
    QMenu* pmLaporan = nullptr;

    QAction* _PrevMonth = nullptr;
    QAction* _ThisMonth = nullptr;
    QAction* _NextMonth = nullptr;
    QAction* _PrevDay = nullptr;
    QAction* _Today = nullptr;
    QAction* _NextDay = nullptr;
    QAction* _Cetak = nullptr;
    QAction* _Layout = nullptr;
    QAction* _PrepareDataset = nullptr;

    TArReport* Report = nullptr;
    TArDataSet* qryProcedure = nullptr;
    TArDataSet* qryCompany = nullptr;

    // Keeps the caption and shows it after the base title in the title band.
    void SelectReport(const QString& caption);
    QString SelectedReport() const { return FSelected; }
    void SetAlias(const QString& name);
    void SetTemplate(const QString& file);
    // "call name(v1, v2, ...)" with the values as SQL texts, opened as the report's dataset.
    void OpenProcedure(const QString& name, const QStringList& sqlValues);
    // The same with the whole statement given.
    void OpenStatement(const QString& sql);

    QDate DateFrom() const;
    QDate DateTo() const;
    void SetPeriod(const QDate& from, const QDate& to);

    bool IsPreviewOpen() const;
    void ClosePreview();

protected:
    // Filter panels go between the period and the buttons.
    QVBoxLayout* OptionLayout() const { return FOptionLayout; }
    // The base part gives the nine standard variables and the Company dataset.
    virtual void PrepareDataset();
    virtual void CetakExecute();
    virtual void LayoutExecute();

    void btnCloseClick() override;
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* MakeAction(const QString& name, const QString& caption, const QString& hint,
                        const QKeySequence& key, int glyph, std::function<void()> handler);
    QToolButton* ActionButton(const char* name, QAction* action, bool textBeside);
    void BuildOptionPanel();
    void ToggleOptions();

    QVBoxLayout* FOptionLayout = nullptr;
    QString FSelected;
    QString FBaseTitle;
    bool FTitleKept = false;
};
