#pragma once
// The exceptions every layer throws. EAbort ends a user action silently; Exception carries a
// message for the user; EDatabaseError adds the MySQL error number.

#include <QString>
#include <stdexcept>

// An error with a message for the user (shown by ReportException as a warning).
class Exception : public std::runtime_error
{
public:
    explicit Exception(const QString& message);
    QString Message() const { return FMessage; }

private:
    QString FMessage;
};

// The silent abort: ends the current user action; the application's error display never
// shows it.
class EAbort : public std::exception
{
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] void Abort();


// A failure reported by the database or the data layer. Number is the MySQL error number,
// 0 when the data layer gave none.
class EDatabaseError : public Exception
{
public:
    EDatabaseError(int number, const QString& message, const QString& statement = QString());
    int Number() const { return FNumber; }
    QString Statement() const { return FStatement; }

private:
    int FNumber;
    QString FStatement;
};

