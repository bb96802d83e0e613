#pragma once
// The list screen every master list and transaction list derives from: the rows of one
// SELECT in a read-only grid, keyword search with a 300 ms pause, the footer count, sort by
// a title click, add/edit/delete/print actions governed by the menu's rights, a report
// previewed inside the screen, and a selection mode in which the screen is a modal picker.
//
// The list itself never writes: its action handlers check rights (and ask before a
// delete); the derived screens do the work after calling the base handler, which ends the
// user's action through the silent abort when it refuses.

#include "ArDBGrid.h"
#include "BaseForm.h"

#include <QVariant>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class TArDataSet;
class TArReport;

class TfrmData : public TfrmBase
{
    Q_OBJECT
public:
    explicit TfrmData(QObject* owner = nullptr, QWidget* parent = nullptr);
    ~TfrmData() override;

    // ------------------------------------------------------------ components
    QFrame* pnlBottom = nullptr;
    QFrame* pnlCari = nullptr;
    QLabel* lblKeyword = nullptr;
    QLineEdit* edtKeyword = nullptr;
    QLabel* lblMemuat = nullptr; // "Memuat data… 45.000 sewa" while rows still arrive
    QPushButton* btnRefresh = nullptr;
    QPushButton* btnPilih = nullptr;
    QFrame* pnlButton = nullptr;
    QPushButton* btnTambah = nullptr;
    QPushButton* btnUbah = nullptr;
    QPushButton* btnHapus = nullptr;
    QPushButton* btnCetak = nullptr;
    QWidget* pnlData = nullptr;
    QWidget* pnlGrid = nullptr;
    TArDBGrid* dbgDaftar = nullptr;
    QFrame* ftrDaftar = nullptr;
    TArDataSet* qryDaftar = nullptr;
    QTimer* tmrCari = nullptr;
    QMenu* pmDaftar = nullptr;

    QAction* _Refresh = nullptr;
    QAction* _Insert = nullptr;
    QAction* _Edit = nullptr;
    QAction* _Delete = nullptr;
    QAction* _Cetak = nullptr;
    QAction* _Lihat = nullptr;
    QAction* _Layout = nullptr;
    QAction* _Pilih = nullptr;
    QAction* _OnGetTotal = nullptr;
    QAction* _OnDelete = nullptr; // a screen that connects to it replaces the plain delete
    QAction* _OnPrepareReport = nullptr;

    // ------------------------------------------------------------ fields
    int MenuId = 0;
    bool CanView = false, CanInsert = false, CanEdit = false, CanDelete = false, CanPrint = false;
    QString BaseSQL;
    QString ExtraClause;
    QString FilterText;
    TArReport* Report = nullptr;
    // What the rows are called in the loading note ("sewa").
    QString RowNoun = QStringLiteral("data");

    // ------------------------------------------------------------ operations
    // The list SELECT as the screen declares it (also kept as BaseSQL).
    void SetListSQL(const QString& sql);
    void SetColumns(const QList<TArColumn>& columns);
    void SetRights(int menuId);
    // Template path (report folder + file name), the alias under which the report reads
    // the list, and its dataset (the list when none). Empty path: nothing.
    void SetReport(const QString& templatePath, const QString& alias,
                   TArDataSet* dataset = nullptr);
    QString ReportFile() const { return FReportFile; }
    void SetSelectMode(bool on);
    bool SelectMode() const { return FSelectMode; }
    void SetFooter(const QStringList& fieldNames, const QStringList& texts,
                   const QList<Qt::Alignment>& alignments, bool simple);
    QString FooterText(int cell = 0) const;
    // The window-shown step for screens that handle showing themselves.
    void FormShowStep();
    // Refreshes the list from the server: 0 keep the row, 1 by the first field, 2 first row.
    void RefreshList(int mode = 0);
    bool Editing() const;
    bool IsPreviewOpen() const;
    void ClosePreview();

    // The insert action's handler, for the pick routines' new-row mode.
    void RunInsert() { _InsertExecute(); }
    // The control that a new row starts in; the first edit of the panel.
    virtual QWidget* FirstEdit() const { return nullptr; }

    // The variables handed to the report (also for tests); the company dataset beside them
    // is RefreshCompanyDataset's (ReportSource.h).
    QStringList ReportVariableNames() const;
    QVariantList ReportVariableValues() const;

signals:
    void ListRefreshed(); // after every refresh from the server (keyword search, F5...)

protected:
    // Action handlers; derived screens call the base first.
    virtual void _RefreshExecute();
    virtual void _InsertExecute();
    virtual void _EditExecute();
    virtual void _DeleteExecute();
    virtual void _CetakExecute();
    virtual void _LayoutExecute();
    virtual void _PilihExecute();
    virtual void _OnGetTotalExecute();
    virtual void _OnPrepareReportExecute();

    // Data source notifications.
    virtual void dsDaftarStateChange();
    virtual void dsDaftarDataChange();
    virtual void qryDaftarAfterPost();

    void btnCloseClick() override;
    bool KeyPreview(QWidget* focus, QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

    // Runs an action's handler when the action is visible and enabled.
    static bool RunIfEnabled(QAction* action);
    // Posts/deletes with the database errors shown in words and the operation abandoned.
    void PostList();
    void DeleteRow();

private:
    // The constructor's steps, in order.
    void BuildSearchBand();
    void BuildGrid();
    void BuildActions();
    void BindButtons();
    void BuildPopupMenu();
    void ConnectEvents();

    QAction* MakeAction(const QString& name, const QString& caption, const QKeySequence& key,
                        int glyph, void (TfrmData::*handler)());
    void BuildFooter();
    void LayoutFooter();
    void tmrCariTimer();
    void UpdateActions();
    void UpdateLoadNote();
    void qryDaftarLoadFinished();
    // Every row of a list still loading, with the hourglass; false when the load failed.
    bool WaitForAllRows(TArDataSet* dataset);

    QList<QLabel*> FFooterCells;
    bool FFooterSimple = true;
    bool FSelectMode = false;
    QString FReportFile, FReportAlias;
    TArDataSet* FReportDataset = nullptr;
    TArDataSet* FCompanyQuery = nullptr;
};
