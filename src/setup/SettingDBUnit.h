#pragma once
// The database settings dialog: points the workstation at its server and database, tests the
// connection, creates and seeds a new database, and backs the database up or restores it.
// It works on the main connection of the database module: testing, saving and creating
// reconnect it with the values typed in, whether or not the dialog is then saved.

#include "DBCreate.h"
#include "DialogUnit.h"

#include <QPointer>
#include <QStringList>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

class TfrmSettingDB : public TfrmDialog
{
    Q_OBJECT
public:
    explicit TfrmSettingDB(QObject* owner = nullptr, QWidget* parent = nullptr);

    QCheckBox* chkServerDefault = nullptr;
    QLineEdit* edtServer = nullptr; // one server, or the servers of one cluster
    QLabel* lblServerList = nullptr;
    QLineEdit* edtDatabase = nullptr;
    QLineEdit* edtPort = nullptr;
    QLineEdit* edtUsername = nullptr;
    QLineEdit* edtPassword = nullptr;
    QPushButton* btnTestKoneksi = nullptr;
    QPushButton* btnBuatDB = nullptr;
    QPushButton* btnFillMasterData = nullptr;
    QGroupBox* grpStatus = nullptr;
    QPlainTextEdit* mmoStatus = nullptr;
    QGroupBox* grpKeterangan = nullptr;
    QPlainTextEdit* mmoKeterangan = nullptr;
    QGroupBox* grpBackupRestore = nullptr;
    QLineEdit* edtDirBackup = nullptr;
    QToolButton* btnDirBackup = nullptr;
    QPushButton* btnBackupData = nullptr;
    QPushButton* btnRestoreData = nullptr;

    // The status memo: a new line (remembered), text appended after a space to the
    // remembered line, a line that is not remembered (the script runner's error lines).
    void AddLine(const QString& text);
    void AppendToLine(const QString& text);
    void AddMessage(const QString& text);
    QStringList StatusLines() const { return FLines; }
    TStatusSink StatusSink();

    // The five fields as the actions use them; throws Exception for a port that is not a
    // number.
    TConnectionFields Fields() const;

    // The buttons' handlers (also for tests).
    void btnTestKoneksiClick();
    void btnBuatDBClick();
    void btnFillMasterDataClick();
    void btnBackupDataClick();
    void btnRestoreDataClick();
    void btnDirBackupClick();

protected:
    void btnOKClick() override;

private:
    void FillFromConnection();
    void chkServerDefaultClick();
    // The common frame of the database actions: hourglass, the button disabled, the body,
    // the button enabled again (unless keepDisabled says otherwise after a success), the
    // error rules on a failure, the cursor back and an empty status line.
    void RunAction(QPushButton* button, const std::function<void()>& body,
                   bool* keepDisabled = nullptr);
    void ApplyErrorRules(const std::exception& error);
    bool ConnectFields(const QString& database);
    // After a test: each server of a list, or a single cluster node, with its state.
    void ShowServers(bool connected);
    void RenderStatus();

    QStringList FLines;
    int FRemembered = -1;
};

// The text of the help memo, line by line.
QStringList SettingDBHelpLines();

// Opens the dialog modally; true when it was closed by a successful "Simpan".
bool ShowSettingDB();
