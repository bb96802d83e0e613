#pragma once
// The list screen with an edit panel beside the list: the current row's fields in
// data-bound controls, read-only while browsing; "Tambah" and "Ubah" put the list's own
// dataset into insert or edit state (the panel turns cream), "Simpan" posts the row and
// "Batal" cancels. Date and time fields may be edited through pickers that stand in for
// their edits while a row is edited.

#include "DataForm.h"

#include <functional>

class QDateTimeEdit;
class QToolButton;
#include "ArDBControls.h"

class TArField;

// Background of the panel's controls while a row is edited.
inline const QColor kEditColor(255, 251, 240);

class TfrmDataDtl : public TfrmData
{
    Q_OBJECT
public:
    explicit TfrmDataDtl(QObject* owner = nullptr, QWidget* parent = nullptr);
    ~TfrmDataDtl() override;

    QFrame* pnlDetail = nullptr;
    QFrame* pnlDtl = nullptr; // the screen's labels and data-bound controls go here
    QFrame* pnlPostCancel = nullptr;
    QToolButton* btnPost = nullptr;
    QToolButton* btnCancel = nullptr;
    QAction* actPost = nullptr;   // posts the row being edited
    QAction* actCancel = nullptr; // cancels the edit

    bool DetailVisible = true;
    // Ctrl+S posts (a screen switches it on).
    bool PostOnCtrlS = false;

    void AttachDatePickers(const QList<TDBEdit*>& edits);
    void AttachTimePickers(const QList<TDBEdit*>& edits);
    QList<QDateTimeEdit*> DatePickers() const { return FDatePickers; }
    QList<QDateTimeEdit*> TimePickers() const { return FTimePickers; }

    // Replaces the plain delete (after the rights check and the question).
    void SetOnDelete(std::function<void()> handler) { FOnDelete = std::move(handler); }

    // The edit switch of the panel; runs on every state change.
    void SwitchEditState();

protected:
    void _InsertExecute() override;
    void _EditExecute() override;
    void _DeleteExecute() override;
    void dsDaftarStateChange() override;
    void dsDaftarDataChange() override;
    // Before a post: the pickers fill in empty date and time fields; screens add their
    // checks after calling this.
    virtual void qryDaftarBeforePost();
    bool KeyPreview(QWidget* focus, QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AttachPickers(const QList<TDBEdit*>& edits, bool time);
    void FreePickers(bool time);
    void PickerChanged(int index, bool time);
    void FollowField(TArField* field);
    void SwitchControls(QWidget* container, bool editing);

    QList<TDBEdit*> FDateEdits, FTimeEdits;
    QList<QDateTimeEdit*> FDatePickers, FTimePickers;
    std::function<void()> FOnDelete;
};
