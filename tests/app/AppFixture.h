#pragma once
// Shared by the main window and login tests: this program's database with the real schema,
// the empty-and-reseed rows (admin with an empty password, level 1 with menus 1 to 3) and
// the master seed, the database module connected to it, and small helpers for users and
// levels.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class TArDB;

namespace apptest {

// Drops and re-creates the database with the scripts; returns a second connection to it
// for the test's own statements (the module's main connection is opened too).
QSqlDatabase SeededDatabase(TArDB* db);

// Connects the database module's main connection to this program's database.
void ConnectModule(TArDB* db);

void Exec(const QString& sql);
QStringList Rows(const QString& sql);
QString Value(const QString& sql);

// A level with the given rights rows ("menu:status,tambah,ubah,hapus,cetak", e.g.
// "17:1,0,0,0,0"); no rows at all when rows is empty.
void AddLevel(int idlevel, const QString& name, const QStringList& rows);
// A user whose password digest is the server's md5 of the password.
void AddUser(int iduser, const QString& uname, const QString& password, int idlevel, int aktif = 1,
             const QString& nama = QString());

} // namespace apptest
