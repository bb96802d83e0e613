#pragma once
// Showing the audit journal: one event's values before and after, side by side, and the
// history of one thing (a hire) as a list of its events over that comparison.

#include <QTableWidget>
#include <QWidget>

class QLabel;
class TArDataSet;

// Rows: the columns that changed; columns: "Kolom", "Sebelum", "Sesudah". Values as stored
// (texts unchanged, numbers without trailing zeros, Null as "(kosong)"); a row whose values
// differ is marked.
class TJejakDetail : public QTableWidget
{
    Q_OBJECT
public:
    explicit TJejakDetail(QWidget* parent = nullptr);

    // Both are the JSON objects of the journal row; an empty text is no object.
    void ShowValues(const QString& sebelum, const QString& sesudah);

    // The value of a JSON object's member as the table shows it.
    static QString DisplayValue(const QString& json, const QString& member);
};

// The events of one hire: when, who, what, with the before/after of the chosen one.
class TJejakRiwayat : public QWidget
{
    Q_OBJECT
public:
    explicit TJejakRiwayat(QWidget* parent = nullptr);
    ~TJejakRiwayat() override;

    QLabel* lblJudul = nullptr;
    QTableWidget* grdRiwayat = nullptr;
    TJejakDetail* grdNilai = nullptr;

    // Reads the hire's events from the journal; the last one is chosen.
    void LoadSewa(const QString& noSewa);
    int EventCount() const;

private:
    void ShowCurrent();
    TArDataSet* FEvents = nullptr;
};
