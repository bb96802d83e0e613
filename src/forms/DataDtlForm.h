#pragma once
// The list screen with an edit panel beside the list: the current row's fields in
// data-bound controls, read-only while browsing; "Tambah" and "Ubah" put the list's own
// dataset into insert or edit state (the panel turns cream), "Simpan" posts the row and
// "Batal" cancels. Date and time fields may be edited through pickers that stand in for
// their edits while a row is edited.

#include "DataForm.h"

#include <functional>

class QDateTimeEdit;
class QFormLayout;
class QLabel;
class QToolButton;
#include "ArDBControls.h"

class TArField;

// Background of the panel's controls while a row is edited.
inline const QColor kEditColor(255, 251, 240);

// How a field added to the edit panel is checked before a post.
struct TFieldRule
{
    bool IsRequired;
    QString Warning; // the field's name in the warning; empty: its caption
};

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

    // One labelled, data-bound control on the edit panel, in one line:
    //   edtNama = AddField<TDBEdit>("Nama Jabatan", "edtNama", "nama", Required);
    // The label ("lbl" + the name after its prefix) is the control's buddy, the tab order
    // follows the calls, and required fields are checked in that order before every post
    // with caption + " harus diisi"; RequiredAs("Kode karyawan") names the field otherwise
    // in that warning.
    static inline const TFieldRule Optional{false, QString()};
    static inline const TFieldRule Required{true, QString()};
    static TFieldRule RequiredAs(const QString& warning) { return {true, warning}; }
    template <class C = TDBEdit>
    C* AddField(const QString& caption, const QString& name, const QString& field,
                const TFieldRule& rule = Optional)
    {
        auto* control = new C(pnlDtl);
        control->setObjectName(name);
        control->SetDataSet(qryDaftar);
        control->SetDataField(field);
        AddFieldRow(caption, name, control, field, rule);
        return control;
    }
    // Any other widget as a labelled row (field may be empty when nothing is checked).
    void AddFieldRow(const QString& caption, const QString& name, QWidget* control,
                     const QString& field = QString(), const TFieldRule& rule = Optional);
    QFormLayout* DetailLayout();
    QLabel* FieldLabel(const QString& controlName) const;
    // The first required field, else the first field added.
    QWidget* FirstEdit() const override;

protected:
    void _InsertExecute() override;
    void _EditExecute() override;
    void _DeleteExecute() override;
    void dsDaftarStateChange() override;
    void dsDaftarDataChange() override;
    // Before a post: the pickers fill in empty date and time fields and the required fields
    // are checked; screens add their own checks after calling this.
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

    struct TRequired
    {
        QWidget* Control;
        QString Caption;
        QString Field;
    };
    QList<TRequired> FRequired;
    QFormLayout* FDetailLayout = nullptr;
    QWidget* FLastField = nullptr;
    QWidget* FLastFieldFirst = nullptr; // the first field added
    QList<TDBEdit*> FDateEdits, FTimeEdits;
    QList<QDateTimeEdit*> FDatePickers, FTimePickers;
    std::function<void()> FOnDelete;
};
