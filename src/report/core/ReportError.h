#pragma once
// The one exception the engine throws: a message for the user (template file errors,
// expression errors naming the object and the position, export failures).

#include <QString>
#include <stdexcept>

class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString& message)
        : std::runtime_error(message.toStdString()), fMessage(message)
    {
    }
    QString message() const { return fMessage; }

private:
    QString fMessage;
};
